// RGB to K, Y, C, M, W lookup on photographic and flat content, one core.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "XVInkLimit.h"
#include "XVCalibration.h"
#include "XVLut.h"

namespace {

constexpr int kWidth = 4800;  // one 8-inch line at 600 dpi

// A smooth separation-like table built from planes.
XV_LUT_HANDLE MakeTable(bool five)
{
    // One 4,913-entry plane per output channel, 17 x 17 x 17 nodes; pp holds raw pointers into p,
    // so it is only valid while p lives, which covers the open call below.
    std::vector<uint16_t> p[5];
    uint16_t *pp[5];
    for (int c = 0; c < 5; ++c) {
        p[c].resize(4913);
        pp[c] = p[c].data();
    }
    for (int i = 0; i < 17; ++i)
        for (int j = 0; j < 17; ++j)
            for (int k = 0; k < 17; ++k) {
                // Node index with i slowest and k fastest: i=1, j=2, k=3 gives (17 + 2) * 17 + 3 =
                // 326.
                int n = (i * 17 + j) * 17 + k;
                // Sixteen steps per axis, inverted so that node 0 gives 1 and node 16 gives 0.
                double c = 1 - i / 16.0, m = 1 - j / 16.0, y = 1 - k / 16.0;
                double g = std::min({c, m, y});
                // Plane 0 grows with the square of the smallest of c, m and y, while plane 4 falls
                // from 4080 to 1224 as that square grows; c=1, m=0.5, y=0 gives g=0 and planes 0,
                // 0, 4080, 2040, 4080.
                p[0][n] = uint16_t(4080 * g * g);
                p[1][n] = uint16_t(4080 * y);
                p[2][n] = uint16_t(4080 * c);
                p[3][n] = uint16_t(4080 * m);
                p[4][n] = uint16_t(4080 * (1 - 0.7 * g * g));
            }
    int err;
    // The same five planes are passed whether five is set or not.
    return OpenXVLutParam_RGB8toCMYK16(pp, five, &err);
}

// Photographic: smooth gradients with sensor noise, hardly any repeats.
std::vector<uint8_t> Photo()
{
    // Fixed seed, so every run and every benchmark sees the same line.
    std::mt19937 rng(1);
    std::vector<uint8_t> rgb(3 * kWidth);
    for (int x = 0; x < kWidth; ++x)
        for (int c = 0; c < 3; ++c) {
            // Each channel has its own frequency (0.002, 0.003, 0.004 radians per pixel) and
            // phase, plus noise of -4 to 4, so values stay within 24 to 232 and the clamp is only
            // a guard.
            double v = 128 + 100 * std::sin(x * (0.002 + 0.001 * c) + c) + int(rng() % 9) - 4;
            rgb[3 * x + c] = uint8_t(std::min(255.0, std::max(0.0, v)));
        }
    return rgb;
}

// Flat art: a few colours in long runs.
std::vector<uint8_t> Flat()
{
    // Runs of 300 pixels cycle through the five colours: 4,800 pixels give 16 runs, so white gets
    // four and the others three; x=1234 falls in run 4, {250, 210, 0}.
    const uint8_t colours[][3] = {{255, 255, 255}, {200, 30, 40}, {20, 60, 180}, {0, 0, 0}, {250, 210, 0}};
    std::vector<uint8_t> rgb(3 * kWidth);
    for (int x = 0; x < kWidth; ++x)
        for (int c = 0; c < 3; ++c)
            rgb[3 * x + c] = colours[(x / 300) % 5][c];
    return rgb;
}

// Output planes for one line; ptr holds each plane's data pointer for calls that take uint16_t**,
// so a copied Line would keep pointers into the source's vectors.
struct Line {
    std::vector<uint16_t> p[5];
    uint16_t *ptr[5];
    Line()
    {
        for (int c = 0; c < 5; ++c) {
            p[c].assign(kWidth, 0);
            ptr[c] = p[c].data();
        }
    }
};

// Builds the table and the content once, outside the timed loop, then looks up the same line each
// iteration; rc and the buffers are marked so the calls cannot be dropped.
void Lookup(benchmark::State &state, std::vector<uint8_t> (*content)(), bool five)
{
    XV_LUT_HANDLE lut = MakeTable(five);
    auto rgb = content();
    Line line;
    for (auto _ : state) {
        int rc = five ? XVLutRGB8toCMYKW16(lut, rgb.data(), line.ptr, kWidth, 0)
                      : XVLutRGB8toCMYK16(lut, rgb.data(), line.ptr, kWidth, 0);
        benchmark::DoNotOptimize(rc);
        benchmark::ClobberMemory();
    }
    // Items are pixels, 4,800 per iteration, so Mpix/s is iterations x 4,800 / 1e6 over elapsed
    // time: 10,000 iterations in 2 s give 24.
    state.SetItemsProcessed(state.iterations() * kWidth);
    state.counters["Mpix/s"] =
        benchmark::Counter(double(state.iterations()) * kWidth / 1e6, benchmark::Counter::kIsRate);
    CloseXVLutParam(lut);
}

void BM_LookupKYCMW_Photo(benchmark::State &s) { Lookup(s, Photo, true); }
void BM_LookupKYCMW_Flat(benchmark::State &s) { Lookup(s, Flat, true); }
void BM_LookupKYCM_Photo(benchmark::State &s) { Lookup(s, Photo, false); }

// Calibration and ink limit of a looked-up photographic line.
void BM_CalibrateAndLimit_Photo(benchmark::State &state)
{
    XV_LUT_HANDLE lut = MakeTable(true);
    auto rgb = Photo();
    Line line;
    // The lookup runs once here, so the timed loop measures only calibration and ink limit.
    XVLutRGB8toCMYKW16(lut, rgb.data(), line.ptr, kWidth, 0);
    Line work;
    uint16_t curves[9][256];
    // Nine 256-entry curves scaling i by 256: the first four keep full scale (255 gives 65280),
    // curves 4 to 8 scale by 0.6, 0.7, 0.8, 0.9 and 1.0, so curve 5 maps 200 to 35840.
    for (int c = 0; c < 9; ++c)
        for (int i = 0; i < 256; ++i)
            curves[c][i] = uint16_t(i * 256 * (c < 4 ? 1.0 : 0.6 + 0.1 * (c - 4)));
    XV_CALIBRATION_HANDLE cal = XVCalibrationFromCurves(curves, 1, 20, 0, 0, 0, 1);
    int err;
    XV_INKLIMIT_HANDLE lim = OpenXVINKLimitParam(220, &err, 1, 1.2f);
    for (auto _ : state) {
        // Both calls below work on work.ptr, so each pass first restores the looked-up values and
        // every iteration starts from the same input; the copy is part of the timed figure.
        for (int c = 0; c < 5; ++c)
            std::copy(line.p[c].begin(), line.p[c].end(), work.p[c].begin());
        XVCalibration12_16_W(cal, work.ptr, kWidth, 0);
        XVINKLimit16(lim, work.ptr, kWidth);
        benchmark::ClobberMemory();
    }
    state.counters["Mpix/s"] =
        benchmark::Counter(double(state.iterations()) * kWidth / 1e6, benchmark::Counter::kIsRate);
    // Handles close in reverse order of opening.
    CloseXVINKLimitParam(lim);
    CloseXVCalibration12Param(cal);
    CloseXVLutParam(lut);
}

}  // namespace

// KYCM is registered only for photographic content.
BENCHMARK(BM_LookupKYCMW_Photo);
BENCHMARK(BM_LookupKYCMW_Flat);
BENCHMARK(BM_LookupKYCM_Photo);
BENCHMARK(BM_CalibrateAndLimit_Photo);
