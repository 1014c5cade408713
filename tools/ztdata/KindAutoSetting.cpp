// Auto-setting records ".xva": 160 bytes, format 5, the ink limits and the
// black factors of the ink-volume settings.
#include "ZtData.h"

namespace ztdata {
namespace {

struct AutoFile {
    const char *name;
    int32_t limit;  // percent at full ink volume
};

const AutoFile kAutos[] = {
    {"ZTQ510.xva", 250},
    {"ZTQ510_HR.xva", 230},
    {"ZTQ510_HR_WCMYK.xva", 240},
    {"ZTQ510_HR_W.xva", 220},
};

// Lower volumes let black count for less against the limit.
const float kBlackFactors[10] = {1.0f, 1.0f, 1.05f, 1.1f, 1.15f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f};

Bytes MakeAuto(const AutoFile &a)
{
    Bytes b(160, 0);
    const char magic[] = "Xevron AutoSetting File";
    static_assert(sizeof magic == 24, "magic fills 24 bytes with its NUL");
    for (size_t i = 0; i < sizeof magic; ++i)
        b[i] = uint8_t(magic[i]);
    PutI32At(b, 32, 5);
    PutI32At(b, 108, a.limit);
    PutI32At(b, 112, 200);
    PutF32At(b, 116, 1.0f);
    for (int i = 0; i < 10; ++i)
        PutF32At(b, 120 + 4 * i, kBlackFactors[i]);
    return b;
}

bool WriteAutos(const Output &out)
{
    bool ok = true;
    for (const auto &a : kAutos)
        ok = out.Write(a.name, MakeAuto(a)) && ok;
    return ok;
}

}  // namespace

ZTDATA_KIND("auto setting (.xva)", WriteAutos);

}  // namespace ztdata
