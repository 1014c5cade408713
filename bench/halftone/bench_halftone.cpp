// Halftoning speed per method, counted in plane-pixels (one input sample of
// one plane) per second on one core. Lines are a smooth ramp with noise,
// like a colour-converted photograph; no allocation happens inside the loop.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Case_KQ13v4.h"
#include "Errdiff_KQ13.h"
#include "Errdiff_KQ13Internal.h"
#include "Errdiff_Norvalis.h"
#include "Errdiff_Variable.h"
#include "XVDither.h"

namespace {

constexpr int kWidth = 8400;  // a 14-inch line at 600 dpi
constexpr int kLines = 16;

// Input is five 16-bit planes per line for 16 lines; output is eight byte planes of bytesPerPlane
// bytes, reused by every line.
struct Band {
    std::vector<std::vector<uint16_t>> src;
    std::vector<std::vector<uint8_t>> dst;
    std::vector<uint16_t *> s[kLines];
    std::vector<uint8_t *> d;
    explicit Band(int bytesPerPlane)
    {
        // A fixed-seed linear congruential generator makes the band identical on every run.
        uint32_t seed = 1;
        for (int line = 0; line < kLines; ++line)
            for (int p = 0; p < 5; ++p) {
                std::vector<uint16_t> v(kWidth);
                for (int x = 0; x < kWidth; ++x) {
                    seed = seed * 1103515245u + 12345u;
                    // The ramp runs 0 to 65280 across the line, reversed on planes 1 and 3, and
                    // x=4200 gives 32640; noise of -1024 to 1023 comes from bits 16 to 26 of the
                    // seed, and the sum is clamped to 0..65280.
                    int ramp = int((int64_t(x) * 65280) / kWidth);
                    int noise = int((seed >> 16) & 2047) - 1024;
                    v[x] = uint16_t(std::min(65280, std::max(0, (p % 2 ? 65280 - ramp : ramp) + noise)));
                }
                src.push_back(std::move(v));
            }
        // Pointers are taken only after src is complete; s[line] lists src[line*5] to
        // src[line*5+4] in plane order.
        for (int line = 0; line < kLines; ++line)
            for (int p = 0; p < 5; ++p)
                s[line].push_back(src[line * 5 + p].data());
        for (int p = 0; p < 8; ++p)
            dst.emplace_back(bytesPerPlane);
        for (auto &p : dst)
            d.push_back(p.data());
    }
};

using Writer = void (*)(void *, uint16_t **, uint8_t **, int32_t);

// Writes one source line per iteration, cycling through the 16 so each call sees new input; planes
// only scales the reported count, e.g. 8,400 x 4 = 33,600 plane-pixels per iteration for a
// four-plane writer.
void Run(benchmark::State &state, void *handle, Writer write, int planes, int bytesPerPlane)
{
    Band band(bytesPerPlane);
    int line = 0;
    for (auto _ : state) {
        write(handle, band.s[line].data(), band.d.data(), kWidth);
        line = (line + 1) % kLines;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * planes);
}

void BM_OrderedDither(benchmark::State &state)
{
    // range(0) goes into the RESOLUTION's first field, registered with 0 and 3.
    XV_DITHER_PARAM *d = OpenXVDitherParam(RESOLUTION{int32_t(state.range(0)), 0});
    Band band(kWidth / 4 + 1);
    int line = 0;
    for (auto _ : state) {
        // The line number passed keeps rising while the source cycles through 16 lines; every call
        // covers five planes.
        XVDither16(d, band.s[line % kLines].data(), band.d.data(), kWidth, line, 0, 5);
        ++line;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * 5);
    CloseXVDitherParam(d);
}
BENCHMARK(BM_OrderedDither)->Arg(0)->Arg(3);

void BM_Variable(benchmark::State &state)
{
    // For each error-diffusion method, range(0) is the last opening argument, run with 0 and 1;
    // outputs here get kWidth/4+1 = 2,101 bytes per plane.
    void *h = OpenErrdiff_Variable(kWidth, 5, 0, nullptr, uint8_t(state.range(0)));
    Run(state, h, WriteErrdiff_From2_Variable_InFF00_CMYK, 4, kWidth / 4 + 1);
    CloseErrdiff_Variable(h);
}
BENCHMARK(BM_Variable)->Arg(0)->Arg(1);

void BM_Norvalis(benchmark::State &state)
{
    void *h = OpenErrdiff_Norvalis(kWidth, 5, 0, nullptr, uint8_t(state.range(0)));
    Run(state, h, WriteErrdiff_From2_Norvalis_InFF00_CMYK, 4, kWidth / 4 + 1);
    CloseErrdiff_Norvalis(h);
}
BENCHMARK(BM_Norvalis)->Arg(0)->Arg(1);

void BM_KQ13v2(benchmark::State &state)
{
    // Opened through OpenErrdiff_KQ13 and closed through CloseErrdiff_KQ13v2; this writer is
    // counted as five planes.
    void *h = OpenErrdiff_KQ13(0x300, 0, nullptr, uint8_t(state.range(0)), kWidth, nullptr);
    Run(state, h, WriteErrdiff_From_KQ13v2_InFF00_CMYKW, 5, kWidth / 4 + 1);
    CloseErrdiff_KQ13v2(h);
}
BENCHMARK(BM_KQ13v2)->Arg(0)->Arg(1);

void BM_KQ13v4(benchmark::State &state)
{
    // The built-in four-level entry, so that no driver folder is needed.
    _DEVDATA *h = OpenErrdiff_KQ13(0x300, 0, nullptr, uint8_t(state.range(0)), kWidth, nullptr);
    // Halftone choice and threshold preparation happen before Run, outside the timed loop; this
    // writer gets kWidth/2+1 = 4,201 bytes per plane.
    sethalftone(h, 0x4500);
    KQ13PrepareThresholds(h);
    Run(state, h, WriteErrdiff_From_KQ13v4_InFF00_CMYKW, 5, kWidth / 2 + 1);
    CloseErrdiff_KQ13v4(h);
}
BENCHMARK(BM_KQ13v4)->Arg(0)->Arg(1);

void BM_CaseKQ13v4(benchmark::State &state)
{
    // The handle is opened inline and handed straight to Run; four planes counted, 4,201 bytes
    // each.
    Run(state, OpenCase_KQ13v4(uint8_t(state.range(0))), WriteCase_KQ13v4_CMYK, 4, kWidth / 2 + 1);
}
BENCHMARK(BM_CaseKQ13v4)->Arg(0)->Arg(1);

}  // namespace
