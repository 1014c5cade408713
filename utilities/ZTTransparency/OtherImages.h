/* The tool's route for every file that is not a ".png" or ".jpg" file: the
 * picture is read whatever its kind (PNG, JPEG without its Exif orientation,
 * GIF, BMP), drawn into an RGBA bitmap with premultiplied colour, where a
 * pixel whose four samples are equal loses its alpha, and saved as PNG. */
#ifndef ZTT_OTHER_IMAGES_H
#define ZTT_OTHER_IMAGES_H

#include <cstdio>

#include "ImageData.h"

namespace ztt {

/* GIF (its first picture on its transparent screen) and BMP as BGRA, rows
 * bottom-up, colour not premultiplied. */
bool readGifStream(FILE *f, ImageData *image, uint64_t maxPixels, ImageError *err);
bool readBmpStream(FILE *f, ImageData *image, uint64_t maxPixels, ImageError *err);

/* Any of the four kinds, told by the file's first bytes. */
bool loadImageStream(FILE *f, ImageData *image, uint64_t maxPixels, ImageError *err);
bool loadImageFile(const char *path, ImageData *image, ImageError *err = nullptr);

/* The bitmap's rule on BGRA pixels: a pixel whose premultiplied blue, green,
 * red and alpha are one value becomes fully transparent (opaque white, a
 * half-transparent white); the other pixels are kept as they are. */
void makeTransparentBitmap(ImageData *image);

bool saveBitmapAsPng(const char *path, const ImageData &image, ImageError *err = nullptr);

bool convertOtherFile(const char *in, const char *out, ImageError *err = nullptr);

} // namespace ztt

#endif
