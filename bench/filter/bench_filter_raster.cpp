// The filter's raster input, opened and fed into a direct job on a standard
// output that goes nowhere, as the filter runs it, on the default 14x16.5
// platen (8,400 x 9,924 pixels):
// - PlatenPage: a white page of the platen's size, the ordinary job;
// - TallerThanTheBound: a white page of the platen's width and 2^31 lines
//   (16 MiB of compressed raster): the platen's page, then the platen's
//   height again read past, and no more;
// - FarTooWide: a page of 2^28 pixels across, refused at its header.
// The first two should take about the same time; the refusal next to none
// (a sanitizer build shows libcups's own buffer of the header's line, which
// it allocates as it reads the header).
#include <benchmark/benchmark.h>
#include <cups/raster.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FilterRaster.h"
#include "ZTPrint.h"
#include "hand_raster.h"

namespace {

// A white page: each line record stands for up to 256 lines cleared to the
// end of the line, so a few bytes claim the whole page.
std::string WhitePage(const char *name, uint32_t width, uint32_t height)
{
    const std::string path = std::string(ZT_BENCH_DIR) + "/" + name;
    HandRaster().Write(path, {RgbHeader(width, height)});
    return path;
}

// Points a descriptor at /dev/null while it lives: the job's standard output,
// and standard error with the refusal's reason.
class ToNothing {
public:
    explicit ToNothing(int fd) : fd_(fd), saved_(dup(fd))
    {
        std::fflush(nullptr);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        dup2(null, fd_);
        close(null);
    }
    ~ToNothing()
    {
        std::fflush(nullptr);
        dup2(saved_, fd_);
        close(saved_);
    }
    ToNothing(const ToNothing &) = delete;
    ToNothing &operator=(const ToNothing &) = delete;

private:
    int fd_, saved_;
};

_ZTQ510_OPTION Options()
{
    _ZTQ510_OPTION opt;
    DefaultOption(&opt);
    return opt;
}

// One filter run's raster input: the page opened, fed into the job, the
// job closed; the error if any.
const char *RunPage(const std::string &path, const _ZTQ510_OPTION &opt, int expectOpen)
{
    char *argv[] = {const_cast<char *>("ZT510"),     const_cast<char *>("1"), const_cast<char *>("root"),
                    const_cast<char *>("page"),      const_cast<char *>("1"), const_cast<char *>(""),
                    const_cast<char *>(path.c_str())};
    ztfilter::RasterInput page;
    const int opened = page.Open(7, argv, ztfilter::PlatenOf(opt));
    if (opened != expectOpen)
        return "the raster opened otherwise than expected";
    if (opened != 0)
        return nullptr;
    PRINTJOB_PARAM *job = nullptr;
    if (ZTOpenPrinterFile(&job, stdout, opt) < 0)
        return "the job did not open (driver data?)";
    const int fed = page.Feed(job);
    const int closed = ZTClosePrinter(job);
    return fed != 0 || closed < 0 ? "the page did not print" : nullptr;
}

void Run(benchmark::State &state, const std::string &path, int expectOpen)
{
    const _ZTQ510_OPTION opt = Options();
    const char *error = nullptr;
    {
        ToNothing out(1), err(2);
        for (auto _ : state)
            if ((error = RunPage(path, opt, expectOpen)))
                break;
    }
    if (error)
        state.SkipWithError(error);
}

void PlatenPage(benchmark::State &state)
{
    static const std::string path = WhitePage("platen.ras", 8400, 9924);
    Run(state, path, 0);
}
BENCHMARK(PlatenPage)->Unit(benchmark::kMillisecond)->Iterations(3);

void TallerThanTheBound(benchmark::State &state)
{
    static const std::string path = WhitePage("tall.ras", 8400, 1u << 31);
    Run(state, path, 0);
}
BENCHMARK(TallerThanTheBound)->Unit(benchmark::kMillisecond)->Iterations(3);

void FarTooWide(benchmark::State &state)
{
    static const std::string path = WhitePage("wide.ras", 1u << 28, 201);
    Run(state, path, ZT_ERR_BAND_SIZE);
}
BENCHMARK(FarTooWide)->Unit(benchmark::kMillisecond);

} // namespace
