/* The three-channel table family (RGB to three channels): trilinear and
 * tetrahedral conversion by value bits, the input-curve adjustment and the
 * fractional-position interpolation. No pipeline stage uses it. */
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "XVLut.h"

namespace {

/* Table value of channel c at grid point (i, j, k). */
inline int64_t At(const _XV_LUT_PARAM *lut, int i, int j, int k, int c)
{
    // 289 is 17 x 17; a point's channels are stored together, so the index is the point times 3
    // plus c.
    size_t n = (size_t(i) * 289 + size_t(j) * 17 + size_t(k)) * 3 + size_t(c);
    return lut->iBits == 8 ? static_cast<const uint8_t *>(lut->pTable)[n]
                           : static_cast<const uint16_t *>(lut->pTable)[n];
}

/* The largest channel becomes the maximum; ties: channel 2, then 1 over 0. */
template <typename T> void SetLargest(T out[3], T max)
{
    int at = (out[2] >= out[1] && out[2] >= out[0]) ? 2 : (out[1] >= out[0] ? 1 : 0);
    out[at] = max;
}

int FullValue(int bits)
{
    // Any other bits value, 10 among them, gives 1020.
    return bits == 8 ? 255 : bits == 12 ? 4080 : bits == 16 ? 65535 : 1020;
}

/* One axis of an input: grid index n (0..15), distance f into the cell and
 * the cell's width. */
struct Axis {
    int n;
    int64_t f, w;
};

Axis Axis8(unsigned v)
{
    // Example: 100 is cell 6, 4 into it.
    Axis a{int(v >> 4), int64_t(v & 15), 16};
    if (a.n == 15) {
        a.f = v - 240; /* the last cell is 15 values wide: 255 is grid point 16 */
        a.w = 15;
    }
    return a;
}

Axis Axis16(unsigned v)
{
    Axis a{int(v / 4112), int64_t(v % 4112), 4112};
    if (a.n >= 15) {
        a.n = 15;
        a.f = v - 61680; /* 61680..65535: 65535 is grid point 16 */
        a.w = 3855;
    }
    return a;
}

/* Trilinear interpolation in one cell; weights as products of the per-axis
 * distances, the sum divided by the product of the widths. The weight table
 * gives the same products for the 16-wide cells. */
void Trilinear(const _XV_LUT_PARAM *lut, const Axis a[3], int64_t out[3])
{
    int64_t sum[3] = {0, 0, 0};
    const int32_t *tw = nullptr;
    // The weight table only covers 16-wide cells; its eight entries per offset triple follow
    // kCorner's order.
    if (lut->pWeights && a[0].w == 16 && a[1].w == 16 && a[2].w == 16)
        tw = lut->pWeights + 8 * (a[0].f * 256 + a[1].f * 16 + a[2].f);
    static const int kCorner[8][3] = {{1, 1, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1},
                                      {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
    for (int c = 0; c < 8; ++c) {
        int64_t w = 1;
        if (tw) {
            w = tw[c];
        } else {
            for (int x = 0; x < 3; ++x)
                w *= kCorner[c][x] ? a[x].f : a[x].w - a[x].f;
        }
        // Corners of zero weight are not read.
        if (w == 0)
            continue;
        for (int ch = 0; ch < 3; ++ch)
            sum[ch] += w * At(lut, a[0].n + kCorner[c][0], a[1].n + kCorner[c][1], a[2].n + kCorner[c][2], ch);
    }
    int64_t div = a[0].w * a[1].w * a[2].w;
    // Integer division truncates.
    for (int ch = 0; ch < 3; ++ch)
        out[ch] = sum[ch] / div;
}

/* R = G = B between grid points: channel 0 along the diagonal. */
int64_t Diagonal(const _XV_LUT_PARAM *lut, const Axis &a)
{
    int64_t lo = At(lut, a.n, a.n, a.n, 0), hi = At(lut, a.n + 1, a.n + 1, a.n + 1, 0);
    // Only channel 0 is interpolated; callers copy it to all three.
    return ((a.w - a.f) * lo + a.f * hi) / a.w;
}

bool OnGrid8(unsigned v)
{
    return (v & 15) == 0 || v == 255;
}

int GridIndex8(unsigned v)
{
    return v == 255 ? 16 : int(v >> 4);
}

/* One 8-bit pixel by trilinear rules (modes 8 and 12). */
void Pixel8(const _XV_LUT_PARAM *lut, const uint8_t *in, int64_t out[3])
{
    // A pixel on grid points in all three axes is read directly.
    if (OnGrid8(in[0]) && OnGrid8(in[1]) && OnGrid8(in[2])) {
        for (int c = 0; c < 3; ++c)
            out[c] = At(lut, GridIndex8(in[0]), GridIndex8(in[1]), GridIndex8(in[2]), c);
        return;
    }
    const Axis a[3] = {Axis8(in[0]), Axis8(in[1]), Axis8(in[2])};
    // Off-grid greys follow the diagonal instead of the cube.
    if (in[0] == in[1] && in[1] == in[2]) {
        out[0] = out[1] = out[2] = Diagonal(lut, a[0]);
        return;
    }
    Trilinear(lut, a, out);
}

void Pixel16(const _XV_LUT_PARAM *lut, const uint16_t *in, int64_t out[3])
{
    const Axis a[3] = {Axis16(in[0]), Axis16(in[1]), Axis16(in[2])};
    bool grid = true;
    for (const Axis &x : a)
        grid = grid && (x.f == 0 || x.f == x.w);
    // There is no direct grid read here; a grey on grid points goes through Trilinear, where all
    // weight falls on one corner.
    if (in[0] == in[1] && in[1] == in[2] && !grid) {
        out[0] = out[1] = out[2] = Diagonal(lut, a[0]);
        return;
    }
    Trilinear(lut, a, out);
}

template <typename T> T Clip(int64_t v, int64_t max)
{
    return T(v < 0 ? 0 : v > max ? max : v);
}

} // namespace

int XVLut(XV_LUT_HANDLE lut, const void *in, void *out, int count)
{
    // Checked in this order: invalid handle -707, a table built from planes -717, an ink table
    // -707.
    if (!XVLutIsValid(lut))
        return XV_ERR_LUT_CONVERT;
    if (lut->bFromPlanes)
        return XV_ERR_LUT_PLANES;
    if (lut->bFourChannel || lut->bFiveChannel) /* ink tables have another layout */
        return XV_ERR_LUT_CONVERT;
    // No pixels: success before the buffers are checked.
    if (count <= 0)
        return 0;
    if (!in || !out)
        return XV_ERR_LUT_CONVERT;
    const int bits = lut->iBits;
    // Other value bits convert nothing and still report success.
    if (bits != 8 && bits != 10 && bits != 12 && bits != 16)
        return 0;
    const int64_t max = bits == 8 ? 255 : bits == 10 ? 1020 : bits == 12 ? 4080 : 65535;
    int64_t o[3] = {0, 0, 0};
    for (int x = 0; x < count; ++x) {
        if (bits == 16) {
            const uint16_t *p = static_cast<const uint16_t *>(in) + 3 * size_t(x);
            uint16_t *q = static_cast<uint16_t *>(out) + 3 * size_t(x);
            // A pixel equal to the previous one copies its output.
            if (x > 0 && memcmp(p, p - 3, 6) == 0) {
                memcpy(q, q - 3, 6);
                continue;
            }
            Pixel16(lut, p, o);
            for (int c = 0; c < 3; ++c)
                q[c] = Clip<uint16_t>(o[c], 65535);
            // A non-grey pixel with any channel at full input gets its largest output set to the
            // full value of the bits.
            bool top = p[0] == 65535 || p[1] == 65535 || p[2] == 65535;
            if (top && !(p[0] == p[1] && p[1] == p[2]))
                SetLargest<uint16_t>(q, uint16_t(max));
            continue;
        }
        const uint8_t *p = static_cast<const uint8_t *>(in) + 3 * size_t(x);
        bool repeat = x > 0 && memcmp(p, p - 3, 3) == 0;
        // 8-bit input for bits 8, 10 and 12; repeat and top are worked out once for all three.
        bool top = (p[0] == 255 || p[1] == 255 || p[2] == 255) && !(p[0] == p[1] && p[1] == p[2]);
        if (bits == 8) {
            uint8_t *q = static_cast<uint8_t *>(out) + 3 * size_t(x);
            if (repeat) {
                memcpy(q, q - 3, 3);
                continue;
            }
            Pixel8(lut, p, o);
            for (int c = 0; c < 3; ++c)
                q[c] = Clip<uint8_t>(o[c], 255);
            if (top)
                SetLargest<uint8_t>(q, uint8_t(max));
            continue;
        }
        // Bits 10 and 12 write uint16 outputs from 8-bit inputs; 10 uses the tetrahedral lookup,
        // 12 the trilinear one.
        uint16_t *q = static_cast<uint16_t *>(out) + 3 * size_t(x);
        if (repeat) {
            memcpy(q, q - 3, 6);
            continue;
        }
        if (bits == 10) {
            RGB8ToRGB16_Sankaku(p, q, static_cast<const uint16_t *>(lut->pTable));
        } else {
            Pixel8(lut, p, o);
            for (int c = 0; c < 3; ++c)
                q[c] = Clip<uint16_t>(o[c], 65535);
        }
        if (top)
            SetLargest<uint16_t>(q, uint16_t(max));
    }
    return 0;
}

void GetDoubleIndexFromUS(int a, int b, int c, double *pa, double *pb, double *pc, int unit)
{
    auto pos = [unit](int v) {
        // Values up to 240 units lie in 16-wide cells, the rest in the 15-wide top cell, so 255
        // units is position 16. Example with unit 4: 600 gives 9.375, 1000 gives about 15.667.
        return v <= 240 * unit ? double(v) / (16.0 * unit) : 15 + double(v - 240 * unit) / (15.0 * unit);
    };
    *pa = pos(a);
    *pb = pos(b);
    *pc = pos(c);
}

void HokanRGB(const _XV_LUT_PARAM *lut, double r, double g, double b, int *out0, int *out1, int *out2)
{
    double p[3] = {r, g, b};
    int n[3];
    double f[3];
    for (int x = 0; x < 3; ++x) {
        double v = p[x] < 0 ? 0 : p[x] > 16 ? 16 : p[x];
        // Position 16 becomes cell 15 with fraction 1, so n + 1 stays on the grid.
        n[x] = int(v) > 15 ? 15 : int(v);
        f[x] = v - n[x];
    }
    double o[3] = {0, 0, 0};
    // Greys use the diagonal with the R fraction.
    if (r == g && g == b) {
        double v = (1 - f[0]) * At(lut, n[0], n[0], n[0], 0) + f[0] * At(lut, n[0] + 1, n[0] + 1, n[0] + 1, 0);
        o[0] = o[1] = o[2] = v;
    } else {
        double wsum = 0;
        for (int c = 0; c < 8; ++c) {
            // Corner c's bits pick the upper (1) or lower (0) point on R, G and B.
            int d[3] = {c >> 2 & 1, c >> 1 & 1, c & 1};
            double w = 1;
            for (int x = 0; x < 3; ++x)
                w *= d[x] ? f[x] : 1 - f[x];
            if (w == 0)
                continue;
            wsum += w;
            for (int ch = 0; ch < 3; ++ch)
                o[ch] += w * At(lut, n[0] + d[0], n[1] + d[1], n[2] + d[2], ch);
        }
        for (int ch = 0; ch < 3; ++ch)
            o[ch] = wsum > 0 ? o[ch] / wsum : 0;
    }
    int out[3];
    for (int ch = 0; ch < 3; ++ch)
        out[ch] = int(o[ch]);
    /* At the top of an axis the largest channel becomes the table's full
     * value (1020 on the 10-bit scale, the scale of the other bits likewise). */
    bool top = p[0] >= 16 || p[1] >= 16 || p[2] >= 16;
    if (top && !(r == g && g == b))
        SetLargest<int>(out, FullValue(lut->iBits));
    *out0 = out[0];
    *out1 = out[1];
    *out2 = out[2];
}

int XVAdjustLUT(XV_LUT_HANDLE lut, const uint16_t *curve, int bits)
{
    // Only three-channel tables, with bits matching the table and one of 10, 12 or 16.
    if (!XVLutIsValid(lut) || lut->bFourChannel || lut->bFiveChannel || !curve)
        return XV_ERR_LUT_ADJUST;
    if (bits != lut->iBits)
        return XV_ERR_LUT_ADJUST_BITS;
    if (bits != 10 && bits != 12 && bits != 16)
        return XV_ERR_LUT_ADJUST_KIND;
    // The curve's full value is 255 units: 1020, 4080 or 65535.
    const int unit = bits == 10 ? 4 : bits == 12 ? 16 : 257;
    const int n = XV_LUT_POINTS * 3;
    // A new table, since HokanRGB reads lut->pTable for every point; the old one is freed only at
    // the end.
    auto *t = static_cast<uint16_t *>(malloc(sizeof(uint16_t) * n));
    if (!t)
        return XV_ERR_LUT_ADJUST;
    uint16_t *q = t;
    auto g = [](int i) { return i < 16 ? 16 * i : 255; };
    for (int i = 0; i < 17; ++i)
        for (int j = 0; j < 17; ++j)
            for (int k = 0; k < 17; ++k, q += 3) {
                double pr, pg, pb;
                // Each grid input goes through the curve and is then turned into a fractional grid
                // position on the table's scale.
                GetDoubleIndexFromUS(curve[g(i)], curve[g(j)], curve[g(k)], &pr, &pg, &pb, unit);
                int o[3];
                HokanRGB(lut, pr, pg, pb, &o[0], &o[1], &o[2]);
                for (int c = 0; c < 3; ++c)
                    q[c] = Clip<uint16_t>(o[c], 65535);
            }
    free(lut->pTable);
    lut->pTable = t;
    return 0;
}
