/*
 * Halftones 16-bit ink planes by ordered dither. The open call points each of the five planes at
 * its threshold matrix, size and interval from the 600 dpi tables whatever the resolution, and
 * records only whether each sample gives two dots. XVDither16 passes planes first..end-1 of one
 * line to DitherPlane, which compares each sample's top 8 bits with the matrix row chosen by the
 * line number and packs the dots into bytes.
 */
#include "XVDither.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "XVDitherTables.h"

struct XV_DITHER_PARAM {
    const uint8_t *matrix[5];
    int32_t interval[5];
    int32_t height[5];
    int32_t width[5];
    uint8_t twoBit;
};

namespace {

constexpr int kPlanes = 5;

bool IsHandle(const void *h)
{
    return h != nullptr && h != reinterpret_cast<const void *>(intptr_t(-1));
}

// One plane of one line. Each repetition of the matrix down the page is
// shifted by width - interval columns, which turns the tile into the
// screen's angle.
void DitherPlane(const XV_DITHER_PARAM &d, int plane, const uint16_t *in, uint8_t *out, int32_t count, int32_t lineNo)
{
    const int32_t w = d.width[plane], h = d.height[plane], s = d.interval[plane];
    int64_t line = lineNo;
    // Floor division keeps negative line numbers on rows 0..h-1: with h 12, line -1 gives tile (-1
    // - 12 + 1) / 12 = -1 and row 11.
    int64_t tile = line >= 0 ? line / h : (line - h + 1) / h;
    int32_t rowIndex = int32_t(line - tile * h);
    // Start column of this tile, kept in 0..w-1 even for a negative tile; for example w 24, s 6
    // and tile 2 start at column 36 % 24 = 12.
    int32_t col = int32_t(((tile * (w - s)) % w + w) % w);
    const uint8_t *row = d.matrix[plane] + size_t(rowIndex) * size_t(w);

    unsigned acc = 0;
    int bits = 0;
    if (!d.twoBit) {
        for (int32_t i = 0; i < count; ++i) {
            // A dot is set only when the top byte is strictly greater than the threshold, so a top
            // byte of 0 never prints.
            acc = (acc << 1) | unsigned((in[i] >> 8) > row[col]);
            if (++col == w)
                col = 0;
            if (++bits == 8) {
                *out++ = uint8_t(acc);
                acc = 0;
                bits = 0;
            }
        }
    } else {
        for (int32_t i = 0; i < count; ++i) {
            unsigned v = in[i] >> 8;
            // Both dots of a sample test the same value against two neighbouring columns, so the
            // output holds 2 x count bits.
            acc = (acc << 1) | unsigned(v > row[col]);
            if (++col == w)
                col = 0;
            acc = (acc << 1) | unsigned(v > row[col]);
            if (++col == w)
                col = 0;
            bits += 2;
            if (bits == 8) {
                *out++ = uint8_t(acc);
                acc = 0;
                bits = 0;
            }
        }
    }
    // A last partial byte is shifted to the top and padded with zero bits; with count 10 in
    // one-dot mode, the second byte holds 2 dots in its top bits.
    if (bits)
        *out = uint8_t(acc << (8 - bits));
}

} // namespace

XV_DITHER_PARAM *OpenXVDitherParam(RESOLUTION res)
{
    auto *d = static_cast<XV_DITHER_PARAM *>(std::calloc(1, sizeof(XV_DITHER_PARAM)));
    if (!d)
        return nullptr;
    for (int p = 0; p < kPlanes; ++p) {
        d->matrix[p] = pDitherPointer600[p];
        d->interval[p] = iDitherInterval600[p];
        d->height[p] = iDitherSizeY600[p];
        d->width[p] = iDitherSizeX600[p];
    }
    d->twoBit = res.iResolutionH == 3 ? 1 : 0;
    return d;
}

int32_t CloseXVDitherParam(XV_DITHER_PARAM *handle)
{
    if (!IsHandle(handle))
        return XV_ERR_DITHER_CLOSE;
    std::free(handle);
    return 0;
}

int32_t XVDither16(XV_DITHER_PARAM *handle, uint16_t **in, uint8_t **out, int32_t count, int32_t lineNo, int32_t first,
                   int32_t end)
{
    // A range with first at or past end passes this check and writes nothing.
    if (!IsHandle(handle) || first < 0 || end > kPlanes || !in || !out)
        return XV_ERR_DITHER_LINE;
    for (int32_t p = first; p < end; ++p)
        DitherPlane(*handle, p, in[p], out[p], count, lineNo);
    return 0;
}
