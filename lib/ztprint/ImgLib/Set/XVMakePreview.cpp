/*
 * Builds the page preview in two stages over one handle. Opening picks a coarse grid for the
 * platen, taken from the size table when the platen matches a row and otherwise one cell per 40
 * pixels, and allocates four 64-bit sums per cell. While the bands pass, the line and band forms
 * add every step-th non-white pixel's RGB and mask to the cell under it. At the end,
 * XVGetPreviewRAW divides the sums into averages in place, scales the grid bilinearly to the
 * picture size, applies the transparent colour and composites for the ink set; because the
 * division is in place, the picture is read once per page.
 */
#include "XVMakePreview.h"

#include <cstdlib>
#include <cstring>

#include "XVTransColor.h"

// Sizes are in pixels. tr, tg and tb come from the low three bytes of colorTrans, and toleranceSq
// is compared against the squared colour distance.
struct _MAKE_PREVIEW_PARAM {
    int32_t bandWidth;
    int32_t platenWidth, platenHeight;
    int32_t gridWidth, gridHeight;
    int32_t pictureWidth, pictureHeight;
    int32_t nextLine; /* one past the highest line seen */
    int8_t mirror;    /* film: the picture is upside down */
    int32_t ink;
    int8_t transOn;
    int32_t tr, tg, tb;
    int64_t toleranceSq;
    int64_t *grid; /* R, G, B, alpha sums per cell; 64-bit: lines may come again */
};

