/*
 * Turns RGB pixels into 16-bit ink planes through one handle. Opening builds a lookup table from
 * the profile and then applies the contrast curve, chroma and brightness adjustments in that
 * order, stopping at the first failure; the handle owns that table until close. Each line call
 * clears every plane of the line, fills the pixel range either by thresholding or through the
 * table, and then passes the line to the colour-match stage, whose white-ink variant also takes
 * the thread index. The one-pixel patch call uses the white-ink table path.
 */
#include "XVRGB8toCMYK16.h"

#include <cstdlib>
#include <cstring>

#include "XVAdjustLut.h"
#include "XVImproveColor.h"
#include "XVLut.h"

// The flags are 0 or 1 and are set once at open; lut belongs to the handle and is closed with it.
struct _RGB8TOCMYK16_PARAM {
    XV_LUT_HANDLE lut;
    int8_t colorOff;
    int8_t white;
    int8_t spare;
    int8_t blackOnly;
};

namespace {

// Rejects both null and the all-ones value that a failed open returns.
bool Valid(const _RGB8TOCMYK16_PARAM *h)
{
    return h && h != XV_INVALID_CONVERT;
}

bool LutLive(XV_LUT_HANDLE l)
{
    return l && l != XV_INVALID_LUT;
}

// Thresholds a pixel's complement: the debug path for CMYK artwork given as
// RGB. Full ink or none per plane; white only where K is light.
void Threshold(const uint8_t *rgb, uint16_t **p, int32_t count, int32_t start, bool white)
{
    for (int32_t i = 0; i < count; ++i, rgb += 3) {
        int c = 255 - rgb[0], m = 255 - rgb[1], y = 255 - rgb[2];
        // k is the smallest complement and is taken out of the other three. Example: pure blue
        // (0,0,255) gives c=255, m=255, y=0, k=0, so C and M are full, K and Y are empty, and
        // white is full because k is under 128.
        const int k = c < m ? (c < y ? c : y) : (m < y ? m : y);
        c -= k;
        m -= k;
        y -= k;
        const int32_t x = start + i;
        // Planes are filled in the order K, Y, C, M, then W, at the absolute index start + i.
        p[0][x] = k >= 128 ? 4080 : 0;
        p[1][x] = y >= 128 ? 4080 : 0;
        p[2][x] = c >= 128 ? 4080 : 0;
        p[3][x] = m >= 128 ? 4080 : 0;
        if (white)
            p[4][x] = k < 128 ? 4080 : 0;
    }
}

} // namespace

_RGB8TOCMYK16_PARAM *OpenXV_RGB8toCMYK16Param(OUTPUT_INFO oi, PRINT_INFO pi, int32_t *err)
{
    int32_t dummy;
    // A null err is pointed at a local, so later stores need no check.
    if (!err)
        err = &dummy;
    auto *h = static_cast<_RGB8TOCMYK16_PARAM *>(std::calloc(1, sizeof(_RGB8TOCMYK16_PARAM)));
    if (!h) {
        *err = XV_ERR_CONVERT;
        return XV_INVALID_CONVERT;
    }
    // Colour is also switched off for colour layout 3.
    h->colorOff = (oi.bColorOff || oi.iColorLayout == 3) ? 1 : 0;
    h->white = oi.bWhite ? 1 : 0;
    h->blackOnly = pi.iInk == 3 ? 1 : 0;
    int rc = 0;
    h->lut = OpenXVLutParam_OutCMYKW(oi.cProfileFilePath, h->white, h->colorOff, &rc);
    // Each adjustment runs only while the table is open and no earlier step has failed, so the
    // first negative code is the one that is reported.
    if (LutLive(h->lut) && rc >= 0 && oi.iContrast != 0) {
        XV_IMPROVE_HANDLE imp = OpenXVImproveColorParam(oi.cImproveFilePath, oi.iContrast, &rc);
        if (imp && imp != XV_INVALID_IMPROVE) {
            const uint16_t *curve = GetTable(imp, &rc);
            if (rc >= 0 && curve)
                rc = h->white ? XVAdjustLUT_KYCMW(h->lut, curve) : XVAdjustLUT_KYCM(h->lut, curve);
            // The improve handle is needed only for its curve and is closed right after, whether
            // or not the curve was applied.
            CloseXVImproveColorParam(imp);
        } else if (rc >= 0) {
            rc = XV_ERR_IMPROVE_OPEN;
        }
    }
    if (LutLive(h->lut) && rc >= 0 && oi.iSaturation != 0)
        rc = AdjustChroma(h->lut, oi.iSaturation);
    if (LutLive(h->lut) && rc >= 0 && oi.iBrightness != 0)
        rc = AdjustBrightness(h->lut, h->white, oi.iBrightness);
    // On any failure nothing is kept: the table is closed, the handle is freed and the sentinel is
    // returned. The code is XV_ERR_LUT_OPEN when the table never opened and no step gave a
    // negative code.
    if (!LutLive(h->lut) || rc < 0) {
        if (LutLive(h->lut))
            CloseXVLutParam(h->lut);
        std::free(h);
        *err = rc < 0 ? rc : XV_ERR_LUT_OPEN;
        return XV_INVALID_CONVERT;
    }
    *err = 0;
    return h;
}

