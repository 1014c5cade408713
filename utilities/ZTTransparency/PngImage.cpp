/*
 * Reads a PNG into an 8-bit BGRA buffer with rows stored bottom-up, turns pure white transparent
 * and writes the result back as PNG. libpng reports errors by jumping back to the setjmp in
 * ReadInto or WriteFrom, and OnError first copies its text into the PngContext handed to libpng.
 * The public functions then map that text or the ReadState flags to an ImageStatus. convertPngFile
 * runs the steps in order: read, whiten, refuse an output naming the input, then write through
 * WriteFileWhole.
 */
#include "PngImage.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "OutputFile.h"

namespace ztt {

namespace {

// libpng reports errors by longjmp to the caller's setjmp; without one of our
// own it would end the program. The message is kept for the user.
struct PngContext {
    // Empty until OnError or a caught bad_alloc fills it; the writer checks for empty to fall back
    // to errno's text.
    char message[200] = {};
};

void OnError(png_structp png, png_const_charp message)
{
    auto *ctx = static_cast<PngContext *>(png_get_error_ptr(png));
    // snprintf cuts a long message to 199 characters plus the terminator.
    std::snprintf(ctx->message, sizeof ctx->message, "%s", message ? message : "libpng error");
    png_longjmp(png, 1);
}

// Warnings are dropped and the read or write goes on.
void OnWarning(png_structp, png_const_charp) {}

// Everything that changes after setjmp lives here, reached through a pointer,
// so nothing is lost to the jump.
struct ReadState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;
    bool tooLarge = false;
    bool badLayout = false;
};

bool ReadInto(ReadState *s, FILE *f, ImageData *image, uint64_t maxPixels)
{
    // A nonzero return means OnError jumped here; with neither flag set, the caller reports
    // Damaged or NoMemory from ctx.message.
    if (setjmp(png_jmpbuf(s->png)))
        return false;
    png_init_io(s->png, f);
    // readPngStream has already consumed the 8 signature bytes.
    png_set_sig_bytes(s->png, 8);
    // Only transparency and density matter here: every other ancillary chunk
    // is passed over unread, so none is buffered by the length it claims.
    static const png_byte kUsed[] = {'t', 'R', 'N', 'S', 0, 'p', 'H', 'Y', 's', 0};
    png_set_keep_unknown_chunks(s->png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    // The count 2 is the number of 5-byte names in kUsed.
    png_set_keep_unknown_chunks(s->png, PNG_HANDLE_CHUNK_AS_DEFAULT, kUsed, 2);
    // Any chunk needing more than 8 MiB (8u << 20 bytes) becomes a libpng error.
    png_set_chunk_malloc_max(s->png, 8u << 20);
    png_read_info(s->png, s->info);
    const png_uint_32 width = png_get_image_width(s->png, s->info);
    const png_uint_32 height = png_get_image_height(s->png, s->info);
    if (!SizeFits(width, height, maxPixels)) {
        // The flag lets the caller report TooLarge instead of damage.
        s->tooLarge = true;
        return false;
    }
    const int depth = png_get_bit_depth(s->png, s->info);
    const int type = png_get_color_type(s->png, s->info);
    // Expansion turns palettes and low depths into 8-bit samples and tRNS into a real alpha
    // channel. Filler then adds alpha 255 where none exists, so 8-bit gray becomes RGB and then
    // BGRA.
    if (depth < 8 || type == PNG_COLOR_TYPE_PALETTE || png_get_valid(s->png, s->info, PNG_INFO_tRNS))
        png_set_expand(s->png);
    png_set_strip_16(s->png);
    png_set_packing(s->png);
    png_set_bgr(s->png);
    png_set_gray_to_rgb(s->png);
    png_set_filler(s->png, 0xFF, PNG_FILLER_AFTER);
    // Makes png_read_image fill whole rows even for interlaced files.
    png_set_interlace_handling(s->png);
    png_read_update_info(s->png, s->info);

    image->densityUnit = image->xDensity = image->yDensity = 0;
    png_uint_32 xppm = 0, yppm = 0;
    int unit = 0;
    if (png_get_pHYs(s->png, s->info, &xppm, &yppm, &unit) && unit == PNG_RESOLUTION_METER) {
        image->densityUnit = 1;
        // Converts pixels per metre to DPI, rounded: 2835 × 0.0254 = 72.009, plus 0.5 gives 72.
        image->xDensity = int32_t(xppm * 0.0254 + 0.5);
        image->yDensity = int32_t(yppm * 0.0254 + 0.5);
    }
    image->width = int32_t(width);
    image->height = int32_t(height);
    image->channels = png_get_channels(s->png, s->info);
    image->bitDepth = png_get_bit_depth(s->png, s->info);
    const size_t rowBytes = png_get_rowbytes(s->png, s->info);
    // After the transforms only 4 channels of 8 bits are accepted; any other result is reported as
    // Unsupported.
    if (image->channels != 4 || image->bitDepth != 8 || rowBytes != size_t(width) * 4) {
        s->badLayout = true;
        return false;
    }
    image->pixels.resize(size_t(width) * height * 4);
    s->rows.resize(height);
    for (png_uint_32 i = 0; i < height; ++i)
        s->rows[i] = image->pixels.data() + size_t(height - 1 - i) * rowBytes;
    png_read_image(s->png, s->rows.data());
    png_read_end(s->png, nullptr);
    return true;
}

} // namespace

bool readPngStream(FILE *f, ImageData *image, uint64_t maxPixels, ImageError *err)
{
    png_byte signature[8];
    if (std::fread(signature, 1, 8, f) != 8 || png_sig_cmp(signature, 0, 8) != 0)
        return Fail(err, ImageStatus::NotImage);
    PngContext ctx;
    ReadState s;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &ctx, OnError, OnWarning);
    if (s.png)
        s.info = png_create_info_struct(s.png);
    if (!s.info) {
        png_destroy_read_struct(&s.png, nullptr, nullptr);
        return Fail(err, ImageStatus::NoMemory);
    }
    bool ok;
    try {
        ok = ReadInto(&s, f, image, maxPixels);
    } catch (const std::bad_alloc &) {
        ok = false;
        std::snprintf(ctx.message, sizeof ctx.message, "out of memory");
    }
    png_destroy_read_struct(&s.png, &s.info, nullptr);
    if (ok)
        return true;
    *image = ImageData();
    if (s.tooLarge)
        return Fail(err, ImageStatus::TooLarge);
    if (s.badLayout)
        return Fail(err, ImageStatus::Unsupported);
    return Fail(err, std::strcmp(ctx.message, "out of memory") == 0 ? ImageStatus::NoMemory : ImageStatus::Damaged,
                ctx.message);
}

