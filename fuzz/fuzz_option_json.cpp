// Job option texts from hosts: parse, validate, write back, check and adjust.
#include <cstdint>
#include <string>

#include "ZTQ510Option.h"
#include "ZTQ510PrintInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    _ZTQ510_OPTION opt;
    ParseOptionA(&opt, text.c_str());
    ValidateOptionA(text.c_str());
    // The buffer's own size is passed with sizeof, so the writer's bound and the array always
    // agree.
    char json[4096];
    MakeJsonOptionA(json, sizeof json, opt);
    ZTQ510_GetWhiteness(opt);
    ZTQ510_GetPrintTime(opt);
    // ModifyOption and the print info conversion run only when CheckOption with first argument 0
    // returns 0.
    if (ZTQ510_CheckOption(0, opt) == 0) {
        ZTQ510_ModifyOption(&opt);
        PRINT_INFO pi;
        ZTQ510_OptionToPrintInfo(&pi, opt);
    }
    return 0;
}
