#include "FilterInputs.h"

#include <cups/raster.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "FilterMessages.h"
#include "PrintJob.h"
#include "SpoolBandFile.h"
#include "zt_config.h"

namespace ztfilter {

namespace {

constexpr int kBandLines = 600;

// The raster's reads: a read blocked on a pipe that gets no more data ends
// at a cancel (whichever thread the signal reached), as the bands do.
ssize_t ReadRaster(void *ctx, unsigned char *buffer, size_t length)
{
    const int fd = *static_cast<const int *>(ctx);
    for (;;) {
        StopIfCancelled();
        pollfd p = {fd, POLLIN, 0};
        const int ready = poll(&p, 1, 200);
        if (ready == 0 || (ready < 0 && errno == EINTR))
            continue;
        const ssize_t got = read(fd, buffer, length);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        return got;
    }
}

} // namespace

int ProcessFilter(PRINTJOB_PARAM *job, int argc, char **argv)
{
    int fd = 0;
    if (argc == 7) {
        fd = open(argv[6], O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            std::perror("ERROR: Unable to open raster file - ");
            sleep(1);
            return 1;
        }
    }
    auto closeFile = [fd] {
        if (fd != 0)
            close(fd);
    };
    cups_raster_t *ras = cupsRasterOpenIO(ReadRaster, &fd, CUPS_RASTER_READ);
    if (!ras) {
        closeFile();
        return 1;
    }
    cups_page_header2_t h;
    if (!cupsRasterReadHeader2(ras, &h) || h.cupsHeight == 0) {
        cupsRasterClose(ras);
        closeFile();
        return 1;
    }
    // 8-bit RGB lines of the page's width, or no band could be used; checked
    // before the band buffer is sized by the header.
    if (h.cupsWidth != uint32_t(job->iWidth) || h.cupsBitsPerPixel != 24 || h.cupsBytesPerLine != h.cupsWidth * 3) {
        cupsRasterClose(ras);
        closeFile();
        return ZT_ERR_BAND_SIZE;
    }
    std::vector<uint8_t> band(size_t(kBandLines) * h.cupsBytesPerLine);
    int rc = 0;
    bool whole = true;
    for (uint32_t y = 0; y < h.cupsHeight; y += kBandLines) {
        StopIfCancelled();
        const uint32_t lines = std::min<uint32_t>(kBandLines, h.cupsHeight - y);
        if (cupsRasterReadPixels(ras, band.data(), lines * h.cupsBytesPerLine) == 0) {
            rc = 0;
            whole = false;
            break;
        }
        rc = ZTProcessImage(job, {int32_t(h.cupsWidth), int32_t(lines)}, band.data(), int32_t(y));
        if (rc < 0)
            break;
    }
    if (whole && rc >= 0 && cupsRasterReadHeader2(ras, &h))
        ReportMorePages();
    cupsRasterClose(ras);
    closeFile();
    return rc;
}

int ProcessApi(PRINTJOB_PARAM *job, int32_t number, uid_t owner)
{
    char path[512];
    std::snprintf(path, sizeof path, "%s%d%s", ZT_SPOOL_FOLDER, number, ztapi::kSpoolExtension);
    ztapi::SpoolBandReader reader;
    ztapi::SpoolWait wait;
    wait.stop = &cancelled;
    if (!reader.Open(path, owner, wait)) {
        StopIfCancelled();
        ReportSpoolOpen(path, owner);
        return kSpoolOpenFailed;
    }
    ztapi::SpoolBandHeader h;
    std::vector<uint8_t> px;
    int rc = 1;
    for (;;) {
        StopIfCancelled();
        const ztapi::SpoolRead got = reader.Next(&h, &px, job->iWidth, job->iHeight);
        StopIfCancelled();
        if (got == ztapi::SpoolRead::Bad)
            return ZT_ERR_BAND_SIZE;
        if (got != ztapi::SpoolRead::Band)
            break;
        const ZT_BAND_SIZE size = {h.width, h.lines};
        rc = h.bytesPerPixel == 4 ? ZTProcessImage_RGBA(job, size, px.data(), h.firstLine, 0)
                                  : ZTProcessImage(job, size, px.data(), h.firstLine);
        if (rc < 0)
            return rc;
    }
    // The pictures of a spool file are readable by all: they do not linger.
    // Only the file read goes: one put in its place under the same name stays.
    struct stat done, named;
    if (reader.Status(&done) && lstat(path, &named) == 0 && done.st_dev == named.st_dev && done.st_ino == named.st_ino)
        unlink(path);
    reader.Close();
    return rc;
}

} // namespace ztfilter
