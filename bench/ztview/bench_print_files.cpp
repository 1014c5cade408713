/* A full 14x16.5 garment page (8,400 x 9,924 pixels, white and colour)
 * printed once by the pipeline into a print file, then read in one run:
 * a plain copy of its bytes, a copy command by command, the reader's summary
 * (rasters decoded, not summed), the reader with its density planes, the
 * preview of the total layer, and the print-file tool's extraction with its
 * preview PNG written. Bytes per second for each; the reader with its planes
 * should stay within 2x of the plain copy, the extraction with its PNG
 * within 5x. */
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CXvpCmd.h"
#include "CXvpFile.h"
#include "XVImgProcess.h"
#include "ZTQ510Option.h"
#include "ZTQ510PrintInfo.h"
#include "ZTXvpApi.h"
#include "ZtSample.h"

namespace {

// The page file and both outputs live in the bench folder; each run overwrites the copy and the
// PNG.
const std::string kFile = std::string(ZT_BENCH_DIR) + "/garment-14x16.5.xvq5";
const std::string kCopy = std::string(ZT_BENCH_DIR) + "/garment-copy.xvq5";
const std::string kPng = std::string(ZT_BENCH_DIR) + "/garment-preview.png";

struct Output {
    FILE *f = nullptr;
    FILE *temp[4] = {};
    // Stream 0 goes straight to the file. Streams 1 to 3 each collect in their own temporary file
    // until their flush appends it to the file, so those streams come out in the order they are
    // flushed. The return is the length given, without padding, or -1 for another stream or a
    // negative length.
    static int32_t Send(const uint8_t *data, int32_t length, void *param, int8_t pad4, int32_t index, int8_t flush)
    {
        auto *o = static_cast<Output *>(param);
        if (index < 0 || index > 3 || length < 0)
            return -1;
        // A flush of a stream that was never written returns 0 and writes nothing.
        if (flush) {
            FILE *t = o->temp[index];
            if (t == nullptr)
                return 0;
            std::rewind(t);
            std::vector<uint8_t> buf(1 << 20);
            size_t k;
            while ((k = std::fread(buf.data(), 1, buf.size(), t)) > 0)
                std::fwrite(buf.data(), 1, k, o->f);
            std::fclose(t);
            o->temp[index] = nullptr;
            return 0;
        }
        FILE *to = index == 0 ? o->f : (o->temp[index] ? o->temp[index] : (o->temp[index] = std::tmpfile()));
        std::fwrite(data, 1, size_t(length), to);
        static const uint8_t zeros[4] = {};
        // Each write is padded to a multiple of 4: a length of 10 adds 2 zero bytes.
        if (pad4 && length % 4)
            std::fwrite(zeros, 1, size_t(4 - length % 4), to);
        return length;
    }
};

/* The page file, printed once and kept in the build tree. */
bool MakePage()
{
    struct stat st;
    // An existing file that is not empty is kept, so the page is printed once per build tree.
    if (::stat(kFile.c_str(), &st) == 0 && st.st_size > 0)
        return true;
    _ZTQ510_OPTION opt;
    DefaultOption(&opt);
    opt.byPlatenSize = 7; /* 14x16.5 */
    ZTQ510_ModifyOption(&opt);
    PRINT_INFO pi;
    OUTPUT_INFO oi;
    ZTQ510_OptionToPrintInfo(&pi, opt);
    ZTQ510_OptionToOutputInfo(&oi, 1, opt);
    // The 9924 lines go in bands of 600: 16 full bands and a last band of 324 lines.
    const int32_t w = 8400, h = 9924, band = 600;
    Output out;
    // The print is written under a .part name and renamed only on success. A failed print
    // therefore never leaves a partial file that the size check above would take as done.
    const std::string part = kFile + ".part";
    out.f = std::fopen(part.c_str(), "wb");
    if (!out.f)
        return false;
    // rc starts at 1, so no band is drawn unless the open stores 0 in it. Each later step runs
    // only while the previous one returned 0.
    int32_t rc = 1;
    _IMG_PROCESS_PARAM *hp = OpenXVImgProcessParam(w, &out, Output::Send, &rc, pi, oi);
    std::vector<uint8_t> rgb(size_t(w) * band * 3);
    for (int32_t y = 0; y < h && rc == 0; y += band) {
        const int32_t n = std::min(band, h - y);
        ztsample::DrawLines(w, h, y, n, false, rgb.data());
        BAND_INFO b;
        std::memset(&b, 0, sizeof b);
        b.biSize = 40;
        b.biWidth = w;
        b.biHeight = n;
        b.biPlanes = 1;
        b.biBitCount = 24;
        rc = XVImgProcess(hp, rgb.data(), &b, y, 0, 0);
    }
    if (rc == 0)
        rc = XVEndPage(hp, 0);
    if (rc == 0)
        rc = CloseXVImgProcessParam(hp);
    std::fclose(out.f);
    return rc == 0 && std::rename(part.c_str(), kFile.c_str()) == 0;
}

int64_t FileBytes()
{
    struct stat st;
    // A missing file gives 0, which reports 0 bytes per second.
    return ::stat(kFile.c_str(), &st) == 0 ? int64_t(st.st_size) : 0;
}

void PlainCopy(benchmark::State &state)
{
    // The file is copied in chunks of 64 KiB.
    std::vector<uint8_t> buf(65536);
    for (auto _ : state) {
        FILE *in = std::fopen(kFile.c_str(), "rb"), *out = std::fopen(kCopy.c_str(), "wb");
        size_t k;
        while ((k = std::fread(buf.data(), 1, buf.size(), in)) > 0)
            std::fwrite(buf.data(), 1, k, out);
        std::fclose(in);
        std::fclose(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * FileBytes());
}

void CommandCopy(benchmark::State &state)
{
    for (auto _ : state) {
        CXvpCmd in, out;
        in.Open(kFile.c_str(), 0);
        out.Open(kCopy.c_str(), 1);
        int64_t n;
        // Read gives a positive count while commands come, 0 at the end and a negative value on
        // failure. Each command is written as soon as it is read.
        while ((n = in.Read()) > 0)
            out.Write(in);
        if (n < 0)
            state.SkipWithError("the command cutter failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * FileBytes());
}

void Reader(benchmark::State &state, bool planes, bool preview)
{
    for (auto _ : state) {
        CXvpFile f(kFile.c_str());
        f.SetPlanes(planes);
        char msg[CXvpFile::kMessageSize] = {};
        uint32_t bg = 0;
        // On failure LoadData leaves its reason in msg, which becomes the skip message. It also
        // gives the background colour that the preview uses.
        if (f.LoadData(msg, sizeof msg, 0, &bg, false, 0, false, 0) != 0)
            state.SkipWithError(msg);
        // The last layer is the one previewed.
        if (preview && !f.ReShow(int(f.layers().size()) - 1, false, bg))
            state.SkipWithError("no preview");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * FileBytes());
}

void ReaderSummary(benchmark::State &state)
{
    Reader(state, false, false);
}

void ReaderPlanes(benchmark::State &state)
{
    Reader(state, true, false);
}

void ReaderPreview(benchmark::State &state)
{
    Reader(state, true, true);
}

void ExtractPng(benchmark::State &state)
{
    for (auto _ : state) {
        // The path is copied into its own string because the tool takes a writable char path.
        std::string path = kFile;
        EXTRACT_INFO info;
        if (ZTExtractData(&path[0], &info, kPng.c_str(), 0, 0) != 0)
            state.SkipWithError("the extraction failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * FileBytes());
}

// This runs at static initialisation, before any benchmark. A failure is only reported, and the
// benchmarks then run against whatever file is there.
const bool kReady = [] {
    if (!MakePage())
        std::fprintf(stderr, "the garment page could not be printed\n");
    return true;
}();

} // namespace

// Each benchmark runs a fixed 3 iterations because each iteration handles the whole page file.
BENCHMARK(PlainCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CommandCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReaderSummary)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReaderPlanes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReaderPreview)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ExtractPng)->Unit(benchmark::kMillisecond)->Iterations(3);
