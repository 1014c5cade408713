// The plain image record: PNG check, reader and writer, and its scaler.
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <png.h>

#include "CallerFiles.h"
#include "ImageRead.h"
#include "XvpImage.h"
#include "ZTImage.h"

namespace {

// Bytes of a record's pixels, or 0 when the record cannot hold a picture of
// 8-bit samples under the decoders' bound.
uint64_t PixelBytes(const BITMAP_DATA *img)
{
    // Casting through int64_t turns a negative width such as -1 into a huge unsigned value, which
    // ImageSizeAllowed refuses.
    if (img == nullptr || img->pData == nullptr || img->iChannels < 1 || img->iChannels > 4 || img->iBitDepth != 8 ||
        !ztapi::ImageSizeAllowed(uint64_t(int64_t(img->iWidth)), uint64_t(int64_t(img->iHeight)),
                                 ztapi::kMaxImagePixels))
        return 0;
    return uint64_t(img->iWidth) * uint64_t(img->iHeight) * uint64_t(img->iChannels);
}

xvpimage::Image ToImage(const BITMAP_DATA &b)
{
    xvpimage::Image i;
    i.dpiX = b.iDpiX;
    i.dpiY = b.iDpiY;
    i.hasDpi = b.bHasDpi;
    i.width = b.iWidth;
    i.height = b.iHeight;
    i.channels = b.iChannels;
    i.bitDepth = b.iBitDepth;
    i.pixels = b.pData;
    return i;
}

[[noreturn]] void PngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

struct LoadState {
    std::vector<png_bytep> rows;
    BITMAP_DATA *img;
};

// Only plain locals live in this frame: libpng's errors jump back into it.
bool LoadBody(png_structp png, png_infop info, FILE *f, LoadState &s)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_init_io(png, f);
    // LoadPNG has already read and checked the eight signature bytes from the stream.
    png_set_sig_bytes(png, 8);
    png_set_chunk_malloc_max(png, png_alloc_size_t(4) << 20);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (!ztapi::ImageSizeAllowed(w, h, ztapi::kMaxImagePixels))
        return false;
    png_set_strip_16(png);
    png_set_packing(png);
    png_set_palette_to_rgb(png);
    png_set_expand_gray_1_2_4_to_8(png);
    // No filler is added, so the channel count stays that of the file, with samples in the blue,
    // green, red order of BITMAP_DATA.
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const int channels = png_get_channels(png, info);
    if (png_get_bit_depth(png, info) != 8 || channels < 1 || channels > 4 ||
        png_get_rowbytes(png, info) != size_t(w) * size_t(channels))
        return false;
    const size_t row = size_t(w) * size_t(channels);
    // Taken with malloc so that the record's owner releases it with free.
    s.img->pData = static_cast<uint8_t *>(std::malloc(row * h));
    if (s.img->pData == nullptr)
        return false;
    s.rows.resize(h);
    // y = 0 points at the last row of the buffer, so the picture lands bottom row first, as
    // BITMAP_DATA stores it.
    for (png_uint_32 y = 0; y < h; ++y) // the bottom row first
        s.rows[y] = s.img->pData + size_t(h - 1 - y) * row;
    png_read_image(png, s.rows.data());
    png_uint_32 px = 0, py = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &px, &py, &unit) != 0 && unit == PNG_RESOLUTION_METER && px > 0 && py > 0) {
        // Metres are turned into inches, rounded. 3780 pixels per metre gives 3780 * 0.0254 + 0.5
        // = 96.5, stored as 96.
        s.img->iDpiX = int32_t(px * 0.0254 + 0.5);
        s.img->iDpiY = int32_t(py * 0.0254 + 0.5);
        s.img->bHasDpi = 1;
    }
    s.img->iWidth = int32_t(w);
    s.img->iHeight = int32_t(h);
    s.img->iChannels = channels;
    s.img->iBitDepth = 8;
    return true;
}

} // namespace

ZT_EXPORT int32_t CheckPNG(const char *path)
{
    if (!ztapi::EndsInPng(path))
        return 0;
    uint8_t head[4];
    // Only the first four bytes of the signature are compared.
    return ztfile::ReadHead(path, head, sizeof head) == ssize_t(sizeof head) && png_sig_cmp(head, 0, sizeof head) == 0
               ? 1
               : 0;
}

ZT_EXPORT int32_t LoadPNG(const char *path, BITMAP_DATA *img)
{
    if (path == nullptr || img == nullptr)
        return 0;
    // The zeroed record makes the free below harmless when loading failed before pixels were
    // allocated.
    std::memset(img, 0, sizeof *img);
    FILE *f = ztfile::OpenRegularStream(path);
    if (f == nullptr)
        return 0;
    uint8_t sig[8];
    bool ok = std::fread(sig, 1, sizeof sig, f) == sizeof sig && png_sig_cmp(sig, 0, sizeof sig) == 0;
    png_structp png = ok ? png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning) : nullptr;
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // The vector in LoadState may throw, and nothing may leave the exported C function.
    try {
        LoadState s{{}, img};
        ok = info != nullptr && LoadBody(png, info, f, s);
    } catch (...) {
        ok = false;
    }
    if (png != nullptr)
        png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    std::fclose(f);
    if (!ok) {
        // Pixels allocated before a later failure are released, and the record returns to all
        // zeros.
        std::free(img->pData);
        std::memset(img, 0, sizeof *img);
    }
    return ok ? 1 : 0;
}

ZT_EXPORT int32_t SavePNG(const char *path, const BITMAP_DATA *img)
{
    if (path == nullptr || PixelBytes(img) == 0)
        return 0;
    try {
        return xvpimage::SavePng(path, ToImage(*img)) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

ZT_EXPORT int32_t ResizeImage(const BITMAP_DATA *src, BITMAP_DATA *dst)
{
    if (PixelBytes(src) == 0 || PixelBytes(dst) == 0)
        return 0;
    xvpimage::Image out = ToImage(*dst);
    xvpimage::Resize(ToImage(*src), out);
    // Channels the source lacks (an alpha, say) are made opaque.
    const int32_t sc = src->iChannels, dc = dst->iChannels;
    // A 3-channel source scaled into a 4-channel record gets byte 3 of every pixel set to 255.
    if (dc > sc) {
        const uint64_t n = uint64_t(dst->iWidth) * uint64_t(dst->iHeight);
        for (uint64_t i = 0; i < n; ++i)
            std::memset(dst->pData + i * uint64_t(dc) + uint64_t(sc), 255, size_t(dc - sc));
    }
    return 1;
}
