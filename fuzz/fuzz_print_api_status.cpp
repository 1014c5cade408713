// Status records and ink-version replies of any size and content through the
// CSV item tables of the status export: a row beyond the record stops the
// file (-2), never a read past it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Control.h"
#include "StatusItems.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A copy of exactly the input's size, so a read past it is seen.
    const std::vector<uint8_t> record(data, data + size);
    const ztctrl::_TITEM_ *tables[] = {ztctrl::itemStatus, ztctrl::itemOption, ztctrl::itemMaint,
                                       ztctrl::itemMainteInkVer};
    for (const ztctrl::_TITEM_ *t : tables) {
        std::string text;
        const int r = ztctrl::CsvLines(record.data(), record.size(), t, text);
        if (r != 0 && r != -2)
            std::abort();
    }
    std::vector<uint8_t> ink;
    ztctrl::AnalyzeInkVersion(ink, record.data(), record.size());
    if (ink.size() != 10)
        std::abort();
    return 0;
}
