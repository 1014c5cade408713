/* Tetrahedral lookup of 8-bit RGB pixels: single points and whole lines. */
#include "XVLut.h"
#include "XVSanTai.h"

/* The reference form, straight from the weight tables: every output channel
 * is the weighted sum of the cube's corners over the divisor, truncated. */
void XVSankakuPoint(const uint8_t *rgb, const uint16_t *table, int channels, uint32_t *out)
{
    unsigned r = rgb[0], g = rgb[1], b = rgb[2];
    const uint16_t *e = SanTaiTbl[xv::GridFraction(b)][xv::GridFraction(r) + 17 * xv::GridFraction(g)];
    // Each 8-bit channel splits into a grid index and a fraction in sixteenths. 255 becomes index
    // 15 with fraction 16, so it lands fully on grid point 16 of the 17-point axis. The table is a
    // 17 x 17 x 17 grid with red outermost, and point (i, j, k) starts at (i x 289 + j x 17 + k) x
    // channels.
    unsigned base = xv::GridIndex(r) * 289 + xv::GridIndex(g) * 17 + xv::GridIndex(b);
    // Offsets of the eight cube corners, in the corner order of the weight entry.
    static const unsigned kOff[8] = {0, 17, 1, 18, 289, 306, 290, 307};
    // sum holds five channels, so channels must be at most 5.
    uint32_t sum[5] = {0, 0, 0, 0, 0};
    for (int c = 0; c < 8; ++c) {
        // Corners off the tetrahedral path have zero weight and are skipped. The divisor is the
        // sum of the weights, so each output is a truncated weighted mean that stays within the
        // table's value range.
        if (e[1 + c] == 0)
            continue;
        const uint16_t *p = table + (base + kOff[c]) * channels;
        for (int ch = 0; ch < channels; ++ch)
            sum[ch] += uint32_t(e[1 + c]) * p[ch];
    }
    for (int ch = 0; ch < channels; ++ch)
        out[ch] = sum[ch] / e[0];
}

namespace {

/* The line form: the same sums from the four path corners of each weight
 * entry, divided by reciprocal multiplication (exact for ink tables, whose
 * values are at most 4080). */
template <int N>
inline void Lookup(const uint16_t *table, const xv::SanTaiStep *steps, unsigned r, unsigned g, unsigned b,
                   uint16_t *out)
{
    // The grid split is the same as in the point form. The step table is indexed fB x 289 + fG x
    // 17 + fR and holds only the corners with weight, already turned into grid offsets.
    const xv::SanTaiStep &s = steps[xv::GridFraction(b) * 289 + xv::GridFraction(g) * 17 + xv::GridFraction(r)];
    const uint16_t *base = table + (xv::GridIndex(r) * 289 + xv::GridIndex(g) * 17 + xv::GridIndex(b)) * N;
    const uint16_t *p0 = base + s.off[0] * N, *p1 = base + s.off[1] * N;
    const uint16_t *p2 = base + s.off[2] * N, *p3 = base + s.off[3] * N;
    const uint32_t w0 = s.w[0], w1 = s.w[1], w2 = s.w[2], w3 = s.w[3];
    for (int c = 0; c < N; ++c) {
        // For ink values the sum stays below 43690 x 4080, about 1.8 x 10^8, which is under the
        // 2^28 bound the reciprocal was checked against.
        uint32_t sum = w0 * p0[c] + w1 * p1[c] + w2 * p2[c] + w3 * p3[c];
        out[c] = uint16_t((uint64_t(sum) * s.recip) >> xv::kRecipShift);
    }
}

constexpr uint32_t kNoPixel = 0xFFFFFFFFu;
constexpr uint32_t kWhiteInk = 0xFEFEFEu; /* (254, 254, 254): white ink without colour */

template <int N> void LutLine(const uint16_t *table, const uint8_t *rgb, uint16_t **planes, int count, int start)
{
    const xv::SanTaiStep *steps = xv::SanTaiSteps();
    uint16_t *p[N];
    for (int c = 0; c < N; ++c)
        p[c] = planes[c] + start;
    // The previous pixel is packed into 24 bits. kNoPixel lies above every packed value, so the
    // first pixel and the one after a white pixel always get a fresh lookup, while runs of equal
    // pixels reuse v.
    uint32_t prev = kNoPixel;
    uint16_t v[N] = {};
    for (int x = 0; x < count; ++x, rgb += 3) {
        uint32_t px = uint32_t(rgb[0]) | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]) << 16;
        // Only five-channel tables take this branch: (254, 254, 254) bypasses the table and sets
        // the last plane to full ink.
        if (N == 5 && px == kWhiteInk) {
            /* White alone; K, Y, C, M stay as the caller cleared them. */
            p[N - 1][x] = XV_INK_FULL;
            prev = kNoPixel;
            continue;
        }
        if (px != prev) {
            Lookup<N>(table, steps, rgb[0], rgb[1], rgb[2], v);
            prev = px;
        }
        for (int c = 0; c < N; ++c)
            p[c][x] = v[c];
    }
}

} // namespace

