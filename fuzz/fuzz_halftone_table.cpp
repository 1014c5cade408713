// Halftone tables (".xvbh"): the per-plane thresholds and errors and the
// modulation line, then a few lines halftoned with them by every writer.
// The blue-noise matrices are made once; each input gets fresh error lines
// and the modulated thresholds of its table, as an open with it would.
#include <cstdint>
#include <cstring>

#include "Errdiff_KQ13.h"
#include "Errdiff_KQ13Internal.h"
#include "FuzzFile.h"

namespace {

constexpr int kWidth = 24;
constexpr int kMatrix = 256 * 256;

using Writer = void (*)(void *, uint16_t **, uint8_t **, int32_t);

void Lines(_DEVDATA *d, Writer write)
{
    static uint16_t in[5][kWidth];
    static uint8_t out[5][2 * kWidth];
    uint16_t *src[5];
    uint8_t *dst[5];
    for (int p = 0; p < 5; ++p) {
        for (int x = 0; x < kWidth; ++x)
            in[p][x] = uint16_t((x * 2777 + p * 13001) % 65281);
        src[p] = in[p];
        dst[p] = out[p];
    }
    for (int line = 0; line < 3; ++line)
        write(d, src, dst, kWidth);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static _DEVDATA *pristine[2] = {OpenErrdiff_KQ13(0x300, 0, nullptr, 0, kWidth, nullptr),
                                    OpenErrdiff_KQ13(0x300, 0, nullptr, 1, kWidth, nullptr)};
    static int16_t errline[KQ13_RECORDS][3 * 2 * kWidth + 12];
    static int16_t t4[KQ13_RECORDS][kMatrix];
    FuzzFile file(data, size);
    const int hr = size & 1;
    _DEVDATA d = *pristine[hr];
    for (int r = 0; r < KQ13_RECORDS; ++r) {
        std::memcpy(errline[r], pristine[hr]->errline[r], (3 * size_t(d.outWidth) + 12) * sizeof(int16_t));
        d.errline[r] = errline[r];
        d.rec[r].t4 = t4[r];
    }
    if (!readhalftone(&d, file.path()))
        return 0;
    // The modulated thresholds depend on the modulation line alone: made
    // again only when it differs from the last input's.
    static _KQ13MODULATION last;
    static bool made = false;
    if (!made || std::memcmp(&last, &d.mod, sizeof last) != 0) {
        KQ13PrepareThresholds(&d);
        last = d.mod;
        made = true;
    }
    const Writer writers[] = {WriteErrdiff_From_KQ13v2_InFF00_CMYKW, WriteErrdiff_From_KQ13v4_InFF00_CMYKW,
                              WriteErrdiff_From_KQ13v4v2_InFF00_CMYKW};
    for (Writer w : writers) {
        ResetErrdiff_KQ13v4(&d);
        Lines(&d, w);
    }
    return 0;
}
