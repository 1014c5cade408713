#include "FilterInputs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "FilterMessages.h"
#include "PrintJob.h"
#include "SpoolBandFile.h"
#include "zt_config.h"

namespace ztfilter {

namespace {

// A band failure is told to CUPS, unless it is a cancel's.
int BandFailed(int rc)
{
    StopIfCancelled();
    ReportBand(rc, true);
    return rc;
}

} // namespace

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
            return BandFailed(ZT_ERR_BAND_SIZE);
        if (got != ztapi::SpoolRead::Band)
            break;
        const ZT_BAND_SIZE size = {h.width, h.lines};
        rc = h.bytesPerPixel == 4 ? ZTProcessImage_RGBA(job, size, px.data(), h.firstLine, 0)
                                  : ZTProcessImage(job, size, px.data(), h.firstLine);
        if (rc < 0)
            return BandFailed(rc);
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
