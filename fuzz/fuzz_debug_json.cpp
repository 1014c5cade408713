// Debug override texts applied to the pipeline's job records.
#include <cstdint>
#include <string>

#include "ZTQ510Option.h"
#include "ZTQ510PrintInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    PRINT_INFO pi{};
    OUTPUT_INFO oi{};
    oi.iOutputKind = 1;
    ParseDebugToInfoA(text.c_str(), &pi, &oi);
    return 0;
}
