/*
 * Submits a job whose options carry the settings and whose document is one single-pixel raster
 * page. RunSettingsJob creates the job, opens the document, lets the raster writer stream through
 * WriteRaster into WriteCurrentDocument on the same default connection, finishes it and, with
 * keep, releases or cancels the held job.
 */
#include "print_operation.h"

#include <cups/cups.h>
#include <cups/raster.h>

#include <cstring>

namespace ztplat {
namespace {

ssize_t WriteRaster(void *, unsigned char *buffer, size_t length)
{
    // The raster stream treats -1 as a failed write; success reports the whole length as taken.
    return WriteCurrentDocument(buffer, length) ? ssize_t(length) : -1;
}

// One white RGB pixel at 600 dpi: the page itself carries nothing.
bool WriteOnePixelPage()
{
    cups_raster_t *r = cupsRasterOpenIO(WriteRaster, nullptr, CUPS_RASTER_WRITE);
    if (!r)
        return false;
    cups_page_header2_t h;
    std::memset(&h, 0, sizeof h);
    // PageSize is in points and the raster is 1 by 1 pixel: 8 bits per colour times 3 colours
    // gives 24 bits per pixel and 3 bytes per line.
    h.HWResolution[0] = h.HWResolution[1] = 600;
    h.PageSize[0] = h.PageSize[1] = 1;
    h.cupsWidth = h.cupsHeight = 1;
    h.cupsBitsPerColor = 8;
    h.cupsBitsPerPixel = 24;
    h.cupsBytesPerLine = 3;
    h.cupsColorOrder = CUPS_ORDER_CHUNKED;
    h.cupsColorSpace = CUPS_CSPACE_RGB;
    h.NumCopies = 1;
    unsigned char pixel[3] = {255, 255, 255};
    bool ok = cupsRasterWriteHeader2(r, &h) && cupsRasterWritePixels(r, pixel, sizeof pixel) == sizeof pixel;
    cupsRasterClose(r);
    return ok;
}

void CancelJob(const std::string &queueId, int job)
{
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queueId.c_str(), job, 0);
}

// Lets a held job print.
bool ReleaseJob(int job)
{
    ipp_t *request = ippNewRequest(IPP_OP_RELEASE_JOB);
    if (!request)
        return false;
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/jobs/%d", job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/jobs/"));
    // Statuses up to IPP_STATUS_OK_CONFLICTING count as released.
    return cupsLastError() <= IPP_STATUS_OK_CONFLICTING;
}

} // namespace

bool WriteCurrentDocument(const void *data, size_t len)
{
    return cupsWriteRequestData(CUPS_HTTP_DEFAULT, static_cast<const char *>(data), len) == HTTP_STATUS_CONTINUE;
}

int RunSettingsJob(const std::string &queueId, const std::string &title, const PrintSettings &settings,
                   const std::function<bool()> &keep)
{
    int n = 0;
    cups_option_t *options = nullptr;
    for (const auto &s : settings)
        n = cupsAddOption(s.first.c_str(), s.second.c_str(), n, &options);
    // Nothing of a job that may yet be taken back prints before it is whole.
    if (keep)
        n = cupsAddOption("job-hold-until", "indefinite", n, &options);
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queueId.c_str(), title.c_str(), n, options);
    cupsFreeOptions(n, options);
    if (job <= 0)
        return 0;
    bool ok = cupsStartDocument(CUPS_HTTP_DEFAULT, queueId.c_str(), job, title.c_str(), "application/vnd.cups-raster",
                                1) == HTTP_STATUS_CONTINUE;
    if (ok) {
        ok = WriteOnePixelPage();
        // The document is finished either way, or the connection would stay
        // in the middle of a request.
        if (cupsFinishDocument(CUPS_HTTP_DEFAULT, queueId.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE)
            ok = false;
    }
    if (ok && keep) {
        bool wanted = false;
        try {
            // An exception from keep counts as a refusal, so the held job is cancelled.
            wanted = keep();
        } catch (...) {
            wanted = false;
        }
        ok = wanted && ReleaseJob(job);
    }
    // Any failure after the job exists cancels it, so no half-made job stays queued.
    if (!ok) {
        CancelJob(queueId, job);
        return 0;
    }
    return job;
}

} // namespace ztplat
