/* Line maker lifecycle and its one-line forms. */
#include <algorithm>
#include <new>

#include "XVLineOrdering.h"
#include "XVMakeNLineInternal.h"

using namespace xvmake;

namespace {

// The all-ones pointer handed back on failure, told apart from a live handle by IsNone.
_MAKE_NLINE_PARAM *None()
{
    return reinterpret_cast<_MAKE_NLINE_PARAM *>(intptr_t(-1));
}

bool Live(const void *h)
{
    return h != nullptr && h != reinterpret_cast<const void *>(intptr_t(-1));
}

// Closes each sub-handle that was opened and frees both line buffers; when first is given, it
// receives the first negative close result.
void Release(_MAKE_NLINE_PARAM *h, int32_t *first)
{
    auto keep = [first](int32_t rc) {
        if (first && *first == 0 && rc < 0)
            *first = rc;
    };
    if (Live(h->bin))
        keep(CloseXVBinarizationParam(h->bin));
    if (Live(h->colourMatch))
        keep(CloseXVColorMatchParam(h->colourMatch));
    if (Live(h->convert))
        CloseXV_RGB8toCMYK16Param(h->convert);
    if (h->window)
        XVFree_N_LineOrderingData(h->window, h->windowLines);
    if (h->oneLine)
        XVFree_N_LineOrderingData(h->oneLine, 1);
    delete h;
}

} // namespace

void xvmake::ToGrey(uint8_t *rgb, int32_t width)
{
    for (int32_t i = 0; i < width; ++i, rgb += 3) {
        // The weights sum to 10, so the result never passes 255; (100,200,50) gives 1550 / 10 =
        // 155.
        const uint8_t g = uint8_t((3u * rgb[0] + 6u * rgb[1] + rgb[2]) / 10u);
        rgb[0] = rgb[1] = rgb[2] = g;
    }
}

_MAKE_NLINE_PARAM *OpenXVMakeNLineParam(OUTPUT_INFO oi, PRINT_INFO pi, int32_t width, int32_t width2,
                                        int32_t startPixel, int32_t bytesPerLine, int32_t layerCount,
                                        LAYER_INFO *layers, int32_t *rc)
{
    int32_t dummy;
    if (!rc)
        rc = &dummy;
    *rc = 0;
    // The sum is taken in 64 bits so that a large startPixel plus width cannot wrap around and
    // slip past the check.
    if (width <= 0 || width2 < width || startPixel < 0 || int64_t(startPixel) + width > width2 || bytesPerLine < 0) {
        *rc = XV_ERR_MAKE_BAND;
        return None();
    }
    auto *h = new (std::nothrow) _MAKE_NLINE_PARAM;
    if (!h) {
        *rc = XV_ERR_MAKE_WINDOW;
        return None();
    }
    h->width = width;
    h->width2 = width2;
    h->startPixel = startPixel;
    h->bytesPerLine = bytesPerLine;

    int8_t ownCopy = 0;
    // White-only output with layout 3 is converted as layout 1 from greyed lines, with the colour
    // matcher told to keep its own copy.
    if (oi.bWhite && oi.iColorLayout == 3) {
        /* White only: the lines are turned grey and converted as white-CMY. */
        h->grey = 1;
        oi.iColorLayout = 1;
        ownCopy = 1;
    }
    int8_t spare = 0;
    h->colourMatch = OpenXVColorMatchParam(oi, pi, width, ownCopy, rc, startPixel, &spare);

    h->planes = oi.bWhite ? 5 : 4;
    if (*rc >= 0 && Live(h->colourMatch)) {
        if (oi.bWhite) {
            const int32_t m = std::max(oi.iChokeY, oi.iNonBleedLevel2);
            if (m > 0) {
                // With m = 2 the window is 5 lines and reading starts at -3. After the third line
                // the read index reaches 0, and slot 0, holding the first line, has its m
                // successors written beside it.
                h->windowLines = 2 * m + 1;
                h->readIndex = -(m + 1);
            }
        }
        const RESOLUTION res{oi.iResolutionH, oi.iResolutionV};
        h->bin = OpenXVBinarizationParam(BINARIZATION_TYPE(oi.BinarizationType), res, int8_t(oi.bInputCMYK), width2,
                                         int8_t(oi.bWhite), int8_t(oi.iMultiWhite & 0xFF), int8_t(oi.bInputKQ13TBL),
                                         oi.cKQ13TBLFilePath, layerCount, layers, rc);
    }
    if (*rc >= 0 && Live(h->bin)) {
        h->window = XVAlloc_N_LineOrderingData(h->windowLines, width2, h->planes, 1);
        // The output line carries 8 planes for multi-white, 5 for white and 4 otherwise.
        const int32_t onePlanes = oi.bWhite ? (oi.iMultiWhite ? 8 : 5) : 4;
        h->oneLine = XVAlloc_N_LineOrderingData(1, bytesPerLine, onePlanes, 0);
        if (!h->window || !h->oneLine)
            *rc = XV_ERR_MAKE_WINDOW;
    }
    if (*rc >= 0 && h->window && h->oneLine) {
        h->convert = OpenXV_RGB8toCMYK16Param(oi, pi, rc);
        if (*rc >= 0 && Live(h->convert)) {
            h->cut = CutWhite::Create(ZTWhiteDataOf(oi), width2);
            if (!h->cut)
                *rc = XV_ERR_MAKE_WINDOW;
        }
    }
    h->colour = pi.iInk != 1;
    h->white = oi.bWhite ? 1 : 0;
    // If any part is missing the handle is torn down; the error code is forced negative when no
    // step reported one.
    if (*rc < 0 || !Live(h->colourMatch) || !Live(h->bin) || !Live(h->convert) || !h->window || !h->oneLine ||
        !h->cut) {
        if (*rc >= 0)
            *rc = XV_ERR_MAKE_WINDOW;
        Release(h, nullptr);
        return None();
    }
    return h;
}

