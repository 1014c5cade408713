// Shared pieces of the filter tests: CUPS rasters made here, the filter run
// as CUPS runs it, and a direct job of the same page for comparison.
#ifndef ZT_TESTS_FILTER_FIXTURE_H
#define ZT_TESTS_FILTER_FIXTURE_H

#include <cups/raster.h>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "FilterOptions.h"
#include "hand_raster.h"
#include "PrintJob.h"
#include "ZtStream.h"

extern char **environ;

namespace filtertest {

constexpr int32_t kWidth = 8400; // the default platen, 14x16.5, at 600 dpi

inline std::vector<uint8_t> ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Row y of a page: a pattern that changes along the line and down the page.
inline void PageRow(uint8_t *row, int32_t width, uint32_t y, int page = 0)
{
    for (int32_t x = 0; x < width; ++x) {
        row[3 * x] = uint8_t(x / 37 + y + page * 90);
        row[3 * x + 1] = uint8_t(y * 3);
        row[3 * x + 2] = uint8_t((x / 300 + y / 300) * 60);
    }
}

// A raster of `pages` pages of 8-bit RGB lines at 600 dpi; `adjust` may
// change each page's header, whose bytes per line each line then has.
inline bool WriteRaster(const std::string &path, int32_t width, uint32_t height, int pages = 1,
                        const std::function<void(cups_page_header2_t &)> &adjust = nullptr)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    cups_raster_t *r = cupsRasterOpen(fd, CUPS_RASTER_WRITE_COMPRESSED);
    bool ok = r != nullptr;
    for (int p = 0; ok && p < pages; ++p) {
        cups_page_header2_t h = RgbHeader(uint32_t(width), height);
        if (adjust)
            adjust(h);
        ok = cupsRasterWriteHeader2(r, &h);
        std::vector<uint8_t> row(std::max<size_t>(h.cupsBytesPerLine, size_t(width) * 3));
        for (uint32_t y = 0; ok && y < h.cupsHeight; ++y) {
            PageRow(row.data(), width, y, p);
            ok = cupsRasterWritePixels(r, row.data(), h.cupsBytesPerLine) == h.cupsBytesPerLine;
        }
    }
    if (r)
        cupsRasterClose(r);
    close(fd);
    return ok;
}

// The filter started as CUPS starts it: standard input from `inFd` (-1:
// /dev/null), standard output into `outPath` (or onto `outFd` when that is
// not -1), standard error into `errPath`. Its process id, or -1.
inline pid_t StartFilter(const std::vector<std::string> &args, const std::string &ppd, int inFd,
                         const std::string &outPath, const std::string &errPath, int outFd = -1)
{
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (inFd >= 0)
        posix_spawn_file_actions_adddup2(&fa, inFd, 0);
    else
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&fa, outFd, 1);
    else
        posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> env;
    if (!ppd.empty())
        env.push_back("PPD=" + ppd);
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, "PPD=", 4) != 0)
            env.push_back(*e);
    std::vector<char *> argv, envp;
    for (const auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, ZT_FILTER, &fa, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

struct FilterRun {
    int status = -1; // exit status, or -1 when it did not exit
    std::vector<uint8_t> out;
    std::string err;
};

// Runs the filter with the arguments (argv[0] first), PPD in its
// environment (none when empty) and standard input from `input`.
inline FilterRun RunFilter(const std::vector<std::string> &args, const std::string &ppd,
                           const std::string &input = "/dev/null", const std::string &scratch = "/tmp")
{
    FilterRun run;
    const std::string outPath = scratch + "/filter.out." + std::to_string(getpid());
    const std::string errPath = scratch + "/filter.err." + std::to_string(getpid());
    const int in = open(input.c_str(), O_RDONLY | O_CLOEXEC);
    const pid_t pid = in < 0 ? -1 : StartFilter(args, ppd, in, outPath, errPath);
    if (in >= 0)
        close(in);
    int ws = 0;
    if (pid > 0 && waitpid(pid, &ws, 0) == pid && WIFEXITED(ws))
        run.status = WEXITSTATUS(ws);
    run.out = ReadFile(outPath);
    const std::vector<uint8_t> e = ReadFile(errPath);
    run.err.assign(e.begin(), e.end());
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    return run;
}

// Polls `done` every 10 ms until it holds or `limit` has passed.
inline bool WaitUntil(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The exit status of the process once it ends within `limit`; else it is
// killed and the result is -1 (also when a signal ended it).
inline int WaitExit(pid_t pid, std::chrono::milliseconds limit)
{
    int ws = 0;
    const bool ended = WaitUntil([&] { return waitpid(pid, &ws, WNOHANG) == pid; }, limit);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &ws, 0);
        return -1;
    }
    return WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
}

// The system call the process's main thread is blocked in (its number), or
// -1 while it runs or when it cannot be read.
inline long BlockedIn(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    return in >> number ? number : -1;
}

