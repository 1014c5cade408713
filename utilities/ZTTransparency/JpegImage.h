/* JPEG files of the white-to-transparent tool (libjpeg): decoding, the Exif
 * orientation and the turn into upright bottom-up BGRA. */
#ifndef ZTT_JPEG_IMAGE_H
#define ZTT_JPEG_IMAGE_H

#include <cstddef>
#include <cstdio>
#include <vector>

#include "ImageData.h"

namespace ztt {

/* An APP marker the decoder kept: its code and its data. */
struct SavedMarker {
    int marker;
    const uint8_t *data;
    size_t length;
};

/* RGB or grey, rows top-down; `orientation` gets the Exif orientation. */
bool readJpegImage(const char *path, ImageData *image, int *orientation, ImageError *err = nullptr);

struct JpegReadOptions {
    uint64_t maxPixels = kMaxPixels;
    bool allowCmyk = false; // CMYK and YCCK files become RGB instead of failing
};
bool readJpegStream(FILE *f, ImageData *image, int *orientation, const JpegReadOptions &options, ImageError *err);

/* The orientation of the first big-endian Exif entry found, 0 without one. */
int getExifOrientation(const std::vector<SavedMarker> &markers);

/* Replaces the pixels with upright BGRA rows bottom-up; pure white becomes
 * transparent, every other pixel opaque. */
bool orientToBgra(ImageData *image, int orientation);

void grayToBgra(uint8_t *dst, const uint8_t *src);
void rgbToBgra(uint8_t *dst, const uint8_t *src);

/* Source pixel of output column x, row y (source width and height from the
 * record, output rows bottom-up). */
using SourceIndexFn = size_t (*)(const ImageData &, size_t x, size_t y);
size_t sourceIndexNormal(const ImageData &, size_t x, size_t y);
size_t sourceIndexMirror(const ImageData &, size_t x, size_t y);
size_t sourceIndexRotate180(const ImageData &, size_t x, size_t y);
size_t sourceIndexFlipVertical(const ImageData &, size_t x, size_t y);
size_t sourceIndexTranspose(const ImageData &, size_t x, size_t y);
size_t sourceIndexRotate90(const ImageData &, size_t x, size_t y);
size_t sourceIndexTransverse(const ImageData &, size_t x, size_t y);
size_t sourceIndexRotate270(const ImageData &, size_t x, size_t y);

bool convertJpegFile(const char *in, const char *out, ImageError *err = nullptr);

} // namespace ztt

#endif
