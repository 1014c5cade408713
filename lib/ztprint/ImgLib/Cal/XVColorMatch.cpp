/*
 * Gathers, for one page, the calibration and the ink limit and, for white jobs, three
 * transparent-colour handles (one per thread index 0..2) and an optional white-volume handle.
 * OpenXVColorMatchParam opens all of them and CloseXVColorMatchParam closes them together. For a
 * white job, XVColorMatch_OnlyTR_Cal_InKLimit runs each line through transparent colour,
 * calibration, white volume, white scaling, white fade, mask and ink limit, in that order, on its
 * 16-bit planes. Jobs without white use calibration, mask and ink limit only, and
 * XVColorMatch_CMYKInput turns CMYK bytes into planes.
 */
#include "XVColorMatch.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "XVCalibration.h"
#include "XVInkLimit.h"
#include "XVTransColor.h"
#include "XVTransFile.h"
#include "XVW400.h"

struct _COLOR_MATCH_PARAM {
    XV_CALIBRATION_HANDLE cal;
    XV_INKLIMIT_HANDLE inkLimit;
    _TRANS_COLOR_PARAM *trans[3];
    _XVW400_PARAM *whiteVolume;
    // Whiteness over white capacity, times fWhiteFactor when white scaling is on; 1 for jobs
    // without white.
    double whiteScale;
    int8_t cmykInputCal;
    // Floor and ceiling used by ScaleWhite, already multiplied by fWhiteFactor when white scaling
    // is on; both 0 without white.
    int32_t whiteFloor;
    int32_t whiteCeiling;
    int8_t transOn;
    int32_t colorLayout;
    int8_t white;
    int32_t start, width; /* the pixels the transparent-colour handles cover */
};

namespace {

// One transparent-colour handle per thread index; each per-line entry rejects an index outside
// 0..2.
constexpr int kThreads = 3;

bool Valid(const _COLOR_MATCH_PARAM *h)
{
    return h && h != XV_INVALID_COLOR_MATCH;
}

// Null and the all-ones pointer both count as no handle.
template <typename T> bool Live(T *p)
{
    return p && p != reinterpret_cast<T *>(intptr_t{-1});
}

// A scaled white level past 16 bits saturates rather than wrapping to a
// small one.
int32_t Saturate16(double v)
{
    // NaN and values of 0 or less give 0; for example a floor of 40000 with factor 2 is 80000 and
    // saturates at 65535.
    if (!(v > 0))
        return 0;
    return v >= 65535.0 ? 65535 : static_cast<int32_t>(v);
}

uint16_t Clamp16(int32_t v)
{
    return static_cast<uint16_t>(v < 0 ? 0 : (v > 65535 ? 65535 : v));
}

// The line holds count pixels from start and the planes the chain touches.
bool Fits(const _LINE_ORDERING_DATA *line, int32_t start, int32_t count, int32_t planes)
{
    // start + count is summed in 64 bits so a large pair cannot wrap past the check.
    return line && line->b16bit && line->pp16bitData && line->iColorNum >= planes && start >= 0 && count >= 0 &&
           static_cast<int64_t>(start) + count <= line->iDataSize;
}

// Closes whichever sub-handles are live, then frees the block; calloc left the unopened ones null,
// so this also cleans up after a partial open.
void Free(_COLOR_MATCH_PARAM *h)
{
    if (Live(h->cal))
        CloseXVCalibration12Param(h->cal);
    if (Live(h->inkLimit))
        CloseXVINKLimitParam(h->inkLimit);
    for (_TRANS_COLOR_PARAM *t : h->trans)
        if (Live(t))
            CloseXVTransColorParam(t);
    if (Live(h->whiteVolume))
        CloseXVW400Param(h->whiteVolume);
    std::free(h);
}

// W scaled by the job's whiteness, then held under the ceiling and, away
// from layout 1, lifted to the floor (never from 0).
void ScaleWhite(const _COLOR_MATCH_PARAM *h, uint16_t *w, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        // Example: w 30000 with scale 0.5 becomes 15000. A ceiling of 12000 gives 12000, while a
        // ceiling of 20000 with a floor of 16000, away from layout 1, lifts it to 16000. The
        // ceiling is tested first, so the floor applies only to values not above it.
        int32_t v = Clamp16(static_cast<int32_t>(std::fmin(w[i] * h->whiteScale, 65535.0)));
        if (v > h->whiteCeiling)
            v = h->whiteCeiling;
        else if (h->colorLayout != 1 && v > 0 && v < h->whiteFloor)
            v = h->whiteFloor;
        w[i] = Clamp16(v);
    }
}

} // namespace

