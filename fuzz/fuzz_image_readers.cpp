// The white-to-transparent tool's picture readers (PNG, JPEG with its Exif
// orientation, GIF, BMP) on any bytes. A picture read must be whole and
// consistent, turn upright, follow the white rules, and come back unchanged
// through the PNG writer and reader; a failed read leaves no picture behind.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "JpegImage.h"
#include "OtherImages.h"
#include "PngImage.h"

namespace {

constexpr uint64_t kMaxPixels = uint64_t(1) << 20;

bool Whole(const ztt::ImageData &im, int channels)
{
    return im.channels == channels && im.bitDepth == 8 && im.width > 0 && im.height > 0 &&
           im.pixels.size() == size_t(im.width) * size_t(im.height) * size_t(channels);
}

// Written as PNG and read back: the same pixels and density.
void RoundTrip(const ztt::ImageData &im)
{
    if (uint64_t(im.width) * uint64_t(im.height) > 65536)
        return; // keeps each input fast
    char *bytes = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&bytes, &size);
    if (!out)
        return;
    const bool written = ztt::writePngStream(out, im, nullptr);
    std::fclose(out);
    if (!written)
        abort(); // a picture the readers gave must be writable
    FILE *in = fmemopen(bytes, size, "rb");
    ztt::ImageData back;
    if (!in || !ztt::readPngStream(in, &back, kMaxPixels, nullptr))
        abort();
    std::fclose(in);
    std::free(bytes);
    if (back.width != im.width || back.height != im.height || back.pixels != im.pixels)
        abort(); // pixels lost or moved on the way through PNG
    const bool dpi =
        im.densityUnit == 1 && im.xDensity >= 0 && im.yDensity >= 0 && im.xDensity < 1000000 && im.yDensity < 1000000;
    if (dpi && (back.densityUnit != 1 || back.xDensity != im.xDensity || back.yDensity != im.yDensity))
        abort(); // density lost
}

using Reader = bool (*)(FILE *, ztt::ImageData *, int *, ztt::ImageError *);

bool Png(FILE *f, ztt::ImageData *im, int *, ztt::ImageError *e)
{
    return ztt::readPngStream(f, im, kMaxPixels, e);
}
bool Gif(FILE *f, ztt::ImageData *im, int *, ztt::ImageError *e)
{
    return ztt::readGifStream(f, im, kMaxPixels, e);
}
bool Bmp(FILE *f, ztt::ImageData *im, int *, ztt::ImageError *e)
{
    return ztt::readBmpStream(f, im, kMaxPixels, e);
}
bool Jpeg(FILE *f, ztt::ImageData *im, int *orientation, ztt::ImageError *e)
{
    ztt::JpegReadOptions options;
    options.maxPixels = kMaxPixels;
    if (!ztt::readJpegStream(f, im, orientation, options, e))
        return false;
    if (!Whole(*im, im->channels) || (im->channels != 1 && im->channels != 3))
        abort();
    const int32_t w = im->width, h = im->height;
    if (!ztt::orientToBgra(im, *orientation))
        abort();
    const bool swaps = *orientation >= 5 && *orientation <= 8;
    if (im->width != (swaps ? h : w) || im->height != (swaps ? w : h))
        abort(); // turned to the wrong size
    // The turn makes pure white transparent and everything else opaque.
    for (size_t i = 0; i < im->pixels.size(); i += 4) {
        const uint8_t *p = &im->pixels[i];
        if (p[3] != (p[0] == 255 && p[1] == 255 && p[2] == 255 ? 0 : 255))
            abort();
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const Reader kReaders[] = {Png, Jpeg, Gif, Bmp};
    for (Reader read : kReaders) {
        FILE *f = fmemopen(const_cast<uint8_t *>(data), size, "rb");
        if (!f)
            return 0;
        ztt::ImageData im;
        ztt::ImageError err;
        int orientation = 0;
        const bool ok = read(f, &im, &orientation, &err);
        std::fclose(f);
        if (!ok) {
            if (!im.pixels.empty() || err.status == ztt::ImageStatus::Ok)
                abort(); // a failed read must say why and keep nothing
            continue;
        }
        if (!Whole(im, 4))
            abort();
        ztt::ImageData bitmap = im;
        ztt::makeTransparentBitmap(&bitmap);
        ztt::whiteToTransparent(&im);
        for (size_t i = 0; i < im.pixels.size(); i += 4) {
            const uint8_t *p = &im.pixels[i], *q = &bitmap.pixels[i];
            if (p[0] == 255 && p[1] == 255 && p[2] == 255 && (p[3] != 0 || q[3] != 0))
                abort(); // white left visible
            if (std::memcmp(p, q, 3) != 0)
                abort(); // the rules change only alpha
        }
        RoundTrip(im);
    }
    return 0;
}
