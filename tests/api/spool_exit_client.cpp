// A host that prints one small page as a spool job and ends at once:
//   spool_exit_client QUEUE close|open
//   spool_exit_client QUEUE driver COUNT
// "close" closes the job first (the exit status is 0 when the close returned
// 0, else 1); "open" ends with the job still open. The spool file's path goes
// to standard output. "driver" starts COUNT print operations with
// PrintDriver and ends at once (exit status 0).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "PrintJob.h"

namespace {

PRINTJOB_PARAM *openJob = nullptr; // kept where leak checks find it

_ZTQ510_OPTION SmallPage()
{
    _ZTQ510_OPTION o;
    DefaultOption(&o);
    o.byPlatenSize = 4; // 7x8: 4,200 pixels a line
    o.byInk = 0;
    o.byResolution = 0;
    std::snprintf(o.szJobName, sizeof o.szJobName, "%s", "host-ends.png");
    return o;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[2], "driver") == 0) {
        const int count = std::atoi(argv[3]);
        _ZTQ510_OPTION o = SmallPage();
        ZTQ510_ModifyOption(&o);
        for (int i = 0; i < count; ++i)
            PrintDriver(argv[1], 900000 + i, o);
        return 0;
    }
    if (argc != 3)
        return 2;
    if (ZTOpenPrinter(&openJob, argv[1], SmallPage()) != 0)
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