int32_t CloseXVMakeNLineParam(_MAKE_NLINE_PARAM *h)
{
    if (IsNone(h))
        return XV_ERR_MAKE_CLOSE_NULL;
    int32_t rc = 0;
    Release(h, &rc);
    return rc;
}

int32_t XVResetMakeNLineParam(_MAKE_NLINE_PARAM *h)
{
    if (IsNone(h))
        return 0;
    // Resets only the binarization state; the window indices and line number carry over.
    return XVResetBinarizationParam(h->bin);
}

_LINE_ORDERING_DATA *XVGetNLineData(_MAKE_NLINE_PARAM *h)
{
    return IsNone(h) ? nullptr : h->oneLine;
}

int32_t XVMakeWindowLines(const _MAKE_NLINE_PARAM *h)
{
    return IsNone(h) ? 0 : h->windowLines;
}

int32_t XVMakeLineNumber(const _MAKE_NLINE_PARAM *h)
{
    return IsNone(h) ? 0 : h->lineNo;
}

int32_t XVMake_N_LineData(_MAKE_NLINE_PARAM *h, uint8_t *rgbLine, const uint8_t *maskLine, int8_t *ready,
                          int32_t lineNo, int8_t cmykFlag)
{
    if (IsNone(h))
        return XV_ERR_MAKE_NULL;
    _LINE_ORDERING_DATA *slot = &h->window[h->writeIndex];
    int32_t rc = 0;
    // A missing line enters the window as blank, which is an error unless blank input is allowed.
    if (!rgbLine) {
        slot->bNULL = 1;
        if (h->blankAllowed)
            h->cut->AddLine(nullptr);
        else
            rc = XV_ERR_MAKE_NO_LINE;
    } else {
        rc = XVSetRGBData_ForTransColor(h->colourMatch, rgbLine, 0);
        if (rc >= 0) {
            if (h->grey)
                ToGrey(rgbLine, h->width);
            rc = XV_RGB8toCMYK16(h->convert, rgbLine, maskLine, h->width, slot, h->startPixel, lineNo, cmykFlag,
                                 h->colourMatch, 0);
        }
        slot->bNULL = 0;
        h->cut->AddLine(slot);
    }
    h->linesIn += 1;
    // Both indices advance even when conversion failed, so the window keeps its spacing.
    h->writeIndex = Advance(h->writeIndex, h->windowLines);
    h->readIndex = Advance(h->readIndex, h->windowLines);
    if (rc < 0)
        return rc;
    // A negative read index means the window is still filling, so no line is ready yet.
    if (h->readIndex < 0) {
        if (ready)
            *ready = 0;
        return rc;
    }
    _LINE_ORDERING_DATA *middle = &h->window[h->readIndex];
    // Only lines with data are choked, but blank lines are still binarized and still take a line
    // number.
    if (!middle->bNULL)
        h->cut->Cut(middle);
    rc = XVBinarization(h->bin, middle, h->oneLine, h->lineNo);
    h->lineNo += 1;
    if (ready)
        *ready = 1;
    return rc;
}

int32_t XVMake_N_LineData_CMYKInput(_MAKE_NLINE_PARAM *h, const uint8_t *cmyk, int32_t lineNo, int32_t width,
                                    int8_t *ready)
{
    if (IsNone(h))
        return XV_ERR_MAKE_CMYK_NULL;
    if (width < 0 || width > h->width2)
        return XV_ERR_MAKE_BAND;
    // Centres the CMYK line in width2 (width2 100, width 60 gives offset 20) and binarizes it
    // straight from window slot 0, skipping the choke, so a line is always ready.
    int32_t rc = XVColorMatch_CMYKInput(h->colourMatch, cmyk, width, &h->window[0], (h->width2 - width) / 2);
    if (rc >= 0)
        rc = XVBinarization(h->bin, &h->window[0], h->oneLine, lineNo);
    if (ready)
        *ready = 1;
    return rc;
}
