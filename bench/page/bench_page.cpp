// The whole pipeline on a full 14 x 16.5 inch garment page (8,400 x 9,924
// pixels of the sample picture, white and colour, default options) and on
// the same page printed colour-only at 600 dpi, on every core and on one:
// megapixels per second, cores, and the memory the pipeline adds to the
// process at its peak (bounded by a few bands, not by the page).
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sched.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "PageRun.h"
#include "ZtSample.h"

namespace {

constexpr int32_t kWidth = 8400, kHeight = 9924;

const std::vector<uint8_t> &Picture()
{
    static const std::vector<uint8_t> px = ztsample::Draw(kWidth, kHeight);
    return px;
}

/* A /proc/self/status figure in MiB (VmRSS, VmHWM). */
double StatusMiB(const char *key)
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.compare(0, std::strlen(key), key) == 0)
            return std::stod(line.substr(std::strlen(key) + 1)) / 1024.0;
    return 0;
}

/* Hands freed memory back and resets the peak to the present size, so that
 * the next page's peak is its own. */
void ResetPeak()
{
    malloc_trim(0);
    if (FILE *f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

void Page(benchmark::State &state, PageKind kind, bool oneCore)
{
    const auto &px = Picture();
    const PageJobRecords rec = PageRecords(kind);
    cpu_set_t saved;
    sched_getaffinity(0, sizeof saved, &saved);
    if (oneCore && !PinToOneCore()) {
        state.SkipWithError("cannot keep the process on one core");
        return;
    }
    ResetPeak();
    const double base = StatusMiB("VmRSS:");
    uint64_t bytes = 0;
    for (auto _ : state) {
        const PageResult r = RunPage(rec, kWidth, kHeight, px, 600);
        if (r.rc != 0) {
            state.SkipWithError(("pipeline failed with code " + std::to_string(r.rc)).c_str());
            break;
        }
        state.SetIterationTime(r.seconds);
        bytes = r.bytes;
    }
    const double peak = StatusMiB("VmHWM:");
    sched_setaffinity(0, sizeof saved, &saved);
    state.counters["MPixel/s"] =
        benchmark::Counter(double(kWidth) * kHeight / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cores"] = oneCore ? 1 : AllowedCores();
    state.counters["pipeline_MiB"] = peak - base;
    state.counters["peak_MiB"] = PeakMiB();
    state.counters["stream_MiB"] = double(bytes) / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK_CAPTURE(Page, garment_14x16_5, PageKind::Garment, false)
    ->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(Page, colour_600dpi, PageKind::Colour600, false)
    ->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(Page, colour_600dpi_one_core, PageKind::Colour600, true)
    ->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();