// Whether one of the process's threads other than the main thread is
// blocked in the system call `number`.
inline bool AThreadBlockedIn(pid_t pid, long number)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *d = opendir(tasks.c_str());
    if (!d)
        return false;
    bool found = false;
    while (const dirent *e = readdir(d)) {
        if (e->d_name[0] == '.' || std::to_string(pid) == e->d_name)
            continue;
        std::ifstream in(tasks + "/" + e->d_name + "/syscall");
        long call = -1;
        if (in >> call && call == number)
            found = true;
    }
    closedir(d);
    return found;
}

// Whether the process holds `path` open.
inline bool HoldsOpen(pid_t pid, const std::string &path)
{
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd/";
    for (int fd = 0; fd < 64; ++fd) {
        char target[512];
        const ssize_t n = readlink((fds + std::to_string(fd)).c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, size_t(n)) == path)
            return true;
    }
    return false;
}

// The option record the filter makes of these arguments and the PPD.
inline _ZTQ510_OPTION FilterRecord(const std::string &ppdPath, std::vector<std::string> args)
{
    _ZTQ510_OPTION opt;
    std::memset(&opt, 0, sizeof opt);
    ppd_file_t *ppd = ppdOpenFile(ppdPath.c_str());
    ztfilter::SetThisPPD(ppd);
    ztfilter::ParseOptions(args.at(5).c_str());
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    int32_t number = 0;
    ztfilter::GetZTQOption(&opt, int(argv.size()), argv.data(), &number);
    ztfilter::FreeOptions();
    ppdClose(ppd);
    return opt;
}

// Makes row y of a page, `width` pixels wide.
using RowMaker = std::function<void(uint8_t *row, int32_t width, uint32_t y)>;

// A direct job on this process's standard output (as the filter's own),
// given `height` lines of the platen's width made by `row`, in bands of 600
// lines; its stream, empty when the job fails.
inline std::vector<uint8_t> DirectRowsOnStdout(const _ZTQ510_OPTION &opt, uint32_t height, const RowMaker &row)
{
    std::fflush(stdout);
    const int saved = dup(1);
    char path[] = "/tmp/zt.direct.XXXXXX";
    const int fd = mkstemp(path);
    dup2(fd, 1);
    close(fd);
    PRINTJOB_PARAM *job = nullptr;
    int32_t rc = ZTOpenPrinterFile(&job, stdout, opt);
    const int32_t width = rc == 0 ? job->iWidth : 0;
    std::vector<uint8_t> band(size_t(600) * size_t(width) * 3);
    for (uint32_t y = 0; rc == 0 && y < height; y += 600) {
        const uint32_t n = std::min<uint32_t>(600, height - y);
        for (uint32_t r = 0; r < n; ++r)
            row(&band[size_t(r) * size_t(width) * 3], width, y + r);
        rc = ZTProcessImage(job, {width, int32_t(n)}, band.data(), int32_t(y));
    }
    if (job)
        ZTClosePrinter(job);
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::vector<uint8_t> out = ReadFile(path);
    unlink(path);
    return rc == 0 ? out : std::vector<uint8_t>();
}

// The same for the raster page that WriteRaster makes.
inline std::vector<uint8_t> DirectOnStdout(const _ZTQ510_OPTION &opt, uint32_t height, int page = 0)
{
    return DirectRowsOnStdout(opt, height,
                              [page](uint8_t *row, int32_t width, uint32_t y) { PageRow(row, width, y, page); });
}

// The platen's page of the option record: width and height in pixels.
inline std::pair<int32_t, int32_t> PlatenOf(const _ZTQ510_OPTION &opt)
{
    FILE *f = std::tmpfile();
    PRINTJOB_PARAM *job = nullptr;
    std::pair<int32_t, int32_t> size = {0, 0};
    if (f && ZTOpenPrinterFile(&job, f, opt) == 0) {
        size = {job->iWidth, job->iHeight};
        ZTClosePrinter(job);
    }
    if (f)
        std::fclose(f);
    return size;
}

// Clears what differs between two runs of one page: the job time (job start,
// print settings, job end) and the free memory of the host record.
inline std::vector<uint8_t> WithoutRunFacts(std::vector<uint8_t> v)
{
    const ztstream::Stream s = ztstream::Read(v);
    if (!s.hasStart || !s.hasEnd)
        return v;
    auto clear = [&v](size_t at, size_t n) {
        if (at + n <= v.size())
            std::fill(v.begin() + long(at), v.begin() + long(at + n), 0);
    };
    clear(s.leadZeros + 8, 4);
    clear(s.endOffset + 8, 4);
    if (const ztstream::Record *r = s.First(0x2D))
        clear(size_t(r->payload - v.data()) + 2, 4);
    if (const ztstream::Record *r = s.First(0x71); r && r->length >= 58)
        clear(size_t(r->payload - v.data()) + 52, 6);
    return v;
}

} // namespace filtertest

#endif
