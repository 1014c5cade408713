// ZTPrintFile of a 6,000 x 4,000 JPEG stretched over the 14x16.5 platen
// (8,400 x 10,200 pixels) in a direct job, and the same picture only read
// and stretched into the job's bands. Reading and stretching should add no
// more than a quarter to the pipeline's own time (the first figure minus the
// second).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ImageBand.h"
#include "ImageRead.h"
#include "ZTImage.h"
#include "image_writers.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
constexpr int32_t kPageWidth = 8400, kPageLines = 10200, kBand = 600;

// A smooth photograph-like picture: gradients with a little texture.
const std::string &Photo()
{
    static const std::string path = [] {
        std::vector<uint8_t> rows(size_t(kWidth) * kHeight * 3);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                uint8_t *p = &rows[(size_t(y) * kWidth + size_t(x)) * 3];
                p[0] = uint8_t(x * 255 / kWidth);
                p[1] = uint8_t(y * 255 / kHeight);
                p[2] = uint8_t(((x / 40 + y / 40) % 2) * 60 + ((x * 7 + y * 13) & 31));
            }
        const std::string p = std::string(ZT_BENCH_DIR) + "/photo.jpg";
        imagetest::WriteFile(p, imagetest::JpegBytes(kWidth, kHeight, rows));
        return p;
    }();
    return path;
}

void ReadAndStretch(benchmark::State &state)
{
    const std::string &path = Photo();
    std::vector<uint8_t> band(size_t(kPageWidth) * kBand * 4);
    for (auto _ : state) {
        ztapi::RgbaImage img;
        if (!ztapi::ReadImageFile(path.c_str(), img)) {
            state.SkipWithError("picture not read");
            return;
        }
        const ztapi::ImageBand painter(img, 0, 0, kPageWidth, kPageLines, kPageWidth);
        for (int32_t line = 0; line < kPageLines; line += kBand)
            painter.Draw(line, kBand, band.data());
        benchmark::DoNotOptimize(band.data());
    }
}
BENCHMARK(ReadAndStretch)->Unit(benchmark::kMillisecond)->Iterations(2);

void PrintFile(benchmark::State &state)
{
    const std::string &path = Photo();
    _ZTQ510_OPTION o;
    DefaultOption(&o);
    o.byPlatenSize = 7; // 14x16.5
    const std::string out = std::string(ZT_BENCH_DIR) + "/photo.prn";
    std::snprintf(o.szFileName, sizeof o.szFileName, "%s", out.c_str());
    for (auto _ : state) {
        const int32_t r =
            ZTPrintFile("Vantrel ZTQ510", ZT_POINT{0, 0}, ZT_POINT{kPageWidth, kPageLines}, path.c_str(), 0, o);
        if (r != 0) {
            state.SkipWithError(("ZTPrintFile " + std::to_string(r)).c_str());
            return;
        }
    }
    std::remove(out.c_str());
}
BENCHMARK(PrintFile)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
