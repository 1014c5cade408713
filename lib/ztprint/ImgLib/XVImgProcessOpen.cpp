/* Opening a page: auto setting, the layer search and its white levels, then
 * the stages in order (line maker, writers, line setters, preview, first
 * commands, trans-file reader). */
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "XVAutoSetting.h"
#include "XVImgProcessInternal.h"
#include "XVLayerTable.h"
#include "ZTQDriver.h"

using namespace xvpage;

namespace {

// Releases whatever was opened so far (the handle came from calloc, so stages never opened are
// still null and Release skips them), stores the code in *out when given, and returns the all-ones
// pointer that IsNone treats as no handle, so later page calls return their null codes.
_IMG_PROCESS_PARAM *Fail(_IMG_PROCESS_PARAM *h, int32_t *out, int32_t code)
{
    if (h)
        Release(h);
    if (out)
        *out = code;
    return reinterpret_cast<_IMG_PROCESS_PARAM *>(intptr_t(-1));
}

// Maps a value measured against a row capacity onto 0..65280, multiplying in 64 bits before
// dividing; whiteness 50 with capacity 100 gives 50 * 65280 / 100 = 32640.
int32_t Scaled(int32_t value, int32_t capacity)
{
    return int32_t(int64_t(value) * 65280 / capacity);
}

/* The page's layers from the chosen row, by ink set and pause. */
int32_t BuildLayers(const int32_t *row, const PRINT_INFO &pi, bool whiteOnly, bool pause, LAYER_INFO layers[4])
{
    // Takes at most three layers from the row, whatever row[6] says, so with the one added below
    // the page never exceeds the four slots of the layer arrays.
    int32_t n = 0;
    for (int32_t i = 0; i < row[6] && i < 3; ++i)
        layers[n++] = XVLayerOfRow(row, i);
    if (whiteOnly)
        return n;
    // Pause adds one fixed layer after the row's layers; it is reached only when the page is not
    // white-only.
    if (pause) {
        layers[n++] = LAYER_INFO{1, -1, -1, 0, 1, 0};
        return n;
    }
    // Otherwise the row's last layer also carries colour, except with ink set 1.
    if (n > 0)
        layers[n - 1].bColor = pi.iInk != 1;
    return n;
}

} // namespace

int32_t GetInfoVersion(void)
{
    return 1;
}

int GetCustomMode(void)
{
    return ZTQ_GetCustomMode(4);
}

