/*
 * Turns default options into the job's print and output records, then pushes an RGB picture
 * through the image pipeline band by band and times the whole run, from open to close. The
 * pipeline's output goes to Count, which only adds up byte totals in the PageResult it was handed,
 * and each band's return code lands in the same result and stops the loop when nonzero. The
 * remaining helpers query the process: peak resident memory, and the CPU affinity mask, either
 * counted or narrowed to one core.
 */
#include "PageRun.h"

#include <sched.h>
#include <sys/resource.h>

#include <chrono>
#include <cstring>

#include "XVImgProcess.h"
#include "ZTQ510Option.h"

namespace {

int32_t Count(const uint8_t *, int32_t length, void *param, int8_t pad4, int32_t, int8_t flush)
{
    // Flush calls add nothing; otherwise the length is counted, rounded up to a multiple of four
    // when pad4 is set: 10 bytes count 12, 8 count 8.
    if (!flush)
        *static_cast<uint64_t *>(param) += uint64_t(length) + (pad4 ? (4 - length % 4) % 4 : 0);
    return length;
}

} // namespace

PageJobRecords PageRecords(PageKind kind)
{
    _ZTQ510_OPTION opt;
    DefaultOption(&opt);
    // byInk is changed before ZTQ510_ModifyOption so that call works from it; the resolutions are
    // overwritten only after the conversion.
    if (kind == PageKind::Colour600)
        opt.byInk = 0;
    ZTQ510_ModifyOption(&opt);
    PageJobRecords r;
    ZTQ510_OptionToPrintInfo(&r.pi, opt);
    ZTQ510_OptionToOutputInfo(&r.oi, 0, opt);
    if (kind == PageKind::Colour600)
        r.oi.iResolutionH = r.oi.iResolutionV = 0;
    return r;
}

PageResult RunPage(const PageJobRecords &r, int32_t width, int32_t height, const std::vector<uint8_t> &rgb,
                   int32_t bandLines)
{
    PageResult res;
    std::vector<uint8_t> band(size_t(width) * 3 * size_t(bandLines));
    const auto start = std::chrono::steady_clock::now();
    _IMG_PROCESS_PARAM *h = OpenXVImgProcessParam(width, &res.bytes, Count, &res.rc, r.pi, r.oi);
    // Stops at the first nonzero rc; the last band is shorter, e.g. 9,924 lines in bands of 600
    // give 16 full bands and one of 324.
    for (int32_t y = 0; y < height && res.rc == 0; y += bandLines) {
        const int32_t n = std::min(bandLines, height - y);
        BAND_INFO b;
        std::memset(&b, 0, sizeof b);
        b.biSize = 40;
        b.biWidth = width;
        b.biHeight = n;
        b.biPlanes = 1;
        b.biBitCount = 24;
        /* The pipeline may rewrite a band in place; copying it is the caller's cost. */
        std::memcpy(band.data(), rgb.data() + size_t(y) * width * 3, size_t(n) * width * 3);
        res.rc = XVImgProcess(h, band.data(), &b, y, 0, 0);
    }
    // End of page and close run only while rc is still zero.
    if (res.rc == 0)
        res.rc = XVEndPage(h, 0);
    if (res.rc == 0)
        res.rc = CloseXVImgProcessParam(h);
    res.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return res;
}

double PeakMiB()
{
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    // ru_maxrss is in kilobytes on Linux, so dividing by 1024 gives MiB.
    return double(u.ru_maxrss) / 1024.0;
}

int AllowedCores()
{
    cpu_set_t set;
    // Falls back to one core when the mask cannot be read.
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return CPU_COUNT(&set);
}

bool PinToOneCore()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return false;
    // Takes the lowest-numbered allowed CPU; the old mask is not kept here, so a caller that wants
    // it back must save it first.
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) {
            CPU_ZERO(&set);
            CPU_SET(c, &set);
            return sched_setaffinity(0, sizeof set, &set) == 0;
        }
    return false;
}