// Channel i of the table goes to out i, whatever the order of the parameters; each value is
// truncated to 16 bits.
void RGB8ToCMYK16_Sankaku(const uint8_t *rgb, uint16_t *out2, uint16_t *out3, uint16_t *out1, uint16_t *out0,
                          const uint16_t *table)
{
    uint32_t o[5];
    XVSankakuPoint(rgb, table, 4, o);
    *out0 = uint16_t(o[0]);
    *out1 = uint16_t(o[1]);
    *out2 = uint16_t(o[2]);
    *out3 = uint16_t(o[3]);
}

void RGB8ToCMYKW16_Sankaku(const uint8_t *rgb, uint16_t *out2, uint16_t *out3, uint16_t *out1, uint16_t *out0,
                           uint16_t *out4, const uint16_t *table)
{
    uint32_t o[5];
    XVSankakuPoint(rgb, table, 5, o);
    *out0 = uint16_t(o[0]);
    *out1 = uint16_t(o[1]);
    *out2 = uint16_t(o[2]);
    *out3 = uint16_t(o[3]);
    *out4 = uint16_t(o[4]);
}

void RGB8ToRGB16_Sankaku(const uint8_t *rgb, uint16_t *out, const uint16_t *table)
{
    uint32_t o[5];
    XVSankakuPoint(rgb, table, 3, o);
    for (int c = 0; c < 3; ++c)
        out[c] = uint16_t(o[c]);
}

int XVLutRGB8toCMYK16(XV_LUT_HANDLE lut, const uint8_t *rgb, uint16_t **planes, int count, int start)
{
    // Tables opened with five channels do not set bFourChannel, so they are rejected here. An
    // empty line returns success before the pointers are checked.
    if (!XVLutIsValid(lut) || !lut->bFourChannel)
        return XV_ERR_LUT_CMYK16;
    if (count <= 0)
        return 0;
    if (!rgb || !planes || start < 0)
        return XV_ERR_LUT_CMYK16;
    // Writes planes[c][start .. start + count - 1] for each channel c, so each plane must be at
    // least that long.
    LutLine<4>(static_cast<const uint16_t *>(lut->pTable), rgb, planes, count, start);
    return 0;
}

int XVLutRGB8toCMYKW16(XV_LUT_HANDLE lut, const uint8_t *rgb, uint16_t **planes, int count, int start)
{
    // Needs a five-channel table; the W plane is planes[4].
    if (!XVLutIsValid(lut) || !lut->bFiveChannel)
        return XV_ERR_LUT_CMYKW16;
    if (count <= 0)
        return 0;
    if (!rgb || !planes || start < 0)
        return XV_ERR_LUT_CMYKW16;
    LutLine<5>(static_cast<const uint16_t *>(lut->pTable), rgb, planes, count, start);
    return 0;
}

/* Black-only ink set: K from the grey value, the table is not read. */
int XVLutRGB8toK16(XV_LUT_HANDLE lut, const uint8_t *rgb, uint16_t **planes, int count, int start)
{
    // Any valid table is accepted because it is never read; errors use the five-channel code.
    if (!XVLutIsValid(lut))
        return XV_ERR_LUT_CMYKW16;
    if (count <= 0)
        return 0;
    if (!rgb || !planes || start < 0)
        return XV_ERR_LUT_CMYKW16;
    uint16_t *k = planes[0] + start, *y = planes[1] + start, *c = planes[2] + start, *m = planes[3] + start;
    for (int x = 0; x < count; ++x, rgb += 3) {
        // The grey weights are 3:6:1 over 10, so grey runs from 0 to 255. For example, (100, 200,
        // 50) gives 1550 / 10 = 155 and K = full ink minus 2480, while white (255) removes 4080.
        unsigned grey = (3u * rgb[0] + 6u * rgb[1] + rgb[2]) / 10;
        k[x] = uint16_t(XV_INK_FULL - grey * 16);
        // Y, C and M are cleared, so only black is printed.
        y[x] = c[x] = m[x] = 0;
    }
    return 0;
}
