// Pictures printed through a real cupsd to a network printer (the simulator's
// raw print port behind a socket:// queue). CUPS's image filter sizes the
// raster page from the picture and the print-scaling choice, so pages come
// in every size up to the platen's, most of them narrower or shorter; each
// must still reach the printer as one well-formed job, with its ink where the
// page lands: centred across the platen, from the top.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CupsHarness.h"
#include "ZtImageFiles.h"
#include "ZtSample.h"
#include "ZtStream.h"
#include "sim/Simulator.h"

namespace fs = std::filesystem;

namespace {

// The smallest platen, 7x8 inches: 4,200 pixels across at 600 dpi.
constexpr char kQuick[] = "PageSize=7x8 XvResolution=0606dpi XvInk=ColorOnly";
constexpr int kQuickPlaten = 4200;

enum Format { kPng, kJpeg };

struct Picture {
    const char *shape;
    Format format;
    int width, height;
    int ppi;            // stored resolution; 0: none
    bool solid = false; // all black, in place of the sample picture
};

struct Case {
    Picture picture;
    const char *scaling;  // "": the queue's default (fill)
    const char *settings; // kQuick, or "" for the queue's defaults
    int platen;           // the platen's width in pixels
};

// Each picture with each scaling on the small platen. CUPS's image filter
// takes a picture without a stored resolution at 200 ppi and turns a wide one
// upright; some of the pages it makes are noted beside the pictures. One
// picture of the users' report with the queue's defaults on the default
// platen: a page of 8,395 x 9,900 pixels on a platen 8,400 wide.
std::vector<Case> Cases()
{
    const Picture pictures[] = {
        {"Square", kPng, 600, 600, 150},      // 4,200 x 4,800 filled; 2,400 x 2,400 at its size
        {"Square", kJpeg, 600, 600, 0},       // 1,800 x 1,800 at its size
        {"Portrait", kJpeg, 900, 1200, 300},  // 3,600 x 4,800 fitted
        {"Landscape", kPng, 1200, 800, 200},  // turned: 3,200 x 4,800 fitted
        {"TallNarrow", kJpeg, 100, 900, 100}, // 533 x 4,800 fitted; 600 x 4,800 cut
        {"Small", kPng, 32, 24, 0},           // 71 x 95 at its size
    };
    std::vector<Case> cases;
    for (const Picture &p : pictures)
        for (const char *scaling : {"", "fit", "none"})
            cases.push_back({p, scaling, kQuick, kQuickPlaten});
    cases.push_back({{"Report", kPng, 1000, 1000, 0}, "", "", 8400});
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<Case> &info)
{
    const Case &c = info.param;
    const std::string scaling = *c.scaling ? c.scaling : "default";
    return std::string(c.picture.shape) + (c.picture.format == kPng ? "Png" : "Jpeg") + "_" +
           std::to_string(c.picture.width) + "x" + std::to_string(c.picture.height) + "_" + scaling +
           (*c.settings ? "" : "_QueueDefaults");
}

// gtest names a failing case by this.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << CaseName({c, 0});
}

