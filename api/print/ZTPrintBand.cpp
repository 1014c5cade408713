// The band functions: checks, clipping to the page, the RGBA treatment, and
// the band's way into the spool band file or the pipeline.
#include <algorithm>
#include <cstring>

#include "PrintJob.h"
#include "SpoolBandFile.h"

namespace {

using namespace ztapi;

// Every other field is zero; the bit count is 24 for RGBA bands too.
BAND_INFO BandInfo(int32_t width, int32_t lines)
{
    BAND_INFO b;
    std::memset(&b, 0, sizeof b);
    b.biWidth = width;
    b.biHeight = lines;
    b.biPlanes = 1;
    b.biBitCount = 24;
    return b;
}

// White stays ink-free only when asked; a colour-only job has no white ink,
// so transparency means the garment, taken as white.
void TreatRGBA(uint8_t *px, size_t pixels, bool ink, bool mapWhite)
{
    if (ink) {
        if (!mapWhite)
            return;
        // Only pure white changes, to 254 in each channel; alpha is kept.
        for (size_t i = 0; i < pixels; ++i, px += 4)
            if (px[0] == 255 && px[1] == 255 && px[2] == 255)
                px[0] = px[1] = px[2] = 254;
        return;
    }
    // Blended over white: c' = 255 - (255 - c)·a/255, so c = 0 at a = 128 gives 127, and alpha
    // becomes 255.
    for (size_t i = 0; i < pixels; ++i, px += 4) {
        const unsigned a = px[3];
        for (int c = 0; c < 3; ++c)
            px[c] = uint8_t(255u - (255u - px[c]) * a / 255u);
        px[3] = 255;
    }
}

// The trans-file writer reads 3-byte pixels in rows padded to four bytes.
const uint8_t *AsTransRows(PRINTJOB_PARAM *job, const uint8_t *px, int32_t lines, int bpp)
{
    const size_t width = size_t(job->iWidth);
    // Rows rounded up to four bytes: width 5 needs 15 bytes and gets 16; padding stays zero and
    // alpha is dropped.
    const size_t stride = (width * 3 + 3) / 4 * 4;
    // 3-byte rows already a multiple of four go through as they are.
    if (bpp == 3 && stride == width * 3)
        return px;
    job->rgb.assign(stride * size_t(lines), 0);
    for (int32_t y = 0; y < lines; ++y) {
        const uint8_t *src = px + size_t(y) * width * size_t(bpp);
        uint8_t *dst = job->rgb.data() + size_t(y) * stride;
        for (size_t x = 0; x < width; ++x)
            std::memcpy(dst + 3 * x, src + size_t(bpp) * x, 3);
    }
    return job->rgb.data();
}

int32_t Feed(PRINTJOB_PARAM *job, uint8_t *px, const BAND_INFO *band, int32_t firstLine, int bpp)
{
    return bpp == 4 ? XVImgProcess_RGBA(job->pPipeline, px, band, firstLine, 0, 0)
                    : XVImgProcess(job->pPipeline, px, band, firstLine, 0, 0);
}

int32_t Band(PRINTJOB_PARAM *job, ZT_BAND_SIZE size, uint8_t *px, int32_t firstLine, int bpp, bool mapWhite)
{
    if (IsNoJob(job))
        return ZT_ERR_BAND_JOB;
    // A spool path marks a spool job, which needs no pipeline.
    const bool spool = job->szSpoolPath[0] != '\0';
    if (!spool && !job->pPipeline)
        return ZT_ERR_BAND_PIPELINE;
    if (size.iWidth != job->iWidth || size.iLines < 1 || size.iLines > job->iHeight || !px)
        return ZT_ERR_BAND_SIZE;
    // All in 64 bits: a first line near the ends of int32 must not wrap.
    int64_t first = firstLine;
    int64_t lines = size.iLines;
    // A band wholly off the page succeeds with nothing sent: height 1000 with firstLine 1000, or
    // firstLine -10 with 10 lines.
    if (first >= job->iHeight || first + lines <= 0)
        return 0;
    const size_t row = size_t(job->iWidth) * size_t(bpp);
    if (first < 0) {
        px += size_t(-first) * row;
        lines += first;
        first = 0;
    }
    // Cut at the bottom: height 1000, first 995 and 10 lines leave 5.
    const int32_t used = int32_t(std::min<int64_t>(lines, job->iHeight - first));
    if (bpp == 4)
        TreatRGBA(px, size_t(used) * size_t(job->iWidth), job->bInk != 0, mapWhite);

    if (spool) {
        SpoolBandHeader h;
        h.width = job->iWidth;
        h.lines = used;
        h.bytesPerPixel = bpp;
        h.firstLine = int32_t(first);
        return AppendSpoolBand(job->pOutput, h, px) ? 0 : ZT_ERR_BAND_WRITE;
    }

    // Any exception, such as one from job->rgb growing, becomes ZT_ERR_BAND_WRITE rather than
    // leaving through the C interface.
    try {
        const BAND_INFO band = BandInfo(job->iWidth, used);
        if (job->pTransWriter) {
            const uint8_t *rows = AsTransRows(job, px, used, bpp);
            // The trans writer gets the band at its page line, with no gap lines.
            return XVMakeTransFile(job->pTransWriter, rows, &band, static_cast<unsigned long>(first));
        }
        if (first > job->iNextLine) {
            const BAND_INFO gap = BandInfo(job->iWidth, int32_t(first - job->iNextLine));
            const int32_t rc = Feed(job, nullptr, &gap, job->iNextLine, bpp);
            if (rc < 0)
                return rc;
        }
        job->iNextLine = int32_t(first) + used;
        const int32_t rc = Feed(job, px, &band, int32_t(first), bpp);
        // Positive pipeline results become 0.
        return rc < 0 ? rc : 0;
    } catch (...) {
        return ZT_ERR_BAND_WRITE;
    }
}

} // namespace

int32_t ZTProcessImage(PRINTJOB_PARAM *job, ZT_BAND_SIZE size, uint8_t *rgb, int32_t firstLine)
{
    return Band(job, size, rgb, firstLine, 3, false);
}

int32_t ZTProcessImage_RGBA(PRINTJOB_PARAM *job, ZT_BAND_SIZE size, uint8_t *rgba, int32_t firstLine, uint8_t mapWhite)
{
    return Band(job, size, rgba, firstLine, 4, mapWhite != 0);
}
