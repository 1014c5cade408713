// The exhaustive display search (16.7 million readings) and the closest
// printable colour (4,913 nodes and 32,768 readings), one call each.
#include <benchmark/benchmark.h>

#include "Tintsheet.h"

static void BM_Lab2RGB(benchmark::State &state)
{
    int r, g, b;
    for (auto _ : state) {
        Lab2RGB(&r, &g, &b, 0, 55.0, 40.0, 20.0);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Lab2RGB)->Unit(benchmark::kMillisecond);

static void BM_CalcConvertedRgbColor(benchmark::State &state)
{
    Calc17GridTable(0, false, 0, true);
    int r, g, b;
    double deltaE;
    bool inGamut;
    for (auto _ : state) {
        CalcConvertedRgbColor(static_cast<int>(state.range(0)), &r, &g, &b, &deltaE, &inGamut, 55.0, 40.0, 20.0);
        benchmark::DoNotOptimize(deltaE);
    }
}
BENCHMARK(BM_CalcConvertedRgbColor)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