int32_t CloseXV_RGB8toCMYK16Param(_RGB8TOCMYK16_PARAM *h)
{
    if (!Valid(h))
        return XV_ERR_CONVERT_CLOSE;
    if (LutLive(h->lut))
        CloseXVLutParam(h->lut);
    std::free(h);
    return 0;
}

int32_t XV_RGB8toCMYK16(_RGB8TOCMYK16_PARAM *h, const uint8_t *rgb, const uint8_t *mask, int32_t count,
                        _LINE_ORDERING_DATA *line, int32_t start, int32_t lineNo, int8_t cmykFlag,
                        _COLOR_MATCH_PARAM *cm, int32_t thread)
{
    if (!Valid(h))
        return XV_ERR_CONVERT;
    const int32_t planesNeeded = h->white ? 5 : 4;
    // The range check adds in 64 bits, so start + count cannot overflow; with white ink the line
    // needs a fifth plane.
    if (!line || !line->b16bit || !line->pp16bitData || line->iColorNum < planesNeeded || !rgb || start < 0 ||
        count < 0 || static_cast<int64_t>(start) + count > line->iDataSize)
        return XV_ERR_COLOR_MATCH_LINE;
    uint16_t **p = line->pp16bitData;
    // Every plane is cleared over the whole line, so any position the conversion does not write
    // stays at zero.
    for (int32_t c = 0; c < line->iColorNum; ++c)
        std::memset(p[c], 0, sizeof(uint16_t) * static_cast<size_t>(line->iDataSize));
    int rc = 0;
    if (cmykFlag) {
        Threshold(rgb, p, count, start, h->white);
    } else if (h->white) {
        rc = XVLutRGB8toCMYKW16(h->lut, rgb, p, count, start);
        // For black-only ink with white, the K-only conversion runs over the same pixels after the
        // CMYKW one.
        if (rc >= 0 && h->blackOnly)
            rc = XVLutRGB8toK16(h->lut, rgb, p, count, start);
    } else {
        rc = h->blackOnly ? XVLutRGB8toK16(h->lut, rgb, p, count, start)
                          : XVLutRGB8toCMYK16(h->lut, rgb, p, count, start);
    }
    if (rc < 0)
        return rc;
    // Only the white-ink colour match takes the thread index.
    if (h->white)
        return XVColorMatch_OnlyTR_Cal_InKLimit(cm, rgb, mask, count, line, start, lineNo, cmykFlag, thread);
    return XVColorMatch_Only_Cal_InKLimit(cm, rgb, mask, count, line, start, lineNo, cmykFlag);
}

int32_t XV_RGB8toCMYK16_MakeWhiteVolPatch(_RGB8TOCMYK16_PARAM *h, const uint8_t *rgb, uint16_t **planes,
                                          _COLOR_MATCH_PARAM *cm)
{
    if (!Valid(h))
        return XV_ERR_CONVERT;
    if (!rgb || !planes)
        return XV_ERR_COLOR_MATCH_LINE;
    int rc = XVLutRGB8toCMYKW16(h->lut, rgb, planes, 1, 0);
    if (rc < 0)
        return rc;
    rc = XVColorMatch_OnlyTR_Cal_InKLimit_MakeWhiteVolPatch(cm, rgb, planes);
    // Pure white is forced to no ink in all five planes after colour matching, but the
    // colour-match code is still returned.
    if (rgb[0] == 255 && rgb[1] == 255 && rgb[2] == 255)
        for (int c = 0; c < 5; ++c)
            planes[c][0] = 0;
    return rc;
}
