/* The end of the page (the lines left in the choke window, the layers'
 * ends, the temporary files, the layout, the dot count and the preview) and
 * the close (the job end and the closing zero run, then every stage). */
#include <cstdlib>

#include "XVImgProcessInternal.h"
#include "XVLineOrdering.h"

using namespace xvpage;

namespace {

/* White dots of a layer count more with its white step. */
constexpr float kStepFactor[5] = {1.0f, 1.125f, 1.25f, 1.375f, 1.5f};

/* The 24 counters over all layers, weighted by repeat and white step, and
 * the eight ink estimates. */
void CountDots(_IMG_PROCESS_PARAM *h)
{
    uint32_t sum[24] = {};
    for (int32_t l = 0; l < h->layerCount; ++l) {
        const int32_t *dots = XVGetDotNum(h->setters[l]);
        if (!dots)
            continue;
        const int32_t step = h->step[l];
        const float factor = step >= 0 && step < 5 ? kStepFactor[step] : 1.0f;
        for (int k = 0; k < 24; ++k) {
            int64_t v = int64_t(dots[k]) * h->repeat[l];
            if (k >= 12)
                v = int64_t(float(v) * factor);
            sum[k] += uint32_t(v);
        }
    }
    for (int k = 0; k < 24; ++k)
        h->dots[k] = int32_t(sum[k]);
    for (int c = 0; c < 8; ++c) {
        const double a = h->dots[3 * c], b = h->dots[3 * c + 1], d = h->dots[3 * c + 2];
        double e;
        if (c >= 4)
            e = a * 2.2e-5;
        else if (h->pi.iPrintMethod != 0)
            e = a * 1.8e-5 + b * 1.2e-5 + d * 4e-6;
        else if (h->pi.iInk == 2)
            e = a * 1.6e-5;
        else
            e = a * 1.8e-5;
        h->estimates[c] = float(e);
    }
}

/* Sets the one-line entry on every layer. */
int32_t SetOneLine(_IMG_PROCESS_PARAM *h, int8_t whiteChannels)
{
    _LINE_ORDERING_DATA *line = XVGetNLineData(h->maker);
    int32_t rc = 0;
    for (int32_t l = 0; l < h->layerCount && rc >= 0; ++l)
        rc = XVSet_N_LineData(h->setters[l], line, whiteChannels);
    return rc;
}

int32_t EndPage(_IMG_PROCESS_PARAM *h, int8_t whiteChannels)
{
    _SENDCMD_PARAM *w0 = h->writers[0];
    int8_t done = 1;
    int32_t rc = SetMakeRestDataFlag(h->maker, &done);
    const int passes = h->oi.iResolutionV == 3 ? 2 : 1;
    while (rc >= 0 && !done) {
        rc = MakeRestLine(h->maker, &done);
        for (int p = 0; p < passes && rc >= 0; ++p) {
            rc = MakeRestLine_Bin(h->maker, 0);
            if (rc >= 0)
                rc = SetOneLine(h, whiteChannels);
        }
    }
    if (rc < 0)
        return rc;
    if (h->oi.iOutputKind == 1 && h->layerCount > 0) {
        /* The layers still sit in the temporary files: the preview follows the header. */
        rc = XVSendPreviewCmd(w0, h->preview, &h->previewSize);
        if (rc < 0)
            return rc;
    }
    for (int32_t l = 0; l < h->layerCount; ++l)
        if ((rc = XVSet_N_EmpryLineData(h->setters[l], XVGetNLineData(h->maker), whiteChannels)) < 0)
            return rc;
    for (int32_t l = 0; l < h->layerCount; ++l)
        if ((rc = XVSendEndGraphicCmd(h->writers[h->layerWriter[l]])) < 0)
            return rc;
    if (h->layerCount > 0)
        for (int32_t i = 1; i < h->writerCount; ++i)
            if ((rc = XVSendTempFileData(h->writers[i])) < 0)
                return rc;
    if (h->layerCount > 0) {
        if ((rc = XVSendJobLayoutCmd(w0, h->layerCount)) < 0)
            return rc;
        for (int32_t l = 0; l < h->layerCount; ++l)
            if ((rc = XVSendJobLayoutCmd_BODY(h->writers[h->layerWriter[l]])) < 0)
                return rc;
    }
    CountDots(h);
    /* Without layers writer 0 carries a trans file, which has no dot count. */
    if (h->layerCount > 0 && (rc = XVSendDotNumCmd(w0, h->dots, h->estimates, whiteChannels)) < 0)
        return rc;
    if (h->oi.iOutputKind == 2 && h->layerCount > 0)
        rc = XVSendPreviewCmd(w0, h->preview, &h->previewSize);
    return rc;
}

} // namespace

int32_t XVEndPage(_IMG_PROCESS_PARAM *h, int8_t whiteChannels)
{
    if (IsNone(h))
        return XV_ERR_PAGE_END_NULL;
    if (h->failed || h->ended)
        return 0;
    const int32_t rc = EndPage(h, whiteChannels);
    /* A page whose end failed must not be given a job end either. */
    if (rc < 0)
        h->failed = 1;
    else
        h->ended = 1;
    return rc;
}

int32_t xvpage::Release(_IMG_PROCESS_PARAM *h)
{
    int32_t rc = 0;
    auto keep = [&rc](int32_t r) {
        if (r < 0)
            rc = r;
    };
    if (!IsNone(h->maker))
        keep(CloseXVMakeNLineParam(h->maker));
    for (auto *s : h->setters)
        if (!IsNone(s))
            keep(CloseXVSetNLineParam(s));
    for (auto *w : h->writers)
        if (!IsNone(w))
            keep(CloseXVSendCmd(w));
    if (h->preview)
        keep(CloseXVMakePreViewParam(h->preview));
    if (h->trans)
        keep(CloseXVApplyTransFileParam(h->trans));
    XVFree_N_LineOrderingData(h->colour, h->capacity);
    XVFree_N_LineOrderingData(h->choked, h->capacity);
    XVFree_N_LineOrderingData(h->halftoned, h->halftonedCount);
    std::free(h->rgb);
    std::free(h->mask);
    std::free(h);
    return rc;
}

int32_t CloseXVImgProcessParam(_IMG_PROCESS_PARAM *h)
{
    if (IsNone(h))
        return XV_ERR_PAGE_CLOSE_NULL;
    int32_t rc = 0;
    /* Only a page that was ended whole gets the job end that marks it complete. */
    if (!h->failed && h->ended && h->layerCount > 0) {
        _SENDCMD_PARAM *w0 = h->writers[0];
        rc = XVSendEndJobCmd(w0, h->layerCount, h->oi.iOutputKind == 2 ? h->previewSize : 0);
        if (rc >= 0) {
            uint64_t total = 0;
            for (int32_t i = 0; i < h->writerCount; ++i)
                total += GetXVSendSize(h->writers[i]);
            rc = XVSendLastNULL(w0, total);
        }
    }
    const int32_t closed = Release(h);
    return closed < 0 ? closed : rc;
}
