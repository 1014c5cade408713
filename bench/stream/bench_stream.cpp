/* Sets and writes every line of a full 14x16.5 page of halftoned data
 * (8,400 pixels, 9,924 lines, five planes at two bits) into a stream that is
 * only counted, and reports the halftoned bytes handled per second. */
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "XVSendCmd.h"
#include "XVSetNLine.h"

namespace {

constexpr int32_t kWidth = 8400;
constexpr int32_t kLines = 9924;
constexpr int32_t kBytes = kWidth / 4; /* two bits per pixel */
constexpr int32_t kPlanes = 5;
constexpr int32_t kPatterns = 61;      /* distinct lines, cycled over the page */

// Output callback that only adds each length to the uint64_t behind param and reports everything
// as taken.
int32_t Count(const uint8_t *, int32_t length, void *param, int8_t, int32_t, int8_t)
{
    *static_cast<uint64_t *>(param) += uint64_t(length);
    return length;
}

/* Halftone-like lines: blank margins of varying width, a coverage that
 * changes across the line, dots of the three sizes. */
struct Page {
    std::vector<uint8_t> store;
    std::vector<std::vector<uint8_t *>> planes;
    std::vector<_LINE_ORDERING_DATA> lines;

    Page() : store(size_t(kPatterns) * kPlanes * kBytes), planes(kPatterns), lines(kPatterns)
    {
        // Fixed-seed xorshift generator, so the 61 patterns are the same on every run.
        uint32_t x = 2463534242u;
        auto next = [&x]() {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            return x;
        };
        for (int32_t k = 0; k < kPatterns; ++k) {
            for (int32_t p = 0; p < kPlanes; ++p) {
                uint8_t *b = &store[(size_t(k) * kPlanes + p) * kBytes];
                // Margins: data starts after 0 to 399 blank bytes and ends 0 to 399 bytes before
                // the line's end; bytes outside stay zero from the vector's initialisation.
                const int32_t from = int32_t(next() % 400), to = kBytes - int32_t(next() % 400);
                for (int32_t i = from; i < to; ++i) {
                    // Coverage rises across the line, offset per pattern and plane and wrapping at
                    // 256; each of the four 2-bit pixels in a byte gets a dot of 1 to 3 with
                    // chance coverage/256, so byte 1050 of pattern 0, plane 0 has coverage 128,
                    // about half.
                    const uint32_t coverage = uint32_t(i * 256 / kBytes + k * 7 + p * 50) % 256;
                    uint8_t v = 0;
                    for (int px = 0; px < 4; ++px)
                        if ((next() & 255) < coverage)
                            v = uint8_t(v | (1 + next() % 3) << (2 * px));
                    b[i] = v;
                }
                planes[k].push_back(b);
            }
            // planes[k] holds all five pointers by now, so its data pointer stays valid for the
            // line record.
            lines[k] = _LINE_ORDERING_DATA{kPlanes, planes[k].data(), kBytes, 0, 0, 0, nullptr};
        }
    }
};

void BM_SetAndWritePage(benchmark::State &state)
{
    // Built on the first call, before any timed iteration.
    static Page page;
    const auto compression = COMPRESSION_TYPE(state.range(0));
    const LAYER_INFO layers[2] = {{0, 4, -1, 0, 1, 0}, {1, -1, -1, 0, 1, 0}};
    WHITEDATA_TYPE white;
    std::memset(&white, 0, sizeof white);
    uint64_t written = 0;
    for (auto _ : state) {
        _SENDCMD_PARAM *writers[2];
        _SET_NLINE_PARAM *setters[2];
        int32_t rc;
        // Two layers, each with its own writer and setter; the compression command goes out before
        // any line.
        for (int i = 0; i < 2; ++i) {
            writers[i] = OpenXVSendCmd(&written, Count, 0, 0, i, &rc);
            setters[i] = OpenXVSetNLineParam(layers[i], kBytes, XV_BINARIZATION_KQ13V4, compression, 99, white, 0, 0,
                                             writers[i], &rc);
            XVSendCompressionCmd(writers[i], compression);
        }
        // Every page line goes to both layers, cycling through the 61 patterns.
        for (int32_t y = 0; y < kLines; ++y)
            for (auto *s : setters)
                if (XVSet_N_LineData(s, &page.lines[y % kPatterns], 0) != 0)
                    state.SkipWithError("line refused");
        // Each setter is closed before the writer it was given.
        for (int i = 0; i < 2; ++i) {
            XVSendEndGraphicCmd(writers[i]);
            CloseXVSetNLineParam(setters[i]);
            CloseXVSendCmd(writers[i]);
        }
    }
    // Bytes processed count the page once, 9,924 x 5 x 2,100 = 104,202,000 per iteration, though
    // both layers receive every line; written sums over all iterations, hence the division for a
    // per-page figure.
    state.SetBytesProcessed(int64_t(state.iterations()) * kLines * kPlanes * kBytes);
    state.counters["stream_MB_per_page"] = double(written) / double(state.iterations()) / 1e6;
}

} // namespace

BENCHMARK(BM_SetAndWritePage)->Arg(XV_COMPRESSION_OFF)->Arg(XV_COMPRESSION_TIFF)->Arg(XV_COMPRESSION_ZLIB)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
