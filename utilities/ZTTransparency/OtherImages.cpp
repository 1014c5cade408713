/*
 * Picks a decoder from the first bytes of the stream (PNG, JPEG, GIF or BMP) after rewinding, so
 * that each decoder reads the file from its start. JPEG input is turned into BGRA as stored,
 * without Exif orientation. convertOtherFile then makes white transparent and writes a PNG. On any
 * failure the image is left empty.
 */
#include "OtherImages.h"

#include <cerrno>
#include <cstring>

#include "JpegImage.h"
#include "OutputFile.h"
#include "PngImage.h"

namespace ztt {

bool loadImageStream(FILE *f, ImageData *image, uint64_t maxPixels, ImageError *err)
{
    uint8_t head[4] = {};
    const size_t n = std::fread(head, 1, sizeof head, f);
    // A stream that cannot seek back, such as a pipe, fails here as OpenFailed.
    if (std::fseek(f, 0, SEEK_SET) != 0)
        return Fail(err, ImageStatus::OpenFailed, "the input cannot be read twice");
    *image = ImageData();
    bool ok = false;
    if (n >= 4 && std::memcmp(head, "\x89PNG", 4) == 0) {
        ok = readPngStream(f, image, maxPixels, err);
    } else if (n >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) {
        int orientation = 0;
        JpegReadOptions options;
        options.maxPixels = maxPixels;
        options.allowCmyk = true;
        ok = readJpegStream(f, image, &orientation, options, err);
        // Upright as stored: this route knows nothing of Exif. The turn makes
        // pure white transparent, as the bitmap rule below would.
        if (ok && !orientToBgra(image, 1))
            ok = Fail(err, ImageStatus::NoMemory);
    } else if (n >= 3 && std::memcmp(head, "GIF", 3) == 0) {
        ok = readGifStream(f, image, maxPixels, err);
    } else if (n >= 2 && head[0] == 'B' && head[1] == 'M') {
        ok = readBmpStream(f, image, maxPixels, err);
    } else {
        // Fail's false result is not needed here, since ok is already false.
        Fail(err, ImageStatus::NotImage);
    }
    if (!ok)
        *image = ImageData();
    return ok;
}

bool loadImageFile(const char *path, ImageData *image, ImageError *err)
{
    FILE *f = OpenInputFile(path, err);
    if (!f)
        return false;
    const bool ok = loadImageStream(f, image, kMaxPixels, err);
    std::fclose(f);
    return ok;
}

// Images without four channels are left untouched. A pixel becomes transparent when each colour
// scaled by alpha equals alpha, which means white at any opacity. For example, with a = 128 and
// colours of 255, (255*128 + 127) / 255 = 128, so alpha becomes 0; grey 200 at a = 255 stays.
void makeTransparentBitmap(ImageData *image)
{
    if (image->channels != 4)
        return;
    uint8_t *p = image->pixels.data();
    for (size_t i = 0, n = image->pixels.size() / 4; i < n; ++i, p += 4) {
        const unsigned a = p[3];
        const unsigned b = (p[0] * a + 127) / 255, g = (p[1] * a + 127) / 255, r = (p[2] * a + 127) / 255;
        if (b == a && g == a && r == a)
            p[3] = 0;
    }
}

bool saveBitmapAsPng(const char *path, const ImageData &image, ImageError *err)
{
    return writePngImage(path, image, err);
}

bool convertOtherFile(const char *in, const char *out, ImageError *err)
{
    ImageData image;
    if (!loadImageFile(in, &image, err))
        return false;
    makeTransparentBitmap(&image);
    // The same-file check comes before writing, so the input is never overwritten by its own
    // output.
    if (NamesSameFile(in, out))
        return Fail(err, ImageStatus::SameFile);
    return saveBitmapAsPng(out, image, err);
}

} // namespace ztt
