// A picture stretched over a rectangle of the page and cut into bands of
// page lines. Pixels stay straight (not premultiplied): the band function
// composites them over white itself, so a half-transparent red prints as
// light red. Outside the rectangle the band is transparent.
#ifndef ZT_API_IMAGE_BAND_H
#define ZT_API_IMAGE_BAND_H

#include <cstdint>
#include <vector>

#include "ImageRead.h"

namespace ztapi {

// First page lines of the bands that cover top .. bottom - 1 of a page of
// `pageLines` lines: from the top (or line 0) in steps of `bandLines`.
std::vector<int32_t> BandStarts(int32_t top, int32_t bottom, int32_t pageLines, int32_t bandLines);

// The print API's code for a sending result of a finished print file.
int32_t SendCode(int result);

class ImageBand {
public:
    // The picture fills left <= x < right, top <= y < bottom of a page
    // `pageWidth` pixels wide; `img` must outlive the painter.
    ImageBand(const RgbaImage &img, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t pageWidth);

    // Page lines firstLine .. firstLine + lines - 1 into `band`
    // (pageWidth x lines x 4 bytes, rows from the top down).
    void Draw(int32_t firstLine, int32_t lines, uint8_t *band) const;

private:
    struct Tap {
        int32_t i0, i1; // neighbouring source columns or rows
        uint32_t f;     // weight of i1 in 1/256
    };
    Tap TapAt(int64_t pos, int64_t from, int64_t span, int32_t size) const;

    const RgbaImage &img_;
    int32_t top_, bottom_, pageWidth_;
    int32_t x0_ = 0, x1_ = 0;  // drawn page columns
    std::vector<Tap> columns_; // one per drawn column
};

} // namespace ztapi

#endif
