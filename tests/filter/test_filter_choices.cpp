// Every choice the queue's PPD offers prints with the other options at their
// defaults, through the filter as CUPS runs it; and each pair the PPD
// constrains is one the option check refuses.
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "FilterMain.h"
#include "filter_fixture.h"

using namespace filtertest;

namespace {

const std::string kPpd = ZT_FILTER_PPD;
const std::string kGate = "com.apple.print.PrintSettings.PMTotalSidesImaged..n.=0";

std::vector<std::string> Args(const std::string &options, const std::string &file = "")
{
    std::vector<std::string> a = {"ZT510", "17", "root", "page.png", "1", options};
    if (!file.empty())
        a.push_back(file);
    return a;
}

// The filter's run, as its program runs it, in a child process (without the
// program's start-up, which costs more than the page here).
pid_t StartRun(const std::vector<std::string> &args, const std::string &out, const std::string &err)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int n = open("/dev/null", O_RDONLY);
    if (o < 0 || e < 0 || n < 0 || dup2(n, 0) < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0)
        _exit(127);
    setenv("PPD", kPpd.c_str(), 1);
    std::vector<char *> argv;
    for (const auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    const int status = ztfilter::ExitStatus(ztfilter::Run(int(args.size()), argv.data()));
    std::fflush(stdout);
    _exit(status);
}

// A page of a few lines of the platen's width: the stream is a well-formed
// job, and CUPS is told of the page. The runs go a few at a time.
TEST(FilterChoices, EveryPpdChoicePrints)
{
    ppd_file_t *ppd = ppdOpenFile(kPpd.c_str());
    ASSERT_TRUE(ppd);
    ppdMarkDefaults(ppd);
    char tmpl[] = "/tmp/zt.choices.XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    const std::string scratch = tmpl;
    std::map<int32_t, std::string> rasters; // by width
    auto rasterOf = [&](const char *pageSize) {
        const ppd_size_t *size = ppdPageSize(ppd, pageSize);
        const int32_t width = size ? int32_t(size->width * 600 / 72 + 0.5) : 0;
        std::string &path = rasters[width];
        if (path.empty()) {
            path = scratch + "/" + std::to_string(width) + ".ras";
            EXPECT_TRUE(WriteRaster(path, width, 8));
        }
        return path;
    };
    struct Run {
        std::string choice, out, err;
        pid_t pid;
    };
    std::deque<Run> running;
    auto finish = [&] {
        Run r = running.front();
        running.pop_front();
        EXPECT_EQ(WaitExit(r.pid, std::chrono::minutes(5)), 0) << r.choice;
        const std::vector<uint8_t> err = ReadFile(r.err);
        EXPECT_EQ(std::string(err.begin(), err.end()), "PAGE: 1 1\n") << r.choice;
        const ztstream::Stream s = ztstream::Read(ReadFile(r.out));
        EXPECT_TRUE(s.ok() && s.hasEnd) << r.choice << ": " << s.Problems();
        unlink(r.out.c_str());
        unlink(r.err.c_str());
    };
    int runs = 0;
    for (ppd_option_t *o = ppdFirstOption(ppd); o; o = ppdNextOption(ppd)) {
        for (int i = 0; i < o->num_choices; ++i) {
            const std::string choice = std::string(o->keyword) + "=" + o->choices[i].choice;
            const bool platen = std::strcmp(o->keyword, "PageSize") == 0;
            const std::string raster = rasterOf(platen ? o->choices[i].choice : nullptr);
            const std::string base = scratch + "/" + std::to_string(runs++);
            Run r{choice, base + ".out", base + ".err", -1};
            r.pid = StartRun(Args(kGate + " " + choice, raster), r.out, r.err);
            ASSERT_GT(r.pid, 0);
            running.push_back(r);
            if (running.size() == 4)
                finish();
        }
    }
    while (!running.empty())
        finish();
    EXPECT_GT(runs, 100);

    ASSERT_GT(ppd->num_consts, 0);
    for (int i = 0; i < ppd->num_consts; ++i) {
        const ppd_const_t &c = ppd->consts[i];
        const std::string pair = std::string(c.option1) + "=" + c.choice1 + " " + c.option2 + "=" + c.choice2;
        EXPECT_LT(ZTQ510_CheckOption(0, FilterRecord(kPpd, Args(kGate + " " + pair))), 0) << pair;
    }
    ppdClose(ppd);
    for (const auto &r : rasters)
        unlink(r.second.c_str());
    rmdir(scratch.c_str());
}

} // namespace