_COLOR_MATCH_PARAM *OpenXVColorMatchParam(OUTPUT_INFO oi, PRINT_INFO pi, int32_t width, int8_t ownCopy, int32_t *err,
                                          int32_t start, int8_t *)
{
    int32_t dummy;
    if (!err)
        err = &dummy;
    auto *h = static_cast<_COLOR_MATCH_PARAM *>(std::calloc(1, sizeof(_COLOR_MATCH_PARAM)));
    if (!h) {
        *err = XV_ERR_COLOR_MATCH_MEMORY;
        return XV_INVALID_COLOR_MATCH;
    }
    h->white = oi.bWhite ? 1 : 0;
    h->whiteScale = 1.0;
    h->start = start;
    h->width = width;
    if (h->white) {
        h->whiteCeiling = oi.iWhiteCeiling;
        h->whiteFloor = oi.iWhiteFloor;
        if (oi.bWhiteScale) {
            h->whiteCeiling = Saturate16(static_cast<double>(oi.iWhiteCeiling) * oi.fWhiteFactor);
            h->whiteFloor = Saturate16(static_cast<double>(oi.iWhiteFloor) * oi.fWhiteFactor);
        }
        h->transOn = oi.bTransColor ? 1 : 0;
        h->colorLayout = oi.iColorLayout;
    }
    h->cmykInputCal = oi.bSpare9 ? 1 : 0;

    int rc = 0;
    // Layout 1 takes the white curve as it is: no floor, as in the chain.
    h->cal = OpenXVCalibration12Param(oi.cCalFilePath, oi.iBalance[0], oi.iBalance[1], oi.iBalance[2], oi.iBalance[3],
                                      static_cast<int8_t>(oi.bWhite), oi.iMaskValue,
                                      static_cast<uint16_t>(Saturate16(oi.iWhiteFloor)), oi.iWhitePassTotal,
                                      oi.iColorLayout == 1 ? 1 : 0, static_cast<int8_t>(oi.bPureCMYK), &rc, 1);
    if (!Live(h->cal)) {
        *err = rc < 0 ? rc : XV_ERR_CAL_OPEN;
        Free(h);
        return XV_INVALID_COLOR_MATCH;
    }
    // The ink-limit open overwrites rc, and that code carries into the white steps below.
    h->inkLimit = OpenXVINKLimitParam(oi.iInkLimit, &rc, 1, oi.fInkLimitFactor);
    if (h->white && Live(h->inkLimit)) {
        for (int t = 0; t < kThreads; ++t) {
            int32_t trc = 0;
            // All three handles get the same settings. A failing one sets rc but the loop goes on,
            // and the white tables are attached, with transparency on, only to handles whose open
            // reported no error.
            h->trans[t] = OpenXVTransColorParam(static_cast<int8_t>(oi.bTransColor), oi.colorTrans, oi.iTolerance,
                                                start, width, ownCopy, oi.iColorLayout, &trc);
            if (trc < 0)
                rc = trc;
            else if (h->transOn)
                SetWhiteCalibrationTable(h->trans[t], GetForTransTable(h->cal), GetForNoTransTable(h->cal));
        }
        // The white-volume handle is opened only when the earlier opens succeeded and the job has
        // white passes; its enhancement call's code becomes rc.
        if (rc >= 0 && oi.iWhitePassTotal > 0) {
            int32_t wrc = 0;
            h->whiteVolume = OpenXVW400Param(width, start, oi.iHighlight, oi.iResolutionH,
                                             static_cast<int8_t>(oi.bEcoMode), pi.iPrintMethod, &wrc);
            rc = wrc;
            if (rc >= 0)
                rc = ModifyXVW400ToWhiteEnhance(h->whiteVolume, oi.iWhiteEnhance, oi.iWhiteness);
        }
        if (rc >= 0) {
            // The pipeline open fills the capacity; without one the white
            // is left unscaled rather than divided by zero.
            h->whiteScale = oi.iWhiteCapacity > 0
                                ? static_cast<double>(oi.iWhiteness) / static_cast<double>(oi.iWhiteCapacity)
                                : 1.0;
            // Example: whiteness 80 and capacity 100 give 0.8, and a factor of 1.5 makes it 1.2.
            if (oi.bWhiteScale)
                h->whiteScale *= oi.fWhiteFactor;
            // NaN, negative or infinite scales become 0, and ScaleWhite then leaves no white.
            if (!(h->whiteScale >= 0) || std::isinf(h->whiteScale))
                h->whiteScale = 0;
        }
    }
    bool ok = rc >= 0 && Live(h->inkLimit);
    // Jobs without white need only the ink limit; white jobs need all three transparent-colour
    // handles.
    for (int t = 0; h->white && t < kThreads; ++t)
        ok = ok && Live(h->trans[t]);
    if (!ok) {
        *err = rc < 0 ? rc : XV_ERR_INKLIMIT_OPEN;
        Free(h);
        return XV_INVALID_COLOR_MATCH;
    }
    *err = 0;
    return h;
}

