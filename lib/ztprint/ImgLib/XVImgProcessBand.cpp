/* One band: checks, buffers grown to the tallest band so far, then the mask
 * and the preview, and the line maker's overlapped steps feeding the line
 * setters. */
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "XVImgProcessInternal.h"
#include "XVLineOrdering.h"

using namespace xvpage;

namespace {

/* A failure of a band is the page's: its end and the job end are not written. */
int32_t Failed(_IMG_PROCESS_PARAM *h, int32_t rc)
{
    h->failed = 1;
    return rc;
}

/* The band's lines, or a negative code. */
int32_t BandLines(const _IMG_PROCESS_PARAM *h, const BAND_INFO *band, int32_t firstLine)
{
    if (!band || band->biWidth != h->width || band->biHeight < 0 || firstLine < 0 ||
        int64_t(firstLine) + band->biHeight > INT32_MAX)
        return XV_ERR_PAGE_BAND;
    return band->biHeight;
}

} // namespace

namespace {

/* Replaces a byte buffer by one of `bytes`; false when memory runs out. */
bool Regrow(uint8_t **buffer, int32_t *lines, int32_t wanted, size_t bytes)
{
    if (*lines >= wanted)
        return true;
    std::free(*buffer);
    *buffer = static_cast<uint8_t *>(std::malloc(bytes));
    *lines = *buffer ? wanted : 0;
    return *buffer != nullptr;
}

} // namespace

int32_t xvpage::Reserve(_IMG_PROCESS_PARAM *h, int32_t n, bool rgba)
{
    const int32_t perLine = h->oi.iResolutionV == 3 ? 2 : 1;
    /* The line maker's ring, not the whole band. */
    const int32_t lines = XVMakeBandBufferLines(n);
    if (lines > h->capacity) {
        /* Buffers never shrink; a failed growth leaves none. */
        XVFree_N_LineOrderingData(h->colour, h->capacity);
        XVFree_N_LineOrderingData(h->choked, h->capacity);
        XVFree_N_LineOrderingData(h->halftoned, h->halftonedCount);
        h->capacity = h->halftonedCount = 0;
        h->colour = h->choked = h->halftoned = nullptr;
        if (int64_t(lines) * perLine > INT32_MAX)
            return XV_ERR_MAKE_WINDOW;
        h->colour = XVAlloc_N_LineOrderingData(lines, h->width2, h->planes, 1);
        h->choked = XVAlloc_N_LineOrderingData(lines, h->width2, h->planes, 1);
        h->halftoned = XVAlloc_N_LineOrderingData(lines * perLine, h->bytesPerLine, h->planes, 0);
        if (!h->colour || !h->choked || !h->halftoned) {
            XVFree_N_LineOrderingData(h->colour, lines);
            XVFree_N_LineOrderingData(h->choked, lines);
            XVFree_N_LineOrderingData(h->halftoned, lines * perLine);
            h->colour = h->choked = h->halftoned = nullptr;
            return XV_ERR_MAKE_WINDOW;
        }
        h->capacity = lines;
        h->halftonedCount = lines * perLine;
    }
    const size_t pixels = size_t(h->width) * size_t(n);
    if (rgba && !Regrow(&h->rgb, &h->rgbLines, n, 3 * pixels))
        return XV_ERR_MAKE_WINDOW;
    if ((rgba || h->trans) && !Regrow(&h->mask, &h->maskLines, n, pixels))
        return XV_ERR_MAKE_WINDOW;
    return 0;
}

namespace {

struct Emitter {
    _IMG_PROCESS_PARAM *h;
    int8_t whiteChannels;
};

/* Halftoned lines to every layer's line setter, in order. */
int32_t Emit(void *ctx, _LINE_ORDERING_DATA *lines, int32_t count)
{
    const auto *e = static_cast<const Emitter *>(ctx);
    int32_t rc = 0;
    for (int32_t i = 0; i < count && rc >= 0; ++i) {
        if (lines[i].bInvalid)
            continue;
        for (int32_t l = 0; l < e->h->layerCount && rc >= 0; ++l)
            rc = XVSet_N_LineData(e->h->setters[l], &lines[i], e->whiteChannels);
    }
    return rc < 0 ? rc : 0;
}

} // namespace

int32_t xvpage::ProcessBand(_IMG_PROCESS_PARAM *h, uint8_t *rgb, const uint8_t *mask, int32_t n, int32_t firstLine,
                            int8_t whiteChannels, int8_t cmykFlag)
{
    int32_t rc = 0;
    if (h->trans) {
        rc = XVGetTransFile(h->trans, h->width, firstLine, n, h->mask);
        if (rc < 0)
            return rc;
        mask = h->mask;
    }
    rc = XVMakePreview(h->preview, rgb, mask, firstLine, n);
    if (rc < 0)
        return rc;
    Emitter e{h, whiteChannels};
    return XVMake_N_Band(h->maker, rgb, mask, firstLine, n, h->colour, h->choked, h->halftoned, h->capacity,
                         int8_t(h->oi.iResolutionV == 3), cmykFlag, Emit, &e);
}

int32_t XVImgProcess(_IMG_PROCESS_PARAM *h, uint8_t *rgb, const BAND_INFO *band, int32_t firstLine,
                     int8_t whiteChannels, int8_t cmykFlag)
{
    if (IsNone(h))
        return XV_ERR_PAGE_BAND_NULL;
    if (h->ended)
        return XV_ERR_PAGE_BAND; /* it would land behind the trailer of a finished page */
    const int32_t n = BandLines(h, band, firstLine);
    if (n <= 0)
        return n < 0 ? Failed(h, n) : 0; /* a band of no lines changes nothing */
    int32_t rc = Reserve(h, n, false);
    if (rc < 0)
        return Failed(h, rc);
    rc = ProcessBand(h, rgb, nullptr, n, firstLine, whiteChannels, cmykFlag);
    return rc < 0 ? Failed(h, rc) : 0;
}

int32_t XVImgProcess_RGBA(_IMG_PROCESS_PARAM *h, const uint8_t *rgba, const BAND_INFO *band, int32_t firstLine,
                          int8_t whiteChannels, int8_t cmykFlag)
{
    if (IsNone(h))
        return XV_ERR_PAGE_BAND_NULL;
    if (h->ended)
        return XV_ERR_PAGE_BAND; /* it would land behind the trailer of a finished page */
    const int32_t n = BandLines(h, band, firstLine);
    if (n <= 0)
        return n < 0 ? Failed(h, n) : 0; /* a band of no lines changes nothing */
    int32_t rc = Reserve(h, n, true);
    if (rc < 0)
        return Failed(h, rc);
    const size_t pixels = size_t(h->width) * size_t(n);
    if (!rgba) {
        std::memset(h->rgb, 0, 3 * pixels);
        std::memset(h->mask, 0, pixels);
    } else {
        uint8_t *d = h->rgb, *m = h->mask;
        for (size_t i = 0; i < pixels; ++i, rgba += 4, d += 3) {
            d[0] = rgba[0];
            d[1] = rgba[1];
            d[2] = rgba[2];
            m[i] = rgba[3];
        }
    }
    /* The alpha mask takes the place of a trans file. */
    _APPLY_TRANS_FILE_PARAM *trans = h->trans;
    h->trans = nullptr;
    rc = ProcessBand(h, h->rgb, h->mask, n, firstLine, whiteChannels, cmykFlag);
    h->trans = trans;
    return rc < 0 ? Failed(h, rc) : 0;
}