bool readPngImage(const char *path, ImageData *image, ImageError *err)
{
    FILE *f = OpenInputFile(path, err);
    if (!f)
        return false;
    // Reads from a file path are always bounded by kMaxPixels.
    const bool ok = readPngStream(f, image, kMaxPixels, err);
    std::fclose(f);
    return ok;
}

namespace {

int32_t PixelsPerMetre(int32_t dpi)
{
    // Inverse of the reader's rounding: 72 / 0.0254 = 2834.6, plus 0.5 gives 2835, clamped to the
    // range 0 to INT32_MAX.
    const double v = dpi / 0.0254 + 0.5;
    return v <= 0 ? 0 : v >= 2147483647.0 ? 2147483647 : int32_t(v);
}

struct WriteState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;
};

bool WriteFrom(WriteState *s, FILE *f, const ImageData &image)
{
    if (setjmp(png_jmpbuf(s->png)))
        return false;
    png_init_io(s->png, f);
    const int type = image.channels == 1   ? PNG_COLOR_TYPE_GRAY
                     : image.channels == 2 ? PNG_COLOR_TYPE_GRAY_ALPHA
                     : image.channels == 3 ? PNG_COLOR_TYPE_RGB
                                           : PNG_COLOR_TYPE_RGB_ALPHA;
    png_set_IHDR(s->png, s->info, png_uint_32(image.width), png_uint_32(image.height), int(image.bitDepth), type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (image.densityUnit == 1)
        png_set_pHYs(s->png, s->info, png_uint_32(PixelsPerMetre(image.xDensity)),
                     png_uint_32(PixelsPerMetre(image.yDensity)), PNG_RESOLUTION_METER);
    else
        png_set_pHYs(s->png, s->info, 0, 0, PNG_RESOLUTION_UNKNOWN);
    const size_t rowBytes = size_t(image.width) * size_t(image.channels);
    s->rows.resize(size_t(image.height));
    for (int32_t i = 0; i < image.height; ++i)
        s->rows[size_t(i)] = const_cast<png_bytep>(image.pixels.data()) + size_t(image.height - 1 - i) * rowBytes;
    png_write_info(s->png, s->info);
    // Swaps blue and red on output, so a BGRA buffer is written as RGBA.
    png_set_bgr(s->png);
    png_write_image(s->png, s->rows.data());
    png_write_end(s->png, nullptr);
    return true;
}

} // namespace

bool writePngStream(FILE *f, const ImageData &image, ImageError *err)
{
    const int c = image.channels;
    // Checks run before libpng is set up. The buffer must hold exactly width × height × channels
    // bytes, so a 2 × 3 RGBA image needs 24.
    if (image.bitDepth != 8 || c < 1 || c > 4 || !SizeFits(uint64_t(image.width), uint64_t(image.height), kMaxPixels) ||
        image.pixels.size() != uint64_t(image.width) * uint64_t(image.height) * uint64_t(c))
        return Fail(err, ImageStatus::Unsupported, "no image to write");
    PngContext ctx;
    WriteState s;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &ctx, OnError, OnWarning);
    if (s.png)
        s.info = png_create_info_struct(s.png);
    if (!s.info) {
        png_destroy_write_struct(&s.png, nullptr);
        return Fail(err, ImageStatus::NoMemory);
    }
    bool ok;
    try {
        ok = WriteFrom(&s, f, image);
    } catch (const std::bad_alloc &) {
        ok = false;
        std::snprintf(ctx.message, sizeof ctx.message, "out of memory");
    }
    png_destroy_write_struct(&s.png, &s.info);
    if (!ok)
        return Fail(err, ImageStatus::WriteFailed, ctx.message[0] ? ctx.message : std::strerror(errno));
    return true;
}

bool writePngImage(const char *path, const ImageData &image, ImageError *err)
{
    return WriteFileWhole(
        path, [&image](FILE *f, ImageError *e) { return writePngStream(f, image, e); }, err);
}

void whiteToTransparent(ImageData *image)
{
    if (image->channels != 4)
        return;
    uint8_t *p = image->pixels.data();
    for (size_t i = 0, n = image->pixels.size() / 4; i < n; ++i, p += 4)
        if (p[0] == 255 && p[1] == 255 && p[2] == 255)
            p[3] = 0;
}

bool convertPngFile(const char *in, const char *out, ImageError *err)
{
    ImageData image;
    if (!readPngImage(in, &image, err))
        return false;
    whiteToTransparent(&image);
    // The check comes after reading and before writing, so an output naming the input is refused
    // rather than renamed over it.
    if (NamesSameFile(in, out))
        return Fail(err, ImageStatus::SameFile);
    return writePngImage(out, image, err);
}

} // namespace ztt