int32_t CloseXVColorMatchParam(_COLOR_MATCH_PARAM *h)
{
    if (!Valid(h))
        return XV_ERR_COLOR_MATCH_CLOSE;
    // Ink limit and calibration are closed here to keep their codes, then nulled so Free does not
    // close them again. Free closes the rest without a code. The ink-limit code wins when both
    // fail.
    const int32_t inkRc = Live(h->inkLimit) ? CloseXVINKLimitParam(h->inkLimit) : 0;
    const int32_t calRc = Live(h->cal) ? CloseXVCalibration12Param(h->cal) : 0;
    h->inkLimit = nullptr;
    h->cal = nullptr;
    Free(h);
    if (inkRc < 0)
        return inkRc;
    return calRc < 0 ? calRc : 0;
}

int32_t XVSetRGBData_ForTransColor(_COLOR_MATCH_PARAM *h, const uint8_t *rgb, int32_t thread)
{
    if (!Valid(h))
        return XV_ERR_COLOR_MATCH_SET_RGB;
    if (thread < 0 || thread >= kThreads)
        return XV_ERR_COLOR_MATCH_LINE;
    // A job without white has no handles, so this returns 0 and does nothing.
    if (!Live(h->trans[thread]))
        return 0;
    return XVSetRGBData_TransColor(h->trans[thread], rgb);
}

int32_t XVColorMatch_OnlyTR_Cal_InKLimit(_COLOR_MATCH_PARAM *h, const uint8_t *rgb, const uint8_t *mask, int32_t count,
                                         _LINE_ORDERING_DATA *line, int32_t start, int32_t, int8_t cmykFlag,
                                         int32_t thread)
{
    if (!Valid(h))
        return XV_ERR_COLOR_MATCH;
    // The line must hold, in five planes, both the requested range and the whole range the
    // transparent-colour handles were opened for.
    if (thread < 0 || thread >= kThreads || !Live(h->trans[thread]) || !Fits(line, start, count, 5) ||
        !Fits(line, h->start, h->width, 5))
        return XV_ERR_COLOR_MATCH_LINE;
    uint16_t **planes = line->pp16bitData;
    int32_t rc = XVTransColor(h->trans[thread], planes);
    if (rc < 0)
        return rc;
    if (h->transOn) {
        rc = XVCalibration12_16_CMYK(h->cal, planes, count, start); // W was calibrated with the fade
    } else {
        rc = XVCalibration12_16_W(h->cal, planes, count, start);
        // The white floor of the calibration must not put white under pure white.
        if (rc >= 0 && h->colorLayout == 2)
            rc = XVTransColor_Only255Whtie(h->trans[thread], planes);
    }
    if (rc < 0)
        return rc;
    // The white volume is skipped when no RGB is given.
    if (Live(h->whiteVolume) && rgb && (rc = XVW400Range(h->whiteVolume, rgb, planes[4], start, count)) < 0)
        return rc;
    // Scaling covers only start..start+count, while the ink limit below runs over the whole line
    // width.
    ScaleWhite(h, planes[4] + start, count);
    if ((rc = XVTransColor_White(h->trans[thread], planes)) < 0)
        return rc;
    if (mask)
        XVApplyTransFileCMYKW(planes, mask, count, start);
    // With cmykFlag the ink limit is skipped and 0 returned.
    if (!cmykFlag)
        return XVINKLimit16(h->inkLimit, planes, line->iDataSize);
    return 0;
}

