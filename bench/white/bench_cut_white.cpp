// White choke over a photo-like page: colour over white in blobs, white-only
// and bare areas between, at a typical radius and at the largest one.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "CutWhite.h"
#include "XVLineOrdering.h"

namespace {

// The page is kLines lines of kWidth pixels, filled with a pattern of cells 300 pixels wide and 90
// lines tall.
constexpr int kWidth = 4200;
constexpr int kLines = 256;

// Each cell takes one of three fills from ((x/300)+(y/90))%3. Cell 0 sets planes 4 and 2, cell 1
// sets only plane 4, and cell 2 sets neither. For example, x=650 and y=100 give (2+1)%3 = 0.
_LINE_ORDERING_DATA *MakePage()
{
    _LINE_ORDERING_DATA *l = XVAlloc_N_LineOrderingData(kLines, kWidth, 5, 1);
    std::mt19937 rng(3);
    for (int y = 0; y < kLines; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int cell = ((x / 300) + (y / 90)) % 3;
            l[y].pp16bitData[4][x] = cell == 2 ? 0 : 50000;
            l[y].pp16bitData[2][x] = cell == 0 ? 30000 : 0;
        }
    return l;
}

void Choke(benchmark::State &state, int choke, int nonBleed)
{
    _LINE_ORDERING_DATA *page = MakePage();
    WHITEDATA_TYPE wd;
    std::memset(&wd, 0, sizeof wd);
    wd.bWhite = 1;
    wd.iChokeX = wd.iChokeY = choke;
    wd.iNonBleedLevel1 = wd.iNonBleedLevel2 = nonBleed;
    wd.iWhitenessNonBleed = 30000;
    const int my = choke > nonBleed ? choke : nonBleed;
    for (auto _ : state) {
        // A new CutWhite is made in each iteration, so its creation is timed along with the
        // cutting.
        auto cw = CutWhite::Create(wd, kWidth);
        for (int j = 0; j < kLines + my; ++j) {
            cw->AddLine(j < kLines ? &page[j] : nullptr);
            if (j >= my)
                cw->Cut(&page[j - my]);
        }
    }
    // The items counted are pixels: width times lines for each iteration.
    state.SetItemsProcessed(state.iterations() * kWidth * kLines);
    XVFree_N_LineOrderingData(page, kLines);
}

void BM_ChokeTypical(benchmark::State &s) { Choke(s, 2, 0); }
void BM_ChokeWithNonBleed(benchmark::State &s) { Choke(s, 2, 20); }
void BM_ChokeLargest(benchmark::State &s) { Choke(s, 100, 100); }

} // namespace

BENCHMARK(BM_ChokeTypical)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChokeWithNonBleed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChokeLargest)->Unit(benchmark::kMillisecond);
