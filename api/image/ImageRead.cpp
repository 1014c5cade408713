/*
 * Turns PNG and JPEG files into top-down 8-bit R, G, B, A pictures within a pixel bound.
 * ReadImageFile chooses the decoder from a ".png" name, or else from the first bytes.
 * ReadWholeFile brings the file into memory, and DecodePng or DecodeJpeg fills an RgbaImage. For
 * PNG, libpng takes its bytes from a PngSource cursor through PngReadData, and its errors go to
 * PngError, whose long jump lands at the setjmp in PngDecode. Both decoders clear the output first
 * and clear it again on failure, so a caller gets either a whole picture or an empty record.
 */
#include "ImageRead.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csetjmp>
#include <cstring>

#include <png.h>

#include "CallerFiles.h"

namespace ztapi {

// With the default bound of 1 << 28, 16384 x 16384 comes to exactly 268,435,456 and passes, while
// 16385 x 16384 is 16,384 over and fails. Zero on either side is refused.
bool ImageSizeAllowed(uint64_t width, uint64_t height, uint64_t maxPixels)
{
    // Both sides fit an int32 and the product is taken in 64 bits.
    return width > 0 && height > 0 && width <= INT32_MAX && height <= INT32_MAX && width * height <= maxPixels;
}

namespace {

// No chunk (compressed text, colour profile) is held larger than this.
constexpr png_alloc_size_t kMaxChunkBytes = png_alloc_size_t(4) << 20;

struct PngSource {
    const uint8_t *data;
    size_t size;
    size_t pos;
};

struct PngRead {
    PngSource src;
    uint64_t maxPixels;
    RgbaImage *out;
    std::vector<png_bytep> rows;
};

// libpng's error callback must not return, so it jumps back to the setjmp in PngDecode, which then
// returns false.
[[noreturn]] void PngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void PngReadData(png_structp png, png_bytep dst, png_size_t len)
{
    auto *s = static_cast<PngSource *>(png_get_io_ptr(png));
    // pos never passes size, so size - pos cannot wrap. A request past the end raises a libpng
    // error rather than reading beyond the buffer.
    if (len > s->size - s->pos)
        png_error(png, "truncated");
    std::memcpy(dst, s->data + s->pos, len);
    s->pos += len;
}

// Only plain locals live in this frame: libpng's errors jump back into it.
bool PngDecode(png_structp png, png_infop info, PngRead &r)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_set_read_fn(png, &r.src, PngReadData);
    // The width and height limits are raised to the int32 range, so the check that decides is
    // ImageSizeAllowed with the caller's bound.
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    if (!ImageSizeAllowed(w, h, r.maxPixels))
        return false;
    png_set_expand(png); // palettes, grey below 8 bits, transparency chunks
    png_set_strip_16(png);
    png_set_packing(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Confirms that the transforms gave four 8-bit samples per pixel. A picture 100 pixels wide
    // must have 400-byte rows, which is what the row pointers below assume.
    if (png_get_rowbytes(png, info) != size_t(w) * 4 || png_get_bit_depth(png, info) != 8)
        return false;
    r.out->pixels.resize(size_t(w) * size_t(h) * 4);
    r.rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        r.rows[y] = r.out->pixels.data() + size_t(y) * size_t(w) * 4;
    png_read_image(png, r.rows.data());
    png_read_end(png, nullptr);
    r.out->width = int32_t(w);
    r.out->height = int32_t(h);
    return true;
}

} // namespace

bool DecodePng(const uint8_t *data, size_t size, RgbaImage &out, uint64_t maxPixels)
{
    out = RgbaImage();
    if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    PngRead r{{data, size, 0}, maxPixels, &out, {}};
    const bool ok = info != nullptr && PngDecode(png, info, r);
    png_destroy_read_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr, nullptr);
    if (!ok)
        out = RgbaImage();
    return ok;
}

bool ReadWholeFile(const char *path, std::vector<uint8_t> &out)
{
    out.clear();
    if (path == nullptr)
        return false;
    // A FIFO or a device named like a picture is refused at once.
    const int fd = ztfile::OpenRegular(path);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && st.st_size >= 0 && uint64_t(st.st_size) <= kMaxImageFileBytes;
    if (ok) {
        out.resize(size_t(st.st_size));
        size_t got = 0;
        while (got < out.size()) {
            const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            // A read error or an early end stops the loop. What was read so far is kept, and ok
            // stays true.
            if (n <= 0)
                break;
            got += size_t(n);
        }
        out.resize(got); // a file that shrank meanwhile is read as it now is
    }
    ::close(fd);
    return ok;
}

bool EndsInPng(const char *path)
{
    if (path == nullptr)
        return false;
    const char *dot = std::strrchr(path, '.');
    const char *slash = std::strrchr(path, '/');
    // Only the text after the last dot counts, and only when that dot lies after the last slash.
    // "photo.PNG" matches; "a.png.bak" and "dir.png/file" do not.
    return dot != nullptr && (slash == nullptr || dot > slash) && strcasecmp(dot, ".png") == 0;
}

bool ReadPngFile(const char *path, RgbaImage &out)
{
    std::vector<uint8_t> bytes;
    return ReadWholeFile(path, bytes) && DecodePng(bytes.data(), bytes.size(), out);
}

bool ReadImageFile(const char *path, RgbaImage &out)
{
    out = RgbaImage();
    if (EndsInPng(path))
        return ReadPngFile(path, out);
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    if (bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0)
        return DecodePng(bytes.data(), bytes.size(), out);
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return DecodeJpeg(bytes.data(), bytes.size(), out);
    return false;
}

} // namespace ztapi