int32_t XVColorMatch_Only_Cal_InKLimit(_COLOR_MATCH_PARAM *h, const uint8_t *, const uint8_t *mask, int32_t count,
                                       _LINE_ORDERING_DATA *line, int32_t start, int32_t, int8_t cmykFlag)
{
    if (!Valid(h))
        return XV_ERR_COLOR_MATCH;
    // The range check and the calibration need four planes only.
    if (!Fits(line, start, count, 4))
        return XV_ERR_COLOR_MATCH_LINE;
    uint16_t **planes = line->pp16bitData;
    int32_t rc = XVCalibration12_16_CMYK(h->cal, planes, count, start);
    if (rc < 0)
        return rc;
    if (mask)
        XVApplyTransFileCMYK(planes, mask, count, start);
    if (!cmykFlag)
        return XVINKLimit16(h->inkLimit, planes, line->iDataSize);
    return 0;
}

int32_t XVColorMatch_OnlyTR_Cal_InKLimit_MakeWhiteVolPatch(_COLOR_MATCH_PARAM *h, const uint8_t *rgb, uint16_t **planes)
{
    if (!Valid(h))
        return XV_ERR_COLOR_MATCH;
    if (!planes || !rgb || !Live(h->trans[0]))
        return XV_ERR_COLOR_MATCH_LINE;
    // One pixel at index 0 goes through thread handle 0. Unlike the line entry, it gets no white
    // scaling, fade or mask. With transparency off in layout 2, pure white RGB gets no white.
    int32_t rc = XVTransColorRange(h->trans[0], rgb, planes, 0, 1);
    if (rc < 0)
        return rc;
    if (h->transOn) {
        rc = XVCalibration12_16_CMYK(h->cal, planes, 1, 0);
    } else {
        rc = XVCalibration12_16_W(h->cal, planes, 1, 0);
        if (rc >= 0 && h->colorLayout == 2 && rgb[0] == 255 && rgb[1] == 255 && rgb[2] == 255)
            planes[4][0] = 0;
    }
    if (rc < 0)
        return rc;
    if (Live(h->whiteVolume) && (rc = XVW400Range(h->whiteVolume, rgb, planes[4], 0, 1)) < 0)
        return rc;
    return XVINKLimit16(h->inkLimit, planes, 1);
}

int32_t XVColorMatch_CMYKInput(_COLOR_MATCH_PARAM *h, const uint8_t *cmyk, int32_t count, _LINE_ORDERING_DATA *line,
                               int32_t start)
{
    if (!Valid(h))
        return XV_ERR_COLOR_MATCH_CMYK;
    if (!line)
        return XV_ERR_COLOR_MATCH_LINE;
    // A null cmyk marks the line blank and returns before the range check.
    if (!cmyk) {
        line->bNULL = 1;
        return 0;
    }
    if (!Fits(line, start, count, 4))
        return XV_ERR_COLOR_MATCH_LINE;
    line->bNULL = 0;
    uint16_t **p = line->pp16bitData;
    // Every plane is cleared over the whole line, so pixels outside start..start+count come out
    // with no ink.
    for (int32_t c = 0; c < line->iColorNum; ++c)
        std::memset(p[c], 0, sizeof(uint16_t) * static_cast<size_t>(line->iDataSize));
    // Input order C, M, Y, K; planes K 0, Y 1, C 2, M 3.
    const int plane[4] = {2, 3, 1, 0};
    // Input is inverted. Byte 0 gives 255 << 8 = 65280, full ink, without calibration. With
    // calibration it gives 255 << 4 = 4080, the top table index, and the tables then run over all
    // four planes of the whole line.
    const int shift = h->cmykInputCal ? 4 : 8;
    for (int32_t i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c)
            p[plane[c]][start + i] = static_cast<uint16_t>((255 - cmyk[4 * i + c]) << shift);
    if (h->cmykInputCal)
        return XVCalibration12_16(h->cal, p, line->iDataSize, 0);
    return 0;
}

// Each accessor returns 0 for an invalid handle.
double XVColorMatchWhiteScale(const _COLOR_MATCH_PARAM *h)
{
    return Valid(h) ? h->whiteScale : 0;
}

int32_t XVColorMatchWhiteCeiling(const _COLOR_MATCH_PARAM *h)
{
    return Valid(h) ? h->whiteCeiling : 0;
}

int32_t XVColorMatchWhiteFloor(const _COLOR_MATCH_PARAM *h)
{
    return Valid(h) ? h->whiteFloor : 0;
}

int XVColorMatchHasWhiteVolume(const _COLOR_MATCH_PARAM *h)
{
    return Valid(h) && Live(h->whiteVolume);
}

int XVColorMatchHasTransColor(const _COLOR_MATCH_PARAM *h)
{
    // Checks only thread 0's handle; a white job's open succeeds only when all three are live.
    return Valid(h) && Live(h->trans[0]);
}
