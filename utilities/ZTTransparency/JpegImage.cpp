/*
 * Reads a JPEG with libjpeg into top-down RGB or grey, picking up the Exif orientation from the
 * kept APP1 markers. orientToBgra then rewrites the pixels as upright, bottom-up BGRA with pure
 * white made transparent, and convertJpegFile writes the result as PNG. Errors raised inside
 * libjpeg longjmp back into Decode through OnError. readJpegStream then turns the flags left in
 * ReadState and libjpeg's last message code into one ImageStatus. Whatever must outlive that jump
 * lives in the heap-held ReadState rather than in Decode's locals.
 */
#include "JpegImage.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>

#include "OutputFile.h"
#include "PngImage.h"

namespace ztt {

namespace {

// libjpeg's own error handler ends the program; ours jumps back to the reader
// with the message kept.
struct JpegErrors {
    // This must stay the first member, so that the jpeg_error_mgr pointer libjpeg holds can be
    // cast back to JpegErrors.
    jpeg_error_mgr pub;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool cut; // the data ended before the image did
};

// Installed as error_exit. It must not return to libjpeg, so it formats the message and then jumps
// to the setjmp in Decode.
void OnError(j_common_ptr cinfo)
{
    auto *e = reinterpret_cast<JpegErrors *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    longjmp(e->jump, 1);
}

// Installed as emit_message; in libjpeg a negative level is a warning.
void OnMessage(j_common_ptr cinfo, int level)
{
    // Warnings are quiet; a file that ends early counts as damaged, the
    // rest (extra bytes, odd markers) libjpeg reads past.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<JpegErrors *>(cinfo->err)->cut = true;
}

// The three flags record why Decode gave up, for the sorting in readJpegStream.
struct ReadState {
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    bool tooLarge = false;
    bool unsupported = false;
    bool noMemory = false;
    // Out here, not in the reader: a jump back from libjpeg skips the
    // reader's destructors.
    std::vector<SavedMarker> markers;
};

// The 3-byte writes for pixel x end at 3x+2, before pixel x+1 starts at 4x+4, and each pixel's
// inks are copied into locals before its own bytes are overwritten.
void CmykToRgb(uint8_t *row, size_t width, bool inverted)
{
    // Adobe's files store the inks inverted; both read in place into RGB.
    for (size_t x = 0; x < width; ++x) {
        const uint8_t *s = row + x * 4;
        unsigned c = s[0], m = s[1], y = s[2], k = s[3];
        // After inversion, a pixel with no ink (c = 0, k = 0) gives (255*255 + 127) / 255 = 255,
        // which is white; the +127 rounds to nearest.
        if (!inverted)
            c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        uint8_t *d = row + x * 3;
        d[0] = uint8_t((c * k + 127) / 255);
        d[1] = uint8_t((m * k + 127) / 255);
        d[2] = uint8_t((y * k + 127) / 255);
    }
}

bool Decode(ReadState *s, FILE *f, ImageData *image, int *orientation, const JpegReadOptions &options)
{
    jpeg_decompress_struct *cinfo = &s->cinfo;
    // From here on, any libjpeg error comes back as a nonzero setjmp result and ends Decode with
    // false.
    if (setjmp(s->errors.jump))
        return false;
    jpeg_create_decompress(cinfo);
    jpeg_stdio_src(cinfo, f);
    // APP1 markers are kept at up to 0xFFFF bytes, the most a marker holds, so the Exif data is
    // read in full.
    jpeg_save_markers(cinfo, JPEG_APP0 + 1, 0xFFFF);
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK)
        return false;
    // libjpeg reports both CMYK and YCCK files as JCS_CMYK output; they pass only when the options
    // allow them.
    const bool cmyk = cinfo->out_color_space == JCS_CMYK;
    if (!(cinfo->out_color_space == JCS_RGB || cinfo->out_color_space == JCS_GRAYSCALE ||
          (cmyk && options.allowCmyk))) {
        s->unsupported = true;
        return false;
    }
    // This is checked before jpeg_start_decompress, so no decoding buffers are set up for an
    // oversized image.
    if (!SizeFits(cinfo->image_width, cinfo->image_height, options.maxPixels)) {
        s->tooLarge = true;
        return false;
    }
    jpeg_start_decompress(cinfo);
    const size_t width = cinfo->output_width, height = cinfo->output_height;
    const size_t components = size_t(cinfo->output_components);
    // The output size and component count are checked again after start: 4 components for CMYK,
    // otherwise 3 or 1.
    if (!SizeFits(width, height, options.maxPixels) || (components != (cmyk ? 4u : 3u) && components != 1)) {
        s->unsupported = true;
        return false;
    }
    const size_t channels = cmyk ? 3 : components;
    image->densityUnit = cinfo->density_unit;
    image->xDensity = cinfo->X_density;
    image->yDensity = cinfo->Y_density;
    image->width = int32_t(width);
    image->height = int32_t(height);
    image->channels = int32_t(channels);
    image->bitDepth = 8;
    // One spare pixel lets a CMYK row be read in place before it shrinks.
    std::vector<uint8_t> &pixels = image->pixels;
    // The last CMYK row starts at (h-1)*w*3 and is read 4w bytes long. With w = 10 and h = 2, it
    // starts at 30 and ends at 70, which is 60 plus the 10 spare bytes.
    pixels.resize(width * height * channels + (cmyk ? width : 0));
    while (cinfo->output_scanline < height) {
        // The offset uses the output channel count, so each CMYK row starts exactly where its RGB
        // form ends up.
        JSAMPROW row = pixels.data() + size_t(cinfo->output_scanline) * width * channels;
        // OnMessage sets cut when the data runs out, and libjpeg then pads the stream; checking
        // every row stops at the first padded one.
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1 || s->errors.cut)
            return false;
        if (cmyk)
            CmykToRgb(row, width, cinfo->saw_Adobe_marker);
    }
    // This drops the spare bytes used by in-place CMYK rows.
    pixels.resize(width * height * channels);
    // The saved markers point into libjpeg's memory, so the orientation is read here, before
    // jpeg_destroy_decompress frees it.
    for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next)
        s->markers.push_back({m->marker, m->data, m->data_length});
    *orientation = getExifOrientation(s->markers);
    jpeg_finish_decompress(cinfo);
    return !s->errors.cut;
}

} // namespace

