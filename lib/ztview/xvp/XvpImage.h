/* The preview image of the extract entry point: bilinear scaling that maps
 * corner to corner, and a PNG writer for bottom-up blue-green-red rows. */
#ifndef ZT_XVP_XVPIMAGE_H
#define ZT_XVP_XVPIMAGE_H

#include <cstdint>

namespace xvpimage {

struct Image {
    int32_t dpiX = 0, dpiY = 0, hasDpi = 0;
    int32_t width = 0, height = 0, channels = 0, bitDepth = 8;
    uint8_t *pixels = nullptr; /* rows from the bottom up, B, G, R(, A) */
};

void Resize(const Image &src, Image &dst);
/* False when the file cannot be made or written. quick: the fastest
 * compression and no row filter, for previews of halftoned pages (whose
 * dot noise the filters only make larger). */
bool SavePng(const char *path, const Image &img, bool quick = false);

} // namespace xvpimage

#endif
