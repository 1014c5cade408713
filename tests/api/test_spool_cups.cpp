// A spool job's print operation through a real cupsd: the queue's filter (a
// stand-in that records what CUPS gives it) must see the job's settings, the
// spool band file's number, the gate setting, the copies and the title.
#include <cups/cups.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <csignal>
#include <sstream>

#include "CupsHarness.h"
#include "PrintKeys.h"
#include "PrintOperations.h"
#include "job_fixture.h"

namespace fs = std::filesystem;

namespace {

// Writes its arguments and the size of its input, one a line.
const char kRecorder[] = R"SH(#!/bin/sh
printf 'argc=%s\n' "$#"
for a in "$@"; do printf 'arg=%s\n' "$a"; done
if [ -n "$6" ]; then n=$(wc -c < "$6"); else n=$(wc -c); fi
printf 'input=%s\n' "$n"
)SH";

const char kPpd[] = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "ZTREC.PPD"
*Manufacturer: "Vantrel"
*Product: "(ZTQ510)"
*ModelName: "Vantrel ZTQ510"
*ShortNickName: "Vantrel ZTQ510"
*NickName: "Vantrel ZTQ510"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/vnd.cups-raster 0 ztrecorder"
*OpenUI *PageSize/Platen: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: 14x16.5
*PageSize 7x8/7x8: "<</PageSize[504 576]>>setpagedevice"
*PageSize 14x16.5/14x16.5: "<</PageSize[1008 1188]>>setpagedevice"
*CloseUI: *PageSize
*DefaultImageableArea: 14x16.5
*ImageableArea 7x8: "0 0 504 576"
*ImageableArea 14x16.5: "0 0 1008 1188"
*DefaultPaperDimension: 14x16.5
*PaperDimension 7x8: "504 576"
*PaperDimension 14x16.5: "1008 1188"
)PPD";

struct Recorded {
    std::vector<std::string> args;
    std::map<std::string, std::string> options;
    long input = -1;
};

Recorded Parse(const std::string &path)
{
    Recorded r;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("arg=", 0) == 0)
            r.args.push_back(line.substr(4));
        else if (line.rfind("input=", 0) == 0)
            r.input = std::stol(line.substr(6));
    }
    if (r.args.size() >= 5) {
        cups_option_t *opts = nullptr;
        const int n = cupsParseOptions(r.args[4].c_str(), 0, &opts);
        for (int i = 0; i < n; ++i)
            r.options[opts[i].name] = opts[i].value;
        cupsFreeOptions(n, opts);
    }
    return r;
}

class SpoolCups : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        cups_ = new zttest::CupsHarness;
        ASSERT_TRUE(cups_->Start()) << cups_->Error();
        const std::string filter = cups_->Dir() + "/bin/filter/ztrecorder";
        {
            std::ofstream(filter) << kRecorder;
        }
        chmod(filter.c_str(), 0755);
        const std::string ppd = cups_->Dir() + "/ztrecorder.ppd";
        {
            std::ofstream(ppd) << kPpd;
        }
        ASSERT_TRUE(cups_->AddQueue("ZT510_Spool", "Vantrel ZTQ510", "file://" + cups_->OutDir() + "/spool",
                                    "ZT510 Spool", ppd))
            << cups_->Error();
    }
    static void TearDownTestSuite()
    {
        delete cups_;
        cups_ = nullptr;
    }
    static zttest::CupsHarness *cups_;
};
zttest::CupsHarness *SpoolCups::cups_ = nullptr;

