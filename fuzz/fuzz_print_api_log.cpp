// Raw printer logs as the log export reads them: records of any length,
// entries chosen by the record, cut logs. Nothing read or written may pass
// the record's buffers; the lines of the three CSV files are made every time.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "LogData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FILE *f = fmemopen(const_cast<uint8_t *>(data), size, "rb");
    if (f == nullptr)
        return 0;
    ztctrl::CLogData log;
    log.openStream(f);
    if (!log.countEdge())
        return 0;
    for (const ztctrl::TJOB &j : log.Jobs())
        if (j.name.size() > 32 || j.platen.size() > 8)
            std::abort();
    for (const ztctrl::TEVENT &e : log.Maintenance())
        if (e.text.size() > ztctrl::kEdgePayload)
            std::abort();
    // Records are at least 16 bytes apart in the file.
    if ((log.Operations().size() + log.Maintenance().size()) > 2 * (size / 16 + 1))
        std::abort();
    if (log.printLines(0, ztctrl::kLogEnd).size() > log.Prints().size() ||
        log.operLines(0, ztctrl::kLogEnd).size() > log.Operations().size() ||
        log.maintLines(0, ztctrl::kLogEnd).size() > log.Maintenance().size())
        std::abort();
    return 0;
}
