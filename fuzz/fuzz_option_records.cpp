// Option records handed over as they stand by programs that load the driver
// library (the ZTQ510's and those of its five sibling models): any bytes in
// any field, texts without their end included. The first input byte picks
// the model; the record is the following bytes, zero-filled.
#include <cstdint>
#include <cstring>

#include "N4QZOption.h"
#include "ZTQ510Option.h"
#include "ZTQ510PrintInfo.h"
#include "ZTQ8HVOption.h"
#include "ZTQ8Option.h"
#include "ZTQ950HMOption.h"
#include "ZTQluxOption.h"

namespace {

// The whole struct is zeroed first, then at most sizeof(O) bytes are copied, so 3 input bytes into
// a 100-byte record leave the other 97 bytes zero, and a longer input is cut at the record's size.
template <typename O>
O Record(const uint8_t *data, size_t size)
{
    O o;
    std::memset(&o, 0, sizeof o);
    std::memcpy(&o, data, size < sizeof o ? size : sizeof o);
    return o;
}

// Defines one NAME_All runner per model that feeds a single record to that model's checks, getters
// and both conversions, then checks it again after ModifyOption; the macro is undefined after its
// six uses.
#define ZT_FUZZ_MODEL(NAME)                                                   \
    void NAME##_All(const uint8_t *data, size_t size)                         \
    {                                                                         \
        _##NAME##_OPTION o = Record<_##NAME##_OPTION>(data, size);            \
        NAME##_CheckOption(0, o);                                             \
        NAME##_CheckOption(1, o);                                             \
        NAME##_GetWhiteness(o);                                               \
        NAME##_GetPrintTime(o);                                               \
        NAME##_GetPrintTimeDisp(o);                                           \
        PRINT_INFO pi;                                                        \
        OUTPUT_INFO oi;                                                       \
        NAME##_OptionToPrintInfo(&pi, o);                                     \
        NAME##_OptionToOutputInfo(&oi, 0, o);                                 \
        NAME##_OptionToOutputInfo(&oi, 1, o);                                 \
        NAME##_ModifyOption(&o);                                              \
        NAME##_CheckOption(0, o);                                             \
    }
ZT_FUZZ_MODEL(ZTQ510)
ZT_FUZZ_MODEL(ZTQ8)
ZT_FUZZ_MODEL(ZTQ8HV)
ZT_FUZZ_MODEL(ZTQ950HM)
ZT_FUZZ_MODEL(ZTQlux)
ZT_FUZZ_MODEL(N4QZ)
#undef ZT_FUZZ_MODEL

void ZTQ510_Json(const uint8_t *data, size_t size)
{
    // The record is written as JSON and that text is parsed into a fresh record, so the writer
    // meets raw bytes it never parsed itself.
    _ZTQ510_OPTION o = Record<_ZTQ510_OPTION>(data, size);
    char json[4096];
    MakeJsonOptionA(json, sizeof json, o);
    _ZTQ510_OPTION back;
    ParseOptionA(&back, json);
}

// Seven runners: the six model runners and the JSON round trip.
void (*const kModels[])(const uint8_t *, size_t) = {ZTQ510_All, ZTQ8_All,  ZTQ8HV_All, ZTQ950HM_All,
                                                    ZTQlux_All, N4QZ_All, ZTQ510_Json};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // An empty input has no selector byte, so it returns before data[0] is read; a one-byte input
    // gives an all-zero record.
    if (size == 0)
        return 0;
    // The first byte modulo 7 picks the runner, so byte 13 picks index 6, ZTQ510_Json, and the
    // rest of the input becomes the record.
    kModels[data[0] % (sizeof kModels / sizeof kModels[0])](data + 1, size - 1);
    return 0;
}