bool readJpegStream(FILE *f, ImageData *image, int *orientation, const JpegReadOptions &options, ImageError *err)
{
    // With nothrow, a failed allocation of the large decoder state becomes NoMemory instead of an
    // exception.
    std::unique_ptr<ReadState> s(new (std::nothrow) ReadState());
    if (!s)
        return Fail(err, ImageStatus::NoMemory);
    // The error manager must be in place before jpeg_create_decompress runs in Decode.
    s->cinfo.err = jpeg_std_error(&s->errors.pub);
    s->errors.pub.error_exit = OnError;
    s->errors.pub.emit_message = OnMessage;
    s->errors.message[0] = '\0';
    s->errors.cut = false;
    *orientation = 0;
    bool ok;
    try {
        ok = Decode(s.get(), f, image, orientation, options);
    } catch (const std::bad_alloc &) {
        ok = false;
        s->noMemory = true;
    }
    // The message code is taken before destroy, as the last code libjpeg reported.
    const int code = s->errors.pub.msg_code;
    jpeg_destroy_decompress(&s->cinfo);
    if (ok)
        return true;
    *image = ImageData();
    // Memory is checked first, then the flags set by Decode, then the message codes; anything left
    // over is Damaged.
    if (s->noMemory || code == JERR_OUT_OF_MEMORY)
        return Fail(err, ImageStatus::NoMemory);
    if (s->tooLarge)
        return Fail(err, ImageStatus::TooLarge);
    if (s->unsupported)
        return Fail(err, ImageStatus::Unsupported, "colour space other than RGB or grey");
    // An input with no start-of-image marker, or an empty one, is not a JPEG at all.
    if (code == JERR_NO_SOI || code == JERR_INPUT_EMPTY)
        return Fail(err, ImageStatus::NotImage);
    return Fail(err, ImageStatus::Damaged, s->errors.cut ? "the file ends before the image" : s->errors.message);
}

bool readJpegImage(const char *path, ImageData *image, int *orientation, ImageError *err)
{
    FILE *f = OpenInputFile(path, err);
    if (!f)
        return false;
    // Default options: kMaxPixels and no CMYK.
    const bool ok = readJpegStream(f, image, orientation, JpegReadOptions(), err);
    std::fclose(f);
    return ok;
}

int getExifOrientation(const std::vector<SavedMarker> &markers)
{
    // Tag 0x0112 (orientation), type SHORT, count 1, written big-endian.
    static const uint8_t kEntry[8] = {0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01};
    static const uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
    // Only APP1 markers that begin with the Exif header are searched.
    for (const SavedMarker &m : markers) {
        if (m.marker != JPEG_APP0 + 1 || m.length < 6 || std::memcmp(m.data, kExif, 6) != 0)
            continue;
        // The value's low byte is 9 bytes after the entry starts.
        for (size_t at = 0; at + 10 <= m.length; ++at)
            if (std::memcmp(m.data + at, kEntry, 8) == 0)
                return int(int8_t(m.data[at + 9]));
    }
    return 0;
}

