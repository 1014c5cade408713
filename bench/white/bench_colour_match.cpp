// The whole colour-match stage per line (lookup, transparent colour,
// calibration, white volume, white scaling, ink limit) on the build's driver
// folder, for photographic and for flat content.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "XVDataFile.h"
#include "XVLineOrdering.h"
#include "XVRGB8toCMYK16.h"

namespace {

constexpr int kWidth = 4200;
// Sixty-four lines per timed pass; both contents are built before Stage is called, outside timing.
constexpr int kLines = 64;

std::vector<uint8_t> Photo()
{
    std::vector<uint8_t> v(static_cast<size_t>(kWidth) * kLines * 3);
    uint32_t seed = 1;
    for (int y = 0; y < kLines; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Fixed-seed linear congruential generator whose top bits add per-channel noise of
            // 0..7, 0..3 and 0..15.
            seed = seed * 1664525u + 1013904223u;
            // Slow waves across the line, period about 1,885 pixels, shifted from row to row
            // through s.
            const double t = x / 300.0, s = y / 20.0;
            uint8_t *p = &v[(static_cast<size_t>(y) * kWidth + x) * 3];
            p[0] = static_cast<uint8_t>(127 + 120 * std::sin(t) + (seed >> 29));
            p[1] = static_cast<uint8_t>(127 + 120 * std::cos(t + s) + (seed >> 30));
            p[2] = static_cast<uint8_t>(127 + 120 * std::sin(2 * t - s) + (seed >> 28));
        }
    return v;
}

std::vector<uint8_t> Flat()
{
    static const uint8_t colours[][3] = {{255, 255, 255}, {200, 30, 40}, {20, 90, 200}, {0, 0, 0}, {250, 220, 0}};
    std::vector<uint8_t> v(static_cast<size_t>(kWidth) * kLines * 3);
    for (int y = 0; y < kLines; ++y)
        for (int x = 0; x < kWidth; ++x)
            std::memcpy(&v[(static_cast<size_t>(y) * kWidth + x) * 3], colours[(x / 700 + y / 16) % 5], 3);
    return v;
}

void Stage(benchmark::State &state, const std::vector<uint8_t> &page)
{
    // Output record set field by field from zero; the calibration and profile paths come from the
    // driver folder.
    OUTPUT_INFO oi;
    std::memset(&oi, 0, sizeof oi);
    oi.bWhite = 1;
    oi.iColorLayout = 2;
    oi.iMaskValue = 20;
    oi.iWhiteCeiling = 65280;
    oi.iWhiteFloor = 2000;
    oi.iWhitePassTotal = 2;
    oi.iHighlight = 5;
    oi.iWhiteness = 8;
    oi.iWhiteCapacity = 10;
    oi.iTolerance = 1;
    oi.iInkLimit = 250;
    oi.fInkLimitFactor = 1.2f;
    XVGetDriverFilePath(oi.cCalFilePath, sizeof oi.cCalFilePath, "ZTQ510R_WCMYK.xvc");
    XVGetDriverFilePath(oi.cProfileFilePath, sizeof oi.cProfileFilePath, "ZTQ510R_WCMYK.xvl");
    PRINT_INFO pi;
    std::memset(&pi, 0, sizeof pi);
    pi.iInk = 2;
    int32_t e1 = 0, e2 = 0;
    _RGB8TOCMYK16_PARAM *cv = OpenXV_RGB8toCMYK16Param(oi, pi, &e1);
    _COLOR_MATCH_PARAM *cm = OpenXVColorMatchParam(oi, pi, kWidth, 0, &e2, 0, nullptr);
    // Either open reporting an error skips the benchmark.
    if (e1 || e2) {
        state.SkipWithError("driver folder data missing");
        return;
    }
    // One line buffer of five planes, allocated once and reused for every row.
    _LINE_ORDERING_DATA *line = XVAlloc_N_LineOrderingData(1, kWidth, 5, 1);
    for (auto _ : state)
        for (int y = 0; y < kLines; ++y) {
            const uint8_t *rgb = &page[static_cast<size_t>(y) * kWidth * 3];
            // Each row goes to the transparent-colour step before the conversion that takes cm.
            XVSetRGBData_ForTransColor(cm, rgb, 0);
            XV_RGB8toCMYK16(cv, rgb, nullptr, kWidth, line, 0, y, 0, cm, 0);
            // Reading a sample of plane 4 keeps the conversion from being dropped.
            benchmark::DoNotOptimize(line->pp16bitData[4][0]);
        }
    // Items are pixels: 4,200 x 64 = 268,800 per iteration.
    state.SetItemsProcessed(state.iterations() * kWidth * kLines);
    XVFree_N_LineOrderingData(line, 1);
    CloseXVColorMatchParam(cm);
    CloseXV_RGB8toCMYK16Param(cv);
}

// Content is built anew for each benchmark and passed by reference.
void BM_ColourMatchPhoto(benchmark::State &s) { Stage(s, Photo()); }
void BM_ColourMatchFlat(benchmark::State &s) { Stage(s, Flat()); }

} // namespace

BENCHMARK(BM_ColourMatchPhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourMatchFlat)->Unit(benchmark::kMillisecond);