TEST_F(SpoolCups, FilterSeesTheJobSettings)
{
    _ZTQ510_OPTION o = apitest::SmallJob();
    o.uiCopies = 3;
    o.byInk = 2; // white and colour keep the white settings
    o.byResolution = 2;
    o.byWhiteEnhance = 5;
    o.bTransColor = 1;
    o.colorTrans = 0xFFFFFF;
    o.iCyanBalance = -2;
    PRINTJOB_PARAM *job = nullptr;
    ASSERT_EQ(ZTOpenPrinter(&job, "ZT510 Spool", o), 0);
    const int32_t number = job->iJobTime;
    const std::string spool = job->szSpoolPath;
    std::vector<uint8_t> px = apitest::Band(apitest::kSmallWidth, 2, 3);
    EXPECT_EQ(ZTProcessImage(job, {apitest::kSmallWidth, 2}, px.data(), 0), 0);
    EXPECT_EQ(ZTClosePrinter(job), 0);
    // A small job; a busy machine may still keep the filter from it a while.
    ASSERT_TRUE(cups_->WaitJobsDone(120000)) << cups_->Error();
    fs::remove(spool);

    const Recorded r = Parse(cups_->OutDir() + "/spool");
    ASSERT_GE(r.args.size(), 5u) << "filter did not run; see " << cups_->Dir() << "/log/error_log";
    EXPECT_EQ(r.args[2], "shirt.png"); // the title, cut to its last component
    EXPECT_EQ(r.args[3], "3");         // copies
    EXPECT_GT(r.input, 0);             // the one-pixel raster page

    // Every key of the job as the filter reads it back.
    _ZTQ510_OPTION m = o;
    ZTQ510_ModifyOption(&m);
    for (const auto &kv : ztapi::SpoolPrintSettings(m, number)) {
        auto it = r.options.find(kv.first);
        ASSERT_NE(it, r.options.end()) << kv.first;
        // cupsd hands booleans on as "true" and "false".
        if (kv.second == "True" || kv.second == "False")
            EXPECT_EQ(ztapi::BooleanReading(it->second.c_str()), kv.second == "True") << kv.first;
        else
            EXPECT_EQ(it->second, kv.second) << kv.first;
    }
    EXPECT_EQ(r.options.at("XvJobID"), std::to_string(number));
    EXPECT_EQ(r.options.at(ztapi::kGateKey), "0");
    EXPECT_EQ(r.options.at("XvWEnhance"), "2.500000");
    EXPECT_EQ(r.options.at("PageSize"), "7x8");
}

int JobCount()
{
    cups_job_t *jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(n, jobs);
    return n;
}

// An unknown queue: nothing reaches the print system, and the close says so.
TEST_F(SpoolCups, UnknownQueue)
{
    const int before = JobCount();
    PRINTJOB_PARAM *job = nullptr;
    ASSERT_EQ(ZTOpenPrinter(&job, "No Such Queue", apitest::SmallJob()), 0);
    const std::string spool = job->szSpoolPath;
    EXPECT_EQ(ZTClosePrinter(job), ZT_ERR_SUBMIT);
    EXPECT_EQ(JobCount(), before);
    fs::remove(spool);
}

// Runs the host program that ends right after its spool job; its exit status
// (-1 unless it ended by itself) and what it wrote to each stream.
struct HostRun {
    pid_t pid = -1;
    std::string out, err;
    int status = -1;
};

bool StartHost(HostRun &run, const std::string &queue, const char *mode, const std::string &files,
               const char *count = nullptr)
{
    run.out = files + ".out";
    run.err = files + ".err";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, run.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, run.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char *argv[] = {const_cast<char *>(SPOOL_EXIT_CLIENT), const_cast<char *>(queue.c_str()), const_cast<char *>(mode),
                    const_cast<char *>(count), nullptr};
    const bool ok = posix_spawn(&run.pid, SPOOL_EXIT_CLIENT, &fa, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&fa);
    return ok;
}