bool WritePicture(const std::string &path, const Picture &p, std::string *error)
{
    ztimagefiles::Picture pic;
    pic.width = p.width;
    pic.height = p.height;
    pic.rgba.assign(size_t(p.width) * size_t(p.height) * 4, 255);
    if (p.solid) {
        for (size_t i = 0; i < pic.rgba.size(); ++i)
            pic.rgba[i] = i % 4 == 3 ? 255 : 0;
    } else {
        const std::vector<uint8_t> rgb = ztsample::Draw(p.width, p.height);
        for (size_t i = 0; i < size_t(p.width) * size_t(p.height); ++i)
            for (int c = 0; c < 3; ++c)
                pic.rgba[i * 4 + size_t(c)] = rgb[i * 3 + size_t(c)];
    }
    ztimagefiles::Bytes bytes;
    if (p.format == kPng) {
        ztimagefiles::PngSpec spec;
        spec.colourType = 2;
        if (p.ppi > 0) {
            // Pixels a metre, rounded up: CUPS truncates when it turns them
            // back into pixels an inch.
            spec.physUnit = 1;
            spec.physX = spec.physY = uint32_t(std::ceil(p.ppi / 0.0254));
        }
        bytes = ztimagefiles::WritePng(spec, pic);
    } else {
        ztimagefiles::JpegSpec spec;
        if (p.ppi > 0) {
            spec.densityUnit = 1;
            spec.xDensity = spec.yDensity = p.ppi;
        }
        bytes = ztimagefiles::WriteJpeg(spec, pic);
    }
    if (bytes.empty() || !ztimagefiles::WriteFile(path, bytes)) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

int RunShell(const std::string &command)
{
    const int rc = std::system(command.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// What cupsd's log tells of a job: the page size CUPS's image filter wrote
// (its debug lines "[Job 7] cupsWidth = 4200"; 0 when not found) and how our
// filter ended.
struct JobLog {
    int width = 0, height = 0;
    std::string filterEnd;
};

void ReadLog(const std::string &path, int id, JobLog *log)
{
    const std::string job = "[Job " + std::to_string(id) + "] ";
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(job);
        if (at == std::string::npos)
            continue;
        const char *rest = line.c_str() + at + job.size();
        if (!log->width && std::strncmp(rest, "cupsWidth = ", 12) == 0)
            log->width = std::atoi(rest + 12);
        if (!log->height && std::strncmp(rest, "cupsHeight = ", 13) == 0)
            log->height = std::atoi(rest + 13);
        if (std::strncmp(rest, "PID ", 4) == 0 && std::strstr(rest, "ztq510filter)"))
            log->filterEnd = rest;
    }
}

class FilterPictures : public ::testing::TestWithParam<Case> {
protected:
    // One cupsd, one printer and one queue for every case.
    static void SetUpTestSuite()
    {
        jobs_ = expected_ = 0;
        // The image filter's page sizes are debug lines of cupsd's log.
        setenv("ZT_CUPS_LOGLEVEL", "debug", 1);
        cups_ = new zttest::CupsHarness;
        ASSERT_TRUE(cups_->Start()) << cups_->Error();
        fs::remove(cups_->Dir() + "/bin/filter/ztq510filter");
        fs::copy_file(ZT_FILTER, cups_->Dir() + "/bin/filter/ztq510filter");
        fs::permissions(cups_->Dir() + "/bin/filter/ztq510filter", fs::perms(0755));
        const unsigned me = unsigned(getpid());
        ztsim::Config config;
        config.address = "127." + std::to_string(20 + me % 200) + "." + std::to_string(1 + me / 200 % 250) + ".47";
        config.serveJobs = config.serveControl = config.serveSnmp = false;
        // Kept here as each arrives: the simulator's own list would be
        // copied whole at every look.
        config.onRawJob = [](const ztsim::RawJob &job) {
            std::lock_guard<std::mutex> lock(mutex_);
            ++jobs_;
            last_ = job;
            arrived_.notify_all();
        };
        printer_ = new ztsim::Simulator(config);
        ASSERT_TRUE(printer_->Start()) << printer_->Error();
        const std::string add = std::string(ZT_ADD_QUEUE) + " --ppd " + ZT_FILTER_PPD + " ";
        // The simulator answers no SNMP here: without snmp=false CUPS's
        // network backend waits some four seconds a job for an answer.
        ASSERT_EQ(RunShell(add + "ZT510Pictures 'socket://" + config.address + ":9100/?snmp=false' >/dev/null 2>&1"),
                  0);
    }
    static void TearDownTestSuite()
    {
        delete cups_;
        cups_ = nullptr;
        delete printer_;
        printer_ = nullptr;
    }

    struct Printed {
        int id = 0;
        ipp_jstate_t state = IPP_JSTATE_PENDING;
        JobLog log;
    };
    static ipp_jstate_t StateOf(int id)
    {
        ipp_jstate_t state = IPP_JSTATE_PENDING;
        cups_job_t *jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "ZT510Pictures", 0, CUPS_WHICHJOBS_ALL);
        for (int i = 0; i < count; ++i)
            if (jobs[i].id == id)
                state = jobs[i].state;
        cupsFreeJobs(count, jobs);
        return state;
    }
    // Prints the file on the queue and waits (at most ten minutes) for its
    // job to end, or to stop as it does when a filter fails; a stopped job
    // is cancelled so that it holds nothing up.
    static Printed Print(const std::string &path, const std::string &options)
    {
        Printed p;
        cups_option_t *opts = nullptr;
        const int n = cupsParseOptions(options.c_str(), 0, &opts);
        p.id = cupsPrintFile("ZT510Pictures", path.c_str(), fs::path(path).filename().c_str(), n, opts);
        cupsFreeOptions(n, opts);
        EXPECT_GT(p.id, 0) << cupsLastErrorString();
        // The log is read while the job runs: the network backend's lines
        // soon push the image filter's into the rotated log and then out.
        const std::string log = cups_->Dir() + "/log/error_log";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
        while (p.id > 0 && std::chrono::steady_clock::now() < deadline) {
            p.state = StateOf(p.id);
            if (!p.log.width || !p.log.height) {
                ReadLog(log + ".O", p.id, &p.log);
                ReadLog(log, p.id, &p.log);
            }
            if (p.state >= IPP_JSTATE_STOPPED)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        ReadLog(log, p.id, &p.log);
        if (p.state == IPP_JSTATE_STOPPED)
            cupsCancelJob2(CUPS_HTTP_DEFAULT, "ZT510Pictures", p.id, 0);
        return p;
    }
    // The one job the printer got for the last print (a job that failed
    // may have sent nothing: it gets a short wait).
    static ztsim::RawJob NextJob(const Printed &p)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        const size_t expect = ++expected_;
        const auto limit = std::chrono::seconds(p.state == IPP_JSTATE_COMPLETED ? 60 : 5);
        EXPECT_TRUE(arrived_.wait_for(lock, limit, [&] { return jobs_ >= expect; })) << "the printer got no job";
        EXPECT_EQ(jobs_, expect) << "the printer got another number of jobs";
        expected_ = jobs_;
        return std::move(last_);
    }

    static zttest::CupsHarness *cups_;
    static ztsim::Simulator *printer_;
    static std::mutex mutex_;
    static std::condition_variable arrived_;
    static size_t jobs_, expected_; // received, and accounted for
    static ztsim::RawJob last_;
};
zttest::CupsHarness *FilterPictures::cups_ = nullptr;
ztsim::Simulator *FilterPictures::printer_ = nullptr;
std::mutex FilterPictures::mutex_;
std::condition_variable FilterPictures::arrived_;
size_t FilterPictures::jobs_ = 0, FilterPictures::expected_ = 0;
ztsim::RawJob FilterPictures::last_;

TEST_P(FilterPictures, PrintsAsOneJob)
{
    const Case &c = GetParam();
    const std::string path = cups_->Dir() + "/" + CaseName({c, 0}) + (c.picture.format == kPng ? ".png" : ".jpg");
    std::string error;
    ASSERT_TRUE(WritePicture(path, c.picture, &error)) << error;
    const std::string options = std::string(c.settings) + (*c.scaling ? " print-scaling=" : "") + c.scaling;
    const auto start = std::chrono::steady_clock::now();
    const Printed p = Print(path, options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("[ raster   ] %s: %d x %d, %.1f s\n", CaseName({c, 0}).c_str(), p.log.width, p.log.height, seconds);
    EXPECT_EQ(p.state, IPP_JSTATE_COMPLETED) << "job " << p.id << ": " << p.log.filterEnd;
    const ztsim::RawJob job = NextJob(p);
    ASSERT_TRUE(job.wellFormed) << job.problems;
    const ztstream::Stream s = ztstream::Read(job.data);
    EXPECT_GT(s.Count(0x56), 0u);
    // Ink only where the page lands: centred across the platen, from the top.
    ASSERT_GT(p.log.width, 0) << "no page size in cupsd's log";
    const int left = (c.platen - p.log.width) / 2;
    int inked = 0;
    for (int layer = 0; layer < s.layerCount; ++layer) {
        std::vector<std::string> problems;
        const ztstream::InkExtent ink = ztstream::LayerInk(s, layer, c.platen, &problems);
        EXPECT_TRUE(problems.empty()) << problems.front();
        if (ink.firstColumn < 0)
            continue;
        ++inked;
        EXPECT_GE(ink.firstColumn, std::max(left, 0)) << "layer " << layer;
        EXPECT_LT(ink.lastColumn, std::min(left + p.log.width, c.platen)) << "layer " << layer;
        EXPECT_LT(ink.lastRow, p.log.height) << "layer " << layer;
    }
    EXPECT_GT(inked, 0) << "no ink";
    fs::remove(path);
}

INSTANTIATE_TEST_SUITE_P(Pictures, FilterPictures, ::testing::ValuesIn(Cases()), CaseName);

// A solid black picture printed at its own size is a page narrower and
// shorter than the platen: it lands centred across the platen, from the top.
TEST_F(FilterPictures, NarrowPageLandsCentred)
{
    const Picture black = {"Black", kPng, 450, 600, 150, true};
    const std::string path = cups_->Dir() + "/black.png";
    std::string error;
    ASSERT_TRUE(WritePicture(path, black, &error)) << error;
    const Printed p = Print(path, std::string(kQuick) + " print-scaling=none");
    ASSERT_EQ(p.state, IPP_JSTATE_COMPLETED) << "job " << p.id << ": " << p.log.filterEnd;
    const ztsim::RawJob job = NextJob(p);
    ASSERT_TRUE(job.wellFormed) << job.problems;
    // The page is the picture at its 3 x 4 inches: 1,800 x 2,400 pixels.
    ASSERT_GT(p.log.width, 0) << "no page size in cupsd's log";
    ASSERT_LT(p.log.width, kQuickPlaten);
    const ztstream::Stream s = ztstream::Read(job.data);
    ASSERT_EQ(s.layerCount, 1);
    std::vector<std::string> problems;
    const ztstream::InkExtent ink = ztstream::LayerInk(s, 0, kQuickPlaten, &problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    const int left = (kQuickPlaten - p.log.width) / 2;
    EXPECT_EQ(ink.firstColumn, left);
    EXPECT_EQ(ink.lastColumn, left + p.log.width - 1);
    EXPECT_EQ(ink.firstRow, 0);
    EXPECT_EQ(ink.lastRow, p.log.height - 1);
}

} // namespace