_IMG_PROCESS_PARAM *OpenXVImgProcessParam(int32_t width, void *sendParam, SENDDATA_PROC send, int32_t *out,
                                          PRINT_INFO pi, OUTPUT_INFO oi)
{
    // Width is checked before anything is allocated, so a zero or negative width fails with no
    // handle to release.
    if (width <= 0)
        return Fail(nullptr, out, XV_ERR_PAGE_PLANES);
    if (!send)
        return Fail(nullptr, out, XV_ERR_PAGE_OPEN);
    auto *h = static_cast<_IMG_PROCESS_PARAM *>(std::calloc(1, sizeof(_IMG_PROCESS_PARAM)));
    if (!h)
        return Fail(nullptr, out, XV_ERR_PAGE_OPEN);
    h->width = width;

    // Auto setting may rewrite the local copies of oi and pi, so it runs before any value below is
    // taken from them.
    if (oi.bAutoSetting && XVAutoSetting(&oi, &pi) < 0)
        return Fail(h, out, XV_ERR_PAGE_OPEN);

    const int32_t type = oi.BinarizationType;
    // One bit per pixel rounded up to whole bytes, then doubled for binarization types 3 to 5 and
    // again for horizontal resolution 3: width 1001 gives 126, type 4 gives 252, resolution 3
    // gives 504.
    int64_t bytes = (int64_t(width) + 7) / 8;
    if (type == 3 || type == 4 || type == 5)
        bytes *= 2;
    if (oi.iResolutionH == 3)
        bytes *= 2;
    if (bytes > INT32_MAX / 2)
        return Fail(h, out, XV_ERR_PAGE_PLANES);
    h->bytesPerLine = int32_t(bytes);

    /* Layer search. */
    XVLayerKeys keys{};
    // Ink sets 0 and 3 use no white key. Divide needs ink set 1 or 2 with white, and pause needs
    // white together with either bPause or ink set 1.
    keys.white = (pi.iInk == 0 || pi.iInk == 3) ? 0 : pi.iWhiteLayers;
    keys.resolution = oi.iResolutionH;
    keys.divide = (oi.bDivide && (pi.iInk == 1 || pi.iInk == 2) && keys.white != 0) ? 1 : 0;
    keys.pause = (keys.white != 0 && (oi.bPause || pi.iInk == 1)) ? 1 : 0;
    keys.mode = oi.iWhiteLayerMode;
    const int32_t *row = XVFindLayerRow(keys, oi.iWhiteness);
    if (!row)
        return Fail(h, out, XV_ERR_PAGE_LAYER_ROW);
    /* The halftoned lines have K, Y, C, M and, with white, one white plane. */
    h->planes = oi.bWhite ? 5 : 4;
    // Without bWhite the lines have only planes 0 to 3, so a row that names white plane 4 cannot
    // be printed.
    if (XVHighestWhitePlane(row) >= h->planes)
        return Fail(h, out, XV_ERR_PAGE_PLANES);

    const int32_t capacity = row[3];
    // An iMinWhite outside 0..7 means no minimum. The floor is the smaller of that minimum and the
    // whiteness, and both are scaled against the row's capacity.
    const int32_t minWhite = (oi.iMinWhite >= 0 && oi.iMinWhite < 8) ? MinWhiteTbl[pi.iQuality != 0][oi.iMinWhite] : 0;
    oi.iWhiteCeiling = Scaled(oi.iWhiteness, capacity);
    oi.iWhiteFloor = Scaled(minWhite < oi.iWhiteness ? minWhite : oi.iWhiteness, capacity);
    oi.iWhitenessNonBleed = Scaled(oi.iWhitenessNonBleed, capacity);
    oi.iWhitePassTotal = row[5];
    oi.iWhiteCapacity = capacity;

    const bool whiteOnly = pi.iInk == 1 && keys.white != 0;
    h->layerCount = BuildLayers(row, pi, whiteOnly, !whiteOnly && keys.pause == 1, h->layers);
    for (int32_t i = 0; i < h->layerCount; ++i) {
        h->repeat[i] = h->layers[i].iRepeat;
        h->step[i] = h->layers[i].iWhiteStep;
        // The total wraps at 256 because it is sent as one byte in the first commands.
        h->repeatTotal = (h->repeatTotal + h->layers[i].iRepeat) & 0xFF;
    }
    // The handle keeps oi only after the white fields are filled in, so every stage opened below
    // and XVGetPageFacts see the same values.
    h->oi = oi;
    h->pi = pi;

    int32_t rc = 0;
    h->width2 = (oi.iResolutionH == 3 && oi.bInputCMYK) ? 2 * width : width;
    h->maker = OpenXVMakeNLineParam(oi, pi, width, h->width2, 0, h->bytesPerLine, h->layerCount, h->layers, &rc);
    // The result is judged by rc rather than by the pointer; a none handle that comes back without
    // a negative rc is caught by the check further down.
    if (rc < 0)
        return Fail(h, out, rc);

    const bool headerOnly = oi.iOutputKind == 1;
    // With output kind 1, writer 0 carries only the header and layer i writes through writer i +
    // 1; two layers give three writers and layerWriter {1, 2}.
    h->writerCount = h->layerCount + (headerOnly ? 1 : 0);
    for (int32_t i = 0; i < h->writerCount; ++i) {
        h->writers[i] = OpenXVSendCmd(sendParam, send, int8_t(pi.byChecksumMode), int8_t(pi.bDirectionFlag), i, &rc);
        if (rc < 0)
            return Fail(h, out, rc);
    }
    const WHITEDATA_TYPE white = ZTWhiteDataOf(oi);
    for (int32_t i = 0; i < h->layerCount; ++i) {
        h->layerWriter[i] = headerOnly ? i + 1 : i;
        h->setters[i] = OpenXVSetNLineParam(h->layers[i], h->bytesPerLine, BINARIZATION_TYPE(type),
                                            COMPRESSION_TYPE(pi.iCompressionType), pi.iCompressionParam, white,
                                            oi.iColorType, oi.iColorSize, h->writers[h->layerWriter[i]], &rc);
        if (rc < 0)
            return Fail(h, out, rc);
    }
    if (oi.iOutputKind != 0) {
        h->preview = OpenXVMakePreViewParam(pi, oi, width);
        if (!h->preview)
            return Fail(h, out, XV_ERR_PAGE_OPEN);
    }

    /* A page that only makes a trans file writes no layer and no header. */
    if (oi.iTransLayer == 1)
        h->layerCount = 0;

    // Each first command receives the layer count and repeat total as bytes. A trans-file-only
    // page has zero layers at this point, so it sends none, although its writers and setters stay
    // open until Release.
    const uint8_t count = uint8_t(h->layerCount), total = uint8_t(h->repeatTotal);
    if (headerOnly && h->layerCount > 0)
        rc = XVSendFirstCmd(h->writers[0], h->layers[0], pi, oi, count, total);
    for (int32_t i = 0; i < h->layerCount && rc >= 0; ++i)
        rc = XVSendFirstCmd(h->writers[h->layerWriter[i]], h->layers[i], pi, oi, count, total);
    if (rc < 0)
        return Fail(h, out, rc);

    if (IsNone(h->maker) || IsNone(h->writers[0]) || (h->layerCount > 0 && IsNone(h->setters[0])))
        return Fail(h, out, XV_ERR_PAGE_OPEN);

    if (oi.iTransLayer == 2) {
        // A reader that comes back null without a negative code still fails the open, with
        // XV_ERR_TRANS_OPEN.
        h->trans = OpenXVApplyTransFileParam(oi.szTransFile, int8_t(oi.bWhite), &rc);
        if (!h->trans)
            return Fail(h, out, rc < 0 ? rc : XV_ERR_TRANS_OPEN);
    }
    if (out)
        *out = 0;
    return h;
}

int32_t XVGetPageFacts(const _IMG_PROCESS_PARAM *h, XVPageFacts *f)
{
    if (IsNone(h) || !f)
        return XV_ERR_PAGE_END_NULL;
    // Dots and estimates stay zero until XVEndPage fills them, because the handle was
    // calloc-zeroed.
    std::memset(f, 0, sizeof *f);
    f->layerCount = h->layerCount;
    f->repeatTotal = h->repeatTotal;
    f->bytesPerLine = h->bytesPerLine;
    std::memcpy(f->layers, h->layers, sizeof f->layers);
    f->whiteCeiling = h->oi.iWhiteCeiling;
    f->whiteFloor = h->oi.iWhiteFloor;
    f->whiteCapacity = h->oi.iWhiteCapacity;
    f->whitePassTotal = h->oi.iWhitePassTotal;
    f->whitenessNonBleed = h->oi.iWhitenessNonBleed;
    f->binarizationType = h->oi.BinarizationType;
    f->previewSize = h->previewSize;
    std::memcpy(f->dots, h->dots, sizeof f->dots);
    std::memcpy(f->estimates, h->estimates, sizeof f->estimates);
    return 0;
}