void FinishHost(HostRun &run)
{
    int status = 0;
    if (run.pid > 0 && waitpid(run.pid, &status, 0) == run.pid && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
}

std::string Text(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Hosts that end as soon as ZTClosePrinter returns lose no job: ten at once,
// every job reaches the print system.
TEST_F(SpoolCups, HostsThatEndRightAfterTheClose)
{
    const int before = JobCount();
    HostRun runs[10];
    for (size_t i = 0; i < std::size(runs); ++i)
        ASSERT_TRUE(StartHost(runs[i], "ZT510 Spool", "close", cups_->Dir() + "/host" + std::to_string(i)));
    for (HostRun &r : runs)
        FinishHost(r);
    for (const HostRun &r : runs) {
        EXPECT_EQ(r.status, 0) << Text(r.err);
        EXPECT_EQ(Text(r.err), "");
    }
    EXPECT_EQ(JobCount(), before + 10);
    EXPECT_TRUE(cups_->WaitJobsDone(60000)) << cups_->Error();
    for (const HostRun &r : runs) {
        std::string spool = Text(r.out);
        if (!spool.empty() && spool.back() == '\n')
            spool.pop_back();
        if (!spool.empty())
            fs::remove(spool);
    }
}

// Hosts that open and close spool jobs and end, or end with the job still
// open while its print operation runs, end cleanly under the sanitizers; a
// job the print system did not take is reported by the close.
TEST_F(SpoolCups, HostsEndCleanly)
{
    const struct {
        const char *queue;
        const char *mode;
        int status;
    } cases[] = {
        {"ZT510 Spool", "close", 0},
        {"ZT510 Spool", "open", 0},
        {"No Such Queue", "close", 1},
        {"No Such Queue", "open", 0},
    };
    for (int round = 0; round < 3; ++round) {
        for (const auto &c : cases) {
            HostRun r;
            ASSERT_TRUE(StartHost(r, c.queue, c.mode, cups_->Dir() + "/clean"));
            FinishHost(r);
            EXPECT_EQ(r.status, c.status) << c.queue << " " << c.mode << ": " << Text(r.err);
            EXPECT_EQ(Text(r.err), "") << c.queue << " " << c.mode;
            std::string spool = Text(r.out);
            if (!spool.empty() && spool.back() == '\n')
                spool.pop_back();
            if (!spool.empty())
                fs::remove(spool);
        }
    }
    EXPECT_TRUE(cups_->WaitJobsDone(60000)) << cups_->Error();
}

// A host that starts print operations with PrintDriver and ends at once:
// its exit hands every one of them to the print system.
TEST_F(SpoolCups, OperationsStartedJustBeforeTheExit)
{
    const int before = JobCount();
    HostRun r;
    ASSERT_TRUE(StartHost(r, "ZT510 Spool", "driver", cups_->Dir() + "/driver", "20"));
    FinishHost(r);
    EXPECT_EQ(r.status, 0) << Text(r.err);
    EXPECT_EQ(Text(r.err), "");
    EXPECT_EQ(JobCount(), before + 20);
    EXPECT_TRUE(cups_->WaitJobsDone(120000)) << cups_->Error();
}

// The print system's daemon, stopped until the object goes: what is asked of
// it meanwhile stays unanswered.
class DaemonStopped {
public:
    explicit DaemonStopped(const std::string &dir)
    {
        std::ifstream in(dir + "/cupsd.pid");
        in >> pid_;
        stopped_ = pid_ > 0 && kill(pid_, SIGSTOP) == 0;
    }
    ~DaemonStopped() { Resume(); }
    DaemonStopped(const DaemonStopped &) = delete;
    DaemonStopped &operator=(const DaemonStopped &) = delete;
    bool Stopped() const { return stopped_; }
    void Resume()
    {
        if (stopped_)
            kill(pid_, SIGCONT);
        stopped_ = false;
    }

private:
    pid_t pid_ = -1;
    bool stopped_ = false;
};

// The state of every job the daemon has, by number.
std::map<int, ipp_jstate_t> JobStates()
{
    std::map<int, ipp_jstate_t> states;
    cups_job_t *jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < n; ++i)
        states[jobs[i].id] = jobs[i].state;
    cupsFreeJobs(n, jobs);
    return states;
}

// Closes that give up on a print system that answers late report -1503 and
// leave no job that prints later: the operation still queued never runs, the
// one running has the job it made cancelled once the print system answers.
TEST_F(SpoolCups, CloseThatGivesUpLeavesNoJobToPrintLater)
{
    const std::map<int, ipp_jstate_t> before = JobStates();
    ztapi::SetPrintOperationWaitMs(1000);
    struct Bound {
        ~Bound() { ztapi::SetPrintOperationWaitMs(ztapi::kPrintOperationWaitMs); }
    } bound;
    std::vector<std::string> spools;
    {
        DaemonStopped stopped(cups_->Dir());
        ASSERT_TRUE(stopped.Stopped());
        PRINTJOB_PARAM *running = nullptr, *queued = nullptr;
        ASSERT_EQ(ZTOpenPrinter(&running, "ZT510 Spool", apitest::SmallJob()), 0);
        ASSERT_EQ(ZTOpenPrinter(&queued, "ZT510 Spool", apitest::SmallJob()), 0);
        for (PRINTJOB_PARAM *job : {running, queued}) {
            spools.push_back(job->szSpoolPath);
            std::vector<uint8_t> px = apitest::Band(apitest::kSmallWidth, 2, 3);
            EXPECT_EQ(ZTProcessImage(job, {apitest::kSmallWidth, 2}, px.data(), 0), 0);
        }
        EXPECT_EQ(ZTClosePrinter(queued), ZT_ERR_SUBMIT);
        EXPECT_EQ(ZTClosePrinter(running), ZT_ERR_SUBMIT);
    }
    // The daemon answers again: the operation that was running goes on.
    ASSERT_TRUE(ztapi::WaitPrintOperations(120000));
    EXPECT_TRUE(cups_->WaitJobsDone(120000)) << cups_->Error();
    int made = 0;
    for (const auto &job : JobStates()) {
        if (before.count(job.first))
            continue;
        ++made;
        EXPECT_EQ(job.second, IPP_JSTATE_CANCELED) << "job " << job.first;
    }
    EXPECT_EQ(made, 1); // the one that was running; the queued one never ran
    for (const std::string &spool : spools)
        fs::remove(spool);
}

} // namespace
