/* PNG files in and out of the white-to-transparent tool (libpng). Images
 * read from PNG are 8-bit BGRA with rows bottom-up; the writer takes rows
 * bottom-up as well. */
#ifndef ZTT_PNG_IMAGE_H
#define ZTT_PNG_IMAGE_H

#include <cstdio>

#include "ImageData.h"

namespace ztt {

bool readPngImage(const char *path, ImageData *image, ImageError *err = nullptr);
/* The same from an open stream at the start of the file. */
bool readPngStream(FILE *f, ImageData *image, uint64_t maxPixels, ImageError *err);

/* IHDR, pHYs, the image data and IEND, nothing more. The file replaces
 * `path` only when all of it was written. */
bool writePngImage(const char *path, const ImageData &image, ImageError *err = nullptr);
bool writePngStream(FILE *f, const ImageData &image, ImageError *err);

/* Opaque or not, a pure white BGRA pixel becomes fully transparent; every
 * other pixel keeps its alpha. */
void whiteToTransparent(ImageData *image);

/* Reads `in`, makes its white transparent and writes `out`. */
bool convertPngFile(const char *in, const char *out, ImageError *err = nullptr);

} // namespace ztt

#endif