namespace {

struct PreviewRow {
    int32_t platenWidth, platenHeight, pictureWidth, pictureHeight, scale;
};

// A platen that matches a row gets a grid of platen size × scale / 600 and the row's picture size.
// Example: 4200 × 4800 at 30 gives a 210 × 240 grid.
const PreviewRow PreviewTbl[] = {
    {4200, 4800, 200, 230, 30}, {6000, 7200, 200, 240, 20},  {8400, 9600, 200, 230, 15},
    {8400, 9924, 200, 236, 15}, {9600, 10800, 200, 225, 15}, {9600, 12600, 200, 262, 15},
};

// Platen pixels per cell. The grid is kept at least 1 × 1, so the division is never by zero; the
// table example gives 20160000 / 50400 = 400.
int64_t Ratio(const _MAKE_PREVIEW_PARAM *h)
{
    return static_cast<int64_t>(h->platenWidth) * h->platenHeight /
           (static_cast<int64_t>(h->gridWidth) * h->gridHeight);
}

// Picks the largest s of 4, 3 and 2 such that s × s divides the ratio, so sampling every s-th
// pixel both ways yields ratio / (s × s) samples per cell. Example: 400 is divisible by 16, which
// gives step 4.
int32_t Step(int64_t ratio)
{
    if (ratio % 16 == 0)
        return 4;
    if (ratio % 9 == 0)
        return 3;
    if (ratio % 4 == 0)
        return 2;
    return 1;
}

// Clamps to 0..255.
inline uint8_t Byte(int64_t v)
{
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

} // namespace

_MAKE_PREVIEW_PARAM *OpenXVMakePreViewParam(PRINT_INFO pi, OUTPUT_INFO oi, int32_t bandWidth)
{
    auto *h = static_cast<_MAKE_PREVIEW_PARAM *>(std::calloc(1, sizeof(_MAKE_PREVIEW_PARAM)));
    if (!h)
        return nullptr;
    h->bandWidth = bandWidth < 0 ? 0 : bandWidth;
    h->platenWidth = pi.iPlatenWidth < 0 ? 0 : pi.iPlatenWidth;
    h->platenHeight = pi.iPlatenHeight < 0 ? 0 : pi.iPlatenHeight;
    const PreviewRow *row = nullptr;
    for (const PreviewRow &r : PreviewTbl)
        if (r.platenWidth == h->platenWidth && r.platenHeight == h->platenHeight)
            row = &r;
    if (row) {
        h->gridWidth = static_cast<int32_t>(int64_t{h->platenWidth} * row->scale / 600);
        h->gridHeight = static_cast<int32_t>(int64_t{h->platenHeight} * row->scale / 600);
        h->pictureWidth = row->pictureWidth;
        h->pictureHeight = row->pictureHeight;
    } else {
        // Fallback: one cell per 40 platen pixels each way and a 200 × 236 picture. Example: an
        // 8000 × 8000 platen gives a 200 × 200 grid, ratio 1600 and step 4.
        h->gridWidth = h->platenWidth / 40;
        h->gridHeight = h->platenHeight / 40;
        h->pictureWidth = 200;
        h->pictureHeight = 236;
    }
    // A platen smaller than one cell still gets one, so nothing divides by 0.
    if (h->gridWidth < 1)
        h->gridWidth = 1;
    if (h->gridHeight < 1)
        h->gridHeight = 1;
    // Any print method other than 0 flips the picture vertically when it is rendered.
    h->mirror = pi.iPrintMethod != 0;
    h->ink = pi.iInk;
    h->transOn = oi.bTransColor ? 1 : 0;
    h->tr = static_cast<int32_t>(oi.colorTrans & 0xFF);
    h->tg = static_cast<int32_t>((oi.colorTrans >> 8) & 0xFF);
    h->tb = static_cast<int32_t>((oi.colorTrans >> 16) & 0xFF);
    // Squared once here, so the per-pixel test needs no square root.
    h->toleranceSq = static_cast<int64_t>(oi.iTolerance) * oi.iTolerance;
    h->grid = static_cast<int64_t *>(
        std::calloc(static_cast<size_t>(h->gridWidth) * static_cast<size_t>(h->gridHeight) * 4, sizeof(int64_t)));
    if (!h->grid) {
        std::free(h);
        return nullptr;
    }
    return h;
}

int32_t CloseXVMakePreViewParam(_MAKE_PREVIEW_PARAM *h)
{
    if (h) {
        std::free(h->grid);
        std::free(h);
    }
    return 0;
}

int32_t XVResetMakePreviewParam(_MAKE_PREVIEW_PARAM *)
{
    return 0;
}

int32_t XVGetPreviewGeometry(const _MAKE_PREVIEW_PARAM *h, XV_PREVIEW_GEOMETRY *g)
{
    if (!h || !g)
        return -1;
    const int64_t ratio = Ratio(h);
    g->gridWidth = h->gridWidth;
    g->gridHeight = h->gridHeight;
    g->pictureWidth = h->pictureWidth;
    g->pictureHeight = h->pictureHeight;
    g->ratio = static_cast<int32_t>(ratio);
    g->step = Step(ratio);
    return 0;
}

int32_t XVMakePreview(_MAKE_PREVIEW_PARAM *h, const uint8_t *rgbLine, const uint8_t *maskLine, int8_t *, int32_t line)
{
    // Invalid input is ignored with success, as are lines beyond the grid, so callers can pass
    // every page line.
    if (!h || !rgbLine || line < 0 || h->platenWidth <= 0)
        return 0;
    // The line is mapped to a grid row by the width factor gridWidth / platenWidth.
    const int64_t row = int64_t{line} * h->gridWidth / h->platenWidth;
    if (row >= h->gridHeight)
        return 0;
    if (line >= h->nextLine)
        h->nextLine = line + 1;
    // A line is taken only when the highest line seen plus one is a multiple of the step; with
    // step 4, one line in four adds to its row.
    const int32_t step = Step(Ratio(h));
    // A line that goes back is sampled under the stored next line.
    if (h->nextLine % step != 0)
        return 0;
    int64_t *cells = h->grid + static_cast<size_t>(row) * static_cast<size_t>(h->gridWidth) * 4;
    // Only pixels that lie in both the platen and the band are read.
    const int32_t end = h->platenWidth < h->bandWidth ? h->platenWidth : h->bandWidth;
    for (int32_t x = 0; x < end; x += step) {
        const uint8_t *p = rgbLine + 3 * static_cast<size_t>(x);
        // Pure white adds nothing to any sum, so blank areas keep zero colour and alpha and render
        // as background.
        if (p[0] == 255 && p[1] == 255 && p[2] == 255)
            continue;
        int64_t *c = cells + static_cast<size_t>(int64_t{x} * h->gridWidth / h->platenWidth) * 4;
        c[0] += p[0];
        c[1] += p[1];
        c[2] += p[2];
        // Without a mask, each sampled pixel counts as fully covered.
        c[3] += maskLine ? maskLine[x] : 255;
    }
    return 0;
}

int32_t XVMakePreview(_MAKE_PREVIEW_PARAM *h, const uint8_t *rgb, const uint8_t *mask, int32_t firstLine, int32_t lines)
{
    if (!h || !rgb)
        return 0;
    // Rows are bandWidth pixels apart: 3 bytes per pixel in rgb and 1 byte per pixel in the mask.
    const size_t stride = static_cast<size_t>(h->bandWidth);
    for (int32_t i = 0; i < lines; ++i)
        XVMakePreview(h, rgb + 3 * stride * static_cast<size_t>(i),
                      mask ? mask + stride * static_cast<size_t>(i) : nullptr, nullptr, firstLine + i);
    return 0;
}

int32_t XVGetPreviewRAW(_MAKE_PREVIEW_PARAM *h, int32_t *size, uint8_t **data)
{
    if (!h || !size || !data)
        return -1;
    const int64_t ratio = Ratio(h);
    const int32_t step = Step(ratio);
    // Sums become averages by dividing by the expected samples per cell, for example 400 / 16 =
    // 25.
    int64_t samples = ratio / (int64_t{step} * step);
    if (samples < 1)
        samples = 1;
    const size_t cells = static_cast<size_t>(h->gridWidth) * static_cast<size_t>(h->gridHeight) * 4;
    // The division is in place, so a second call would divide the averages again.
    for (size_t i = 0; i < cells; ++i)
        h->grid[i] /= samples;
    h->nextLine = h->platenHeight;

    const int32_t pw = h->pictureWidth, ph = h->pictureHeight, gw = h->gridWidth, gh = h->gridHeight;
    const size_t bytes = static_cast<size_t>(pw) * static_cast<size_t>(ph) * 3;
    auto *out = static_cast<uint8_t *>(std::malloc(bytes));
    if (!out)
        return -1;
    for (int32_t y = 0; y < ph; ++y) {
        // Picture pixels map to grid coordinates by gh / ph and gw / pw. The fractional parts
        // weight the four neighbouring cells, and adding 0.5 rounds the blended value.
        const double sy = static_cast<double>(y) * gh / ph;
        const int32_t iy = static_cast<int32_t>(sy);
        const double fy = sy - iy;
        // With mirror set, row y is written at ph - 1 - y.
        const int32_t outY = h->mirror ? ph - 1 - y : y;
        uint8_t *dst = out + static_cast<size_t>(outY) * static_cast<size_t>(pw) * 3;
        for (int32_t x = 0; x < pw; ++x) {
            const double sx = static_cast<double>(x) * gw / pw;
            const int32_t ix = static_cast<int32_t>(sx);
            const double fx = sx - ix;
            // Pixels past the last grid interval stay transparent.
            int32_t v[4] = {0, 0, 0, 0};
            if (ix < gw - 1 && iy < gh - 1) {
                const int64_t *c00 = h->grid + (static_cast<size_t>(iy) * gw + ix) * 4;
                const int64_t *c10 = c00 + 4, *c01 = c00 + static_cast<size_t>(gw) * 4, *c11 = c01 + 4;
                for (int k = 0; k < 4; ++k) {
                    const double s = c11[k] * fx * fy + c01[k] * (1 - fx) * fy + c10[k] * fx * (1 - fy) +
                                     c00[k] * (1 - fx) * (1 - fy) + 0.5;
                    v[k] = Byte(static_cast<int64_t>(s));
                }
            }
            int32_t a = v[3];
            // Near the transparent colour, alpha is scaled through iTRANS_TABLE, indexed 0..254 by
            // distance over tolerance. A tolerance of 0 never passes the test, so nothing divides
            // by it.
            if (h->transOn) {
                const int64_t dr = v[0] - h->tr, dg = v[1] - h->tg, db = v[2] - h->tb;
                const int64_t d = dr * dr + dg * dg + db * db;
                if (d < h->toleranceSq)
                    a = a * iTRANS_TABLE[d * 255 / h->toleranceSq] / 255;
            }
            // A checkerboard of 3 × 3 squares in two greys.
            const int32_t bg = ((x / 3 + y / 3) & 1) ? 190 : 240;
            uint8_t *p = dst + 3 * static_cast<size_t>(x);
            switch (h->ink) {
            case 3: { // black only, over white
                // Grey from integer luminance weights that sum to 254, shifted right by 8.
                const int32_t g = (77 * v[0] + 150 * v[1] + 27 * v[2]) >> 8;
                // The grey is blended with white by alpha, so a = 0 gives white.
                p[0] = p[1] = p[2] = static_cast<uint8_t>((g * a + (255 - a) * 255) / 255);
                break;
            }
            case 1: { // white only, over the checkerboard
                const int32_t g = (77 * v[0] + 150 * v[1] + 27 * v[2]) >> 8;
                const int32_t c = g * a / 255;
                // The grey's coverage, not the colour, decides how much of the checkerboard shows
                // through.
                p[0] = p[1] = p[2] = static_cast<uint8_t>((c * 255 + bg * (255 - c)) / 255);
                break;
            }
            case 0: // colour only: the sums are premultiplied, so this is "over white"
                for (int k = 0; k < 3; ++k)
                    p[k] = Byte(v[k] + 255 - a); // saturates where a mask made the sum exceed it
                break;
            // For colour with white and any other ink set, the colour is blended over the
            // checkerboard by alpha.
            default:
                for (int k = 0; k < 3; ++k)
                    p[k] = static_cast<uint8_t>((v[k] * a + (255 - a) * bg) / 255);
                break;
            }
        }
    }
    *size = static_cast<int32_t>(bytes);
    *data = out;
    return 0;
}
