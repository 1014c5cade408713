/*
 * Each adjustment rebuilds a colour table once. For every one of the 17 x 17 x 17 grid points it
 * works out an adjusted 8-bit input colour, looks that colour up in the unchanged table, and only
 * then puts the new values in place. Contrast maps the grid inputs through a 10-bit tone curve and
 * brightness through a blend of two kBrightness rows. Saturation moves each grid colour's CIE
 * chroma toward the most saturated colour of its hue. Four- and five-channel tables are sampled by
 * XVSankakuPoint, three-channel ones by HokanRGB.
 */
#include "XVAdjustLut.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "XVColorFunc.h"

namespace {

/* Input value of grid index n. */
inline int G(int n)
{
    // Grid index 16 maps to 255, not 256, so the top point stays a byte: G(15) = 240, G(16) = 255.
    return n < 16 ? 16 * n : 255;
}

inline uint8_t Byte(int v)
{
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

/* Brightness table: grid input values per row; row 0 is the identity. */
const double kBrightness[5][17] = {
    {0, 16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 208, 224, 240, 255},
    {0, 17.0042, 34.0062, 51.006, 68.0123, 85.0273, 101.9922, 118.8986, 135.9983, 153.4912, 170.997, 188.0071, 204.0032,
     218.828, 233.0079, 245.9993, 255},
    {0, 17.8696, 36.0091, 54.5036, 72.9983, 91.1108, 109.0072, 126.876, 144.989, 163.3756, 180.9982, 197.1208, 211.9964,
     225.7853, 238.0073, 248.0046, 255},
    {0, 19.6401, 39.0036, 57.9871, 77.01, 96.425, 116.0137, 135.2952, 153.9921, 171.9275, 188.9949, 205.0208, 218.9901,
     230.6217, 241.0061, 249.9961, 255},
    {0, 20.5316, 41.0033, 61.3864, 82.0066, 103.0908, 123.9924, 144.0399, 163.0126, 180.7877, 196.9919, 211.3919,
     224.0097, 234.8702, 243.9994, 250.9944, 255},
};

/* Rebuilds a four- or five-channel table: point (i, j, k) becomes the
 * lookup of the unchanged table at the colour `at` gives for it. All points
 * come from the unchanged table and replace it together. */
template <typename At> bool Rebuild(_XV_LUT_PARAM *lut, At at)
{
    const int n = XVLutChannels(lut);
    const auto *old = static_cast<const uint16_t *>(lut->pTable);
    // A separate buffer keeps the old table readable for every lookup; on allocation failure the
    // table is left untouched.
    auto *t = static_cast<uint16_t *>(malloc(sizeof(uint16_t) * XV_LUT_POINTS * n));
    if (!t)
        return false;
    uint16_t *p = t;
    for (int i = 0; i < 17; ++i)
        for (int j = 0; j < 17; ++j)
            for (int k = 0; k < 17; ++k, p += n) {
                uint8_t rgb[3];
                at(i, j, k, rgb);
                uint32_t o[5];
                XVSankakuPoint(rgb, old, n, o);
                for (int c = 0; c < n; ++c)
                    p[c] = uint16_t(o[c]);
            }
    // Freed only after the last lookup, since every point reads the unchanged table.
    free(lut->pTable);
    lut->pTable = t;
    return true;
}

int Contrast(XV_LUT_HANDLE lut, const uint16_t *curve, bool five)
{
    // The curve must be given and the table must have the layout asked for: five channels for
    // KYCMW, four for KYCM.
    if (!XVLutIsValid(lut) || !curve || (five ? !lut->bFiveChannel : !lut->bFourChannel))
        return XV_ERR_LUT_ADJUST;
    bool ok = Rebuild(lut, [&](int i, int j, int k, uint8_t *rgb) {
        // Curve values are on the 10-bit scale; dividing by 4 returns to 8 bits, e.g. curve[128] =
        // 600 gives 150.
        rgb[0] = Byte(curve[G(i)] / 4);
        rgb[1] = Byte(curve[G(j)] / 4);
        rgb[2] = Byte(curve[G(k)] / 4);
    });
    return ok ? 0 : XV_ERR_LUT_ADJUST;
}

/* One chroma pass over a colour; a component on grid point 16 keeps its
 * maximum whatever the curve gave. */
void ChromaPass(const int in[3], const bool top[3], const uint16_t *curve, int out[3])
{
    AdjustChroma(in[0], in[1], in[2], &out[0], &out[1], &out[2], curve);
    // A component that sat on the top grid point is forced to 1020 (255 x 4), so the saturation
    // pass never pulls a full channel down.
    for (int c = 0; c < 3; ++c)
        if (top[c])
            out[c] = 1020;
}

} // namespace

int XVAdjustLUT_KYCM(XV_LUT_HANDLE lut, const uint16_t *curve)
{
    return Contrast(lut, curve, false);
}

int XVAdjustLUT_KYCMW(XV_LUT_HANDLE lut, const uint16_t *curve)
{
    return Contrast(lut, curve, true);
}

void AdjustChroma(int r, int g, int b, int *ro, int *go, int *bo, const uint16_t *curve)
{
    *ro = 4 * r;
    *go = 4 * g;
    *bo = 4 * b;
    // Greys have no hue and keep their own value, already scaled by 4 like every early return
    // below.
    if (r == g && g == b)
        return;
    double L, C, H, Lh, Ch, Hh, L1, Cmax, H1;
    sRGB2LCH(r, g, b, &L, &C, &H);
    RGBtoLCH(r, g, b, &Lh, &Ch, &Hh);
    int r1, g1, b1;
    // With the hue model's chroma pushed to 255 at the same lightness and hue, the result is the
    // most saturated colour of that hue; its CIE chroma is Cmax.
    LCHtoRGB(Lh, 255, Hh, &r1, &g1, &b1);
    sRGB2LCH(r1, g1, b1, &L1, &Cmax, &H1);
    /* No more saturated colour of this hue: nothing to scale against. */
    if (!(Cmax > 0))
        return;
    // C as a share of Cmax on a 0..255 scale, rounded, indexes the curve; at 255 or more there is
    // no headroom and the colour is kept, which also keeps 255 - idx above zero.
    double rel = C / Cmax * 255 + 0.5;
    if (!(rel < 255))
        return;
    int idx = int(rel);
    // The curve's 8-bit output minus idx, over 255 - idx, is the share of the headroom gained.
    // Example: idx 100 and curve[100] = 560 give (140 - 100) / 155, about 0.26; a curve below the
    // identity gives a negative share and lowers chroma.
    double c2 = C + (Cmax - C) * (curve[idx] * 0.25 - idx) / (255 - idx);
    LCH2sRGB10(L, c2, H, ro, go, bo);
}

int XVAdjustChromaWithCurves(XV_LUT_HANDLE lut, const uint16_t *curve, const uint16_t *curve15)
{
    if (!XVLutIsValid(lut) || !curve)
        return XV_ERR_CHROMA_LEVEL;
    bool twice = lut->bFiveChannel && lut->bColorOff;
    if (twice && !curve15)
        return XV_ERR_CHROMA_LEVEL;
    if (!lut->bFourChannel && !lut->bFiveChannel) {
        /* Three channels: interpolate at the 10-bit results. */
        int n = XV_LUT_POINTS * 3;
        // All results are collected before any write so HokanRGB keeps interpolating in the
        // unchanged table.
        int *vals = static_cast<int *>(malloc(sizeof(int) * n));
        if (!vals)
            return XV_ERR_CHROMA_LEVEL;
        int *v = vals;
        for (int i = 0; i < 17; ++i)
            for (int j = 0; j < 17; ++j)
                for (int k = 0; k < 17; ++k, v += 3) {
                    const int in[3] = {G(i), G(j), G(k)};
                    const bool top[3] = {i == 16, j == 16, k == 16};
                    int o[3];
                    ChromaPass(in, top, curve, o);
                    double pr, pg, pb;
                    GetDoubleIndexFromUS(o[0], o[1], o[2], &pr, &pg, &pb, 4);
                    HokanRGB(lut, pr, pg, pb, &v[0], &v[1], &v[2]);
                }
        // 8-bit tables are stored as bytes, others as uint16; negatives clamp to 0 and large
        // values to the type's top.
        bool bytes = lut->iBits == 8;
        for (int p = 0; p < n; ++p) {
            int x = vals[p] < 0 ? 0 : vals[p];
            if (bytes)
                static_cast<uint8_t *>(lut->pTable)[p] = uint8_t(x > 255 ? 255 : x);
            else
                static_cast<uint16_t *>(lut->pTable)[p] = uint16_t(x > 65535 ? 65535 : x);
        }
        free(vals);
        return 0;
    }
    bool ok = Rebuild(lut, [&](int i, int j, int k, uint8_t *rgb) {
        int in[3] = {G(i), G(j), G(k)};
        const bool top[3] = {i == 16, j == 16, k == 16};
        int o[3];
        if (twice) {
            // The level-15 pass runs first; its 10-bit output divided by 4 feeds the level pass,
            // while the top flags still follow the original grid point.
            ChromaPass(in, top, curve15, o);
            for (int c = 0; c < 3; ++c)
                in[c] = o[c] / 4;
        }
        ChromaPass(in, top, curve, o);
        for (int c = 0; c < 3; ++c)
            rgb[c] = Byte(o[c] / 4);
    });
    return ok ? 0 : XV_ERR_CHROMA_LEVEL;
}

int AdjustChroma(XV_LUT_HANDLE lut, int level)
{
    // Levels above 40 fail here; negative ones reach OpenXvcpFile, which rejects them with the
    // same code.
    if (!XVLutIsValid(lut) || level > 40)
        return XV_ERR_CHROMA_LEVEL;
    uint16_t curve[256], curve15[256];
    int rc = OpenXvcpFile(curve, level);
    if (rc != 0)
        return rc;
    bool twice = lut->bFiveChannel && lut->bColorOff;
    if (twice && (rc = OpenXvcpFile(curve15, 15)) != 0)
        return rc;
    return XVAdjustChromaWithCurves(lut, curve, twice ? curve15 : nullptr);
}

int AdjustBrightness(XV_LUT_HANDLE lut, int8_t five, int level)
{
    if (!XVLutIsValid(lut) || level < 1 || level > 40 || (five ? !lut->bFiveChannel : !lut->bFourChannel))
        return XV_ERR_BRIGHTNESS;
    // Level 1..40 becomes n 0..39; row n / 10 and the next row are weighted 9 - w and w + 1,
    // summing to 10. Level 10 is row 1 alone, level 40 row 4 alone, level 15 half row 1, half row
    // 2.
    int n = level - 1, row = n / 10, w = n % 10;
    int v[17];
    for (int k = 0; k < 17; ++k)
        v[k] = int((kBrightness[row][k] * (9 - w) + kBrightness[row + 1][k] * (w + 1)) / 10 + 0.5);
    bool ok = Rebuild(lut, [&](int i, int j, int k, uint8_t *rgb) {
        rgb[0] = Byte(v[i]);
        rgb[1] = Byte(v[j]);
        rgb[2] = Byte(v[k]);
    });
    return ok ? 0 : XV_ERR_BRIGHTNESS;
}