void grayToBgra(uint8_t *dst, const uint8_t *src)
{
    dst[0] = dst[1] = dst[2] = src[0];
    // Only a grey value of 255 becomes transparent; 254 stays opaque.
    dst[3] = src[0] == 255 ? 0 : 255;
}

void rgbToBgra(uint8_t *dst, const uint8_t *src)
{
    dst[0] = src[2];
    dst[1] = src[1];
    dst[2] = src[0];
    dst[3] = src[0] == 255 && src[1] == 255 && src[2] == 255 ? 0 : 255;
}

// W, H: the source's width and height; output rows are bottom-up.
#define W size_t(im.width)
#define H size_t(im.height)
size_t sourceIndexNormal(const ImageData &im, size_t x, size_t y)
{
    // Output row y = 0 is the bottom row and reads source row H-1, so the turn only reverses the
    // top-down row order.
    return (H - 1 - y) * W + x;
}
size_t sourceIndexMirror(const ImageData &im, size_t x, size_t y)
{
    return (H - 1 - y) * W + (W - 1 - x);
}
size_t sourceIndexRotate180(const ImageData &im, size_t x, size_t y)
{
    return y * W + (W - 1 - x);
}
size_t sourceIndexFlipVertical(const ImageData &im, size_t x, size_t y)
{
    // Source rows are top-down and output rows bottom-up, so taking row y unchanged flips the
    // picture vertically.
    return y * W + x;
}
size_t sourceIndexTranspose(const ImageData &im, size_t x, size_t y)
{
    return x * W + (W - 1 - y);
}
size_t sourceIndexRotate90(const ImageData &im, size_t x, size_t y)
{
    // For example, with W = 3 and H = 2, output (0, 0) reads source row 1, column 2: index 5, the
    // last pixel.
    return (H - 1 - x) * W + (W - 1 - y);
}
size_t sourceIndexTransverse(const ImageData &im, size_t x, size_t y)
{
    return (H - 1 - x) * W + y;
}
size_t sourceIndexRotate270(const ImageData &im, size_t x, size_t y)
{
    return x * W + y;
}
#undef W
#undef H

bool orientToBgra(ImageData *image, int orientation)
{
    struct Turn {
        SourceIndexFn index;
        bool swaps;
    };
    // The table is indexed by Exif orientation 1 to 8; slot 0, for no tag, is the same as 1.
    static const Turn kTurns[9] = {
        {sourceIndexNormal, false},    {sourceIndexNormal, false},       {sourceIndexMirror, false},
        {sourceIndexRotate180, false}, {sourceIndexFlipVertical, false}, {sourceIndexTranspose, true},
        {sourceIndexRotate90, true},   {sourceIndexTransverse, true},    {sourceIndexRotate270, true},
    };
    // A negative value or one above 8 leaves the picture unturned.
    const Turn turn = orientation >= 0 && orientation <= 8 ? kTurns[orientation] : kTurns[0];
    const size_t channels = size_t(image->channels);
    // The index functions assume a buffer of exactly width * height * channels, so the shape is
    // checked first.
    if ((channels != 1 && channels != 3) || image->width <= 0 || image->height <= 0 ||
        image->pixels.size() != size_t(image->width) * size_t(image->height) * channels)
        return false;
    void (*convert)(uint8_t *, const uint8_t *) = channels == 1 ? grayToBgra : rgbToBgra;
    // Orientations 5 to 8 exchange width and height.
    const size_t w = size_t(turn.swaps ? image->height : image->width);
    const size_t h = size_t(turn.swaps ? image->width : image->height);
    std::vector<uint8_t> out;
    try {
        out.resize(w * h * 4);
    } catch (const std::bad_alloc &) {
        // On failure, the image is left unchanged.
        return false;
    }
    const uint8_t *src = image->pixels.data();
    uint8_t *dst = out.data();
    for (size_t y = 0; y < h; ++y)
        for (size_t x = 0; x < w; ++x, dst += 4)
            convert(dst, src + turn.index(*image, x, y) * channels);
    image->pixels.swap(out);
    image->width = int32_t(w);
    image->height = int32_t(h);
    image->channels = 4;
    return true;
}

bool convertJpegFile(const char *in, const char *out, ImageError *err)
{
    ImageData image;
    int orientation = 0;
    if (!readJpegImage(in, &image, &orientation, err))
        return false;
    // orientToBgra fails only on the shape check or allocation, and both are reported as NoMemory.
    if (!orientToBgra(&image, orientation))
        return Fail(err, ImageStatus::NoMemory);
    // This check comes after decoding but before writePngImage opens the output.
    if (NamesSameFile(in, out))
        return Fail(err, ImageStatus::SameFile);
    return writePngImage(out, image, err);
}

} // namespace ztt
