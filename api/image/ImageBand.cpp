/*
 * Scales a picture of straight RGBA pixels bilinearly onto a page rectangle and writes it out one
 * band of page lines at a time. The constructor works out one horizontal tap per page column the
 * rectangle covers, clipped to the page. Draw clears the band, then for each band line inside the
 * rectangle computes a vertical tap and blends four neighbouring pixels with 8-bit fractional
 * weights. BandStarts gives the first lines a caller passes to Draw.
 */
#include "ImageBand.h"

#include <algorithm>
#include <cstring>

namespace ztapi {

std::vector<int32_t> BandStarts(int32_t top, int32_t bottom, int32_t pageLines, int32_t bandLines)
{
    std::vector<int32_t> starts;
    // Bands stop at the page end even when bottom lies below it: top -10, bottom 500, 300 page
    // lines and 128-line bands give 0, 128 and 256; a band height of 0 or less gives none.
    const int64_t end = std::min(bottom, pageLines);
    for (int64_t line = std::max(top, 0); line < end && bandLines > 0; line += bandLines)
        starts.push_back(int32_t(line));
    return starts;
}

ImageBand::ImageBand(const RgbaImage &img, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t pageWidth)
    : img_(img), top_(top), bottom_(bottom), pageWidth_(std::max(pageWidth, 0))
{
    // An empty picture or rectangle leaves columns_ empty, so Draw only clears.
    if (img.width <= 0 || img.height <= 0 || right <= left || bottom <= top)
        return;
    x0_ = std::max(left, 0);
    x1_ = std::min(right, pageWidth_);
    for (int32_t x = x0_; x < x1_; ++x)
        columns_.push_back(TapAt(x, left, int64_t(right) - left, img.width));
}

// Pixel centres of the page mapped onto pixel centres of the picture.
ImageBand::Tap ImageBand::TapAt(int64_t pos, int64_t from, int64_t span, int32_t size) const
{
    // Example: 100 source pixels over 200 page pixels, 50 from the edge: s = 50.5 × 0.5 − 0.5 =
    // 24.75, giving columns 24 and 25 with weight 192.
    const double s = (double(pos - from) + 0.5) * double(size) / double(span) - 0.5;
    // Positions before the first or after the last source centre repeat the edge pixel with weight
    // 0.
    if (s <= 0)
        return {0, 0, 0};
    if (s >= size - 1)
        return {size - 1, size - 1, 0};
    const int32_t i = int32_t(s);
    return {i, i + 1, uint32_t((s - i) * 256 + 0.5)};
}

void ImageBand::Draw(int32_t firstLine, int32_t lines, uint8_t *band) const
{
    if (band == nullptr || lines <= 0)
        return;
    const size_t rowBytes = size_t(pageWidth_) * 4;
    std::memset(band, 0, rowBytes * size_t(lines));
    if (columns_.empty())
        return;
    const int64_t from = std::max<int64_t>(firstLine, top_);
    const int64_t to = std::min<int64_t>(int64_t(firstLine) + lines, bottom_);
    const size_t srcRow = size_t(img_.width) * 4;
    for (int64_t y = from; y < to; ++y) {
        const Tap ty = TapAt(y, top_, int64_t(bottom_) - top_, img_.height);
        const uint8_t *r0 = img_.pixels.data() + size_t(ty.i0) * srcRow;
        const uint8_t *r1 = img_.pixels.data() + size_t(ty.i1) * srcRow;
        uint8_t *o = band + size_t(y - firstLine) * rowBytes + size_t(x0_) * 4;
        for (const Tap &tx : columns_) {
            const uint8_t *p[4] = {r0 + size_t(tx.i0) * 4, r0 + size_t(tx.i1) * 4, r1 + size_t(tx.i0) * 4,
                                   r1 + size_t(tx.i1) * 4};
            // The four weights sum to 65536, so the rounded shift by 16 gives back a byte.
            const uint32_t w[4] = {(256 - tx.f) * (256 - ty.f), tx.f * (256 - ty.f), (256 - tx.f) * ty.f, tx.f * ty.f};
            // The AND of the four alphas is 255 only when all four are 255.
            if ((p[0][3] & p[1][3] & p[2][3] & p[3][3]) == 255) {
                for (int c = 0; c < 3; ++c)
                    o[c] = uint8_t((w[0] * p[0][c] + w[1] * p[1][c] + w[2] * p[2][c] + w[3] * p[3][c] + 32768) >> 16);
                o[3] = 255;
            } else {
                // Colours weighted by their alpha, so that transparent
                // neighbours lend no colour of their own.
                uint64_t a = 0, sum[3] = {0, 0, 0};
                for (int k = 0; k < 4; ++k) {
                    const uint64_t aw = uint64_t(w[k]) * p[k][3];
                    a += aw;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += aw * p[k][c];
                }
                for (int c = 0; c < 3; ++c)
                    o[c] = a == 0 ? 0 : uint8_t((sum[c] + a / 2) / a);
                // Alpha is the weighted mean of the four alphas, rounded.
                o[3] = uint8_t((a + 32768) >> 16);
            }
            o += 4;
        }
    }
}

} // namespace ztapi
