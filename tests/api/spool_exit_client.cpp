// A host that prints one small page as a spool job and ends at once:
//   spool_exit_client QUEUE close|open
// "close" closes the job first (the exit status is 0 when the close returned
// 0, else 1); "open" ends with the job still open. The spool file's path goes
// to standard output.
#include <cstdio>
#include <cstring>
#include <vector>

#include "PrintJob.h"

namespace {

PRINTJOB_PARAM *openJob = nullptr; // kept where leak checks find it

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    _ZTQ510_OPTION o;
    DefaultOption(&o);
    o.byPlatenSize = 4; // 7x8: 4,200 pixels a line
    o.byInk = 0;
    o.byResolution = 0;
    std::snprintf(o.szJobName, sizeof o.szJobName, "%s", "host-ends.png");
    if (ZTOpenPrinter(&openJob, argv[1], o) != 0)
        return 3;
    std::printf("%s\n", openJob->szSpoolPath);
    std::fflush(stdout);
    std::vector<uint8_t> px(4200 * 2 * 3, 128);
    if (ZTProcessImage(openJob, {4200, 2}, px.data(), 0) != 0)
        return 4;
    if (std::strcmp(argv[2], "open") == 0)
        return 0;
    return ZTClosePrinter(openJob) == 0 ? 0 : 1;
}
