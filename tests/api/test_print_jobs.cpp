// Print jobs: the codes of the open, band and close functions, clipping to
// the page, the RGBA treatment, the three ways a job writes, and a spool job
// printing the same stream as a direct job of the same page.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <thread>

#include "PrintOperations.h"
#include "TempFolder.h"
#include "job_fixture.h"
#include "special_files.h"
#include "viewer_standin.h"
#include "zt_config.h"

namespace fs = std::filesystem;
using namespace apitest;

namespace {

// Spool jobs start print operations; here they reach no print system.
class NoPrintSystem : public ::testing::Environment {
public:
    void SetUp() override { setenv("CUPS_SERVER", "127.0.0.1:9", 1); }
};
const auto *const kEnv = ::testing::AddGlobalTestEnvironment(new NoPrintSystem);
// What a spool job's close reports then.
constexpr int32_t kNotHandedOver = ZT_ERR_SUBMIT;

PRINTJOB_PARAM *const kAllOnes = reinterpret_cast<PRINTJOB_PARAM *>(intptr_t(-1));

mode_t Mode(const std::string &path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The viewer print files in the folder.
std::set<std::string> PrintFiles(const std::string &dir)
{
    std::set<std::string> names;
    if (fs::exists(dir))
        for (const auto &e : fs::directory_iterator(dir))
            if (e.path().extension() == ".xvq5")
                names.insert(e.path().filename().string());
    return names;
}

PRINTJOB_PARAM *OpenSpool(_ZTQ510_OPTION o = SmallJob())
{
    PRINTJOB_PARAM *job = nullptr;
    EXPECT_EQ(ZTOpenPrinter(&job, "ZT510 Spool", o), 0);
    return job;
}

std::string TempPath(const char *name)
{
    return std::string(ZT_TEST_BINARY_DIR) + "/" + name + "." + std::to_string(getpid());
}

TEST(PrintJobs, Codes)
{
    uint8_t px[3] = {};
    const ZT_BAND_SIZE size = {kSmallWidth, 1};
    for (PRINTJOB_PARAM *none : {static_cast<PRINTJOB_PARAM *>(nullptr), kAllOnes}) {
        EXPECT_EQ(ZTProcessImage(none, size, px, 0), -1601);
        EXPECT_EQ(ZTProcessImage_RGBA(none, size, px, 0, 1), -1601);
        EXPECT_EQ(ZTClosePrinter(none), -1502);
    }
    PRINTJOB_PARAM *job = kAllOnes;
    EXPECT_EQ(ZTOpenPrinterFile(&job, nullptr, SmallJob()), -1403);
    _ZTQ510_OPTION bad = SmallJob();
    bad.byPlatenSize = 9;
    EXPECT_EQ(ZTOpenPrinterFile(&job, stdout, bad), -1105);
    EXPECT_EQ(ZTOpenPrinter(&job, "ZT510 Spool", bad), -1105);
    EXPECT_EQ(job, kAllOnes); // a failed open returns no handle

    // Band sizes the page cannot take, on a spool and on a direct job.
    FILE *out = std::tmpfile();
    PRINTJOB_PARAM *direct = nullptr;
    ASSERT_EQ(ZTOpenPrinterFile(&direct, out, SmallJob()), 0);
    PRINTJOB_PARAM *spool = OpenSpool();
    ASSERT_TRUE(spool);
    std::vector<uint8_t> band = Band(kSmallWidth, 2, 4);
    for (PRINTJOB_PARAM *j : {direct, spool}) {
        const struct {
            ZT_BAND_SIZE size;
            uint8_t *px;
        } cases[] = {
            {{kSmallWidth - 1, 1}, band.data()},
            {{kSmallWidth + 1, 1}, band.data()},
            {{kSmallWidth, 0}, band.data()},
            {{kSmallWidth, -5}, band.data()},
            {{kSmallWidth, kSmallHeight + 1}, band.data()},
            {{kSmallWidth, 1}, nullptr},
        };
        for (const auto &c : cases) {
            EXPECT_EQ(ZTProcessImage(j, c.size, c.px, 0), -1603) << c.size.iWidth << "x" << c.size.iLines;
            EXPECT_EQ(ZTProcessImage_RGBA(j, c.size, c.px, 0, 0), -1603);
        }
    }
    const std::string spoolPath = spool->szSpoolPath;
    EXPECT_EQ(ZTClosePrinter(spool), kNotHandedOver);
    EXPECT_EQ(FileBytes(spoolPath), std::vector<uint8_t>(32, 0)); // nothing was written
    EXPECT_EQ(ZTClosePrinter(direct), 0);
    // The same stream as a job that was given no band.
    FILE *empty = std::tmpfile();
    ASSERT_EQ(ZTOpenPrinterFile(&direct, empty, SmallJob()), 0);
    EXPECT_EQ(ZTClosePrinter(direct), 0);
    const std::vector<uint8_t> got = StreamBytes(out);
    EXPECT_TRUE(ztstream::Read(got).ok());
    EXPECT_TRUE(WithoutJobTime(got) == WithoutJobTime(StreamBytes(empty)));
    std::fclose(out);
    std::fclose(empty);
    fs::remove(spoolPath);
}

// What a band hands on after clipping, read back from the spool band file:
// its first line, its line count and which of its rows.
TEST(PrintJobs, BandsClippedToThePage)
{
    _ZTQ510_OPTION o = SmallJob();
    o.byPlatenSize = 0; // 16x21: 9,600 x 12,600
    const int32_t w = 9600;
    const struct {
        int32_t first, lines;
        bool written;
        int32_t gotFirst, gotLines, fromRow;
    } cases[] = {
        {-100, 600, true, 0, 500, 100},       {12500, 600, true, 12500, 100, 0}, {12600, 600, false, 0, 0, 0},
        {-600, 600, false, 0, 0, 0},          {-599, 600, true, 0, 1, 599},      {INT32_MIN, 600, false, 0, 0, 0},
        {INT32_MIN + 1, 600, false, 0, 0, 0}, {INT32_MAX, 1, false, 0, 0, 0},    {12599, 1, true, 12599, 1, 0},
    };
    for (const auto &c : cases) {
        PRINTJOB_PARAM *job = OpenSpool(o);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->iHeight, 12600);
        const std::string path = job->szSpoolPath;
        std::vector<uint8_t> px(size_t(w) * size_t(c.lines) * 3);
        for (int32_t r = 0; r < c.lines; ++r)
            px[size_t(r) * size_t(w) * 3] = uint8_t(r % 251);
        EXPECT_EQ(ZTProcessImage(job, {w, c.lines}, px.data(), c.first), 0) << c.first;
        EXPECT_EQ(job->iHeight, 12600);
        EXPECT_EQ(ZTClosePrinter(job), kNotHandedOver);
        const std::vector<uint8_t> file = FileBytes(path);
        fs::remove(path);
        if (!c.written) {
            EXPECT_EQ(file.size(), 32u) << c.first;
            continue;
        }
        ASSERT_EQ(file.size(), 16 + size_t(w) * size_t(c.gotLines) * 3 + 32) << c.first;
        const ztapi::SpoolBandHeader h = ztapi::GetSpoolHeader(file.data());
        EXPECT_EQ(h.firstLine, c.gotFirst) << c.first;
        EXPECT_EQ(h.lines, c.gotLines) << c.first;
        EXPECT_EQ(h.width, w);
        EXPECT_EQ(h.bytesPerPixel, 3);
        EXPECT_EQ(file[16], uint8_t(c.fromRow % 251)) << c.first;
        EXPECT_EQ(file[16 + size_t(w) * 3 * size_t(c.gotLines - 1)], uint8_t((c.fromRow + c.gotLines - 1) % 251));
    }
}

TEST(PrintJobs, RGBATreatment)
{
    const struct {
        uint8_t ink;
        uint8_t mapWhite;
        uint8_t in[4], out[4];
    } cases[] = {
        {0, 0, {0, 0, 0, 0}, {255, 255, 255, 255}},       {0, 0, {255, 0, 0, 128}, {255, 127, 127, 255}},
        {0, 1, {255, 255, 255, 7}, {255, 255, 255, 255}}, {0, 0, {10, 20, 30, 255}, {10, 20, 30, 255}},
        {2, 1, {255, 255, 255, 7}, {254, 254, 254, 7}},   {2, 0, {255, 255, 255, 7}, {255, 255, 255, 7}},
        {2, 1, {255, 255, 254, 0}, {255, 255, 254, 0}},   {1, 1, {255, 0, 0, 128}, {255, 0, 0, 128}},
    };
    for (const auto &c : cases) {
        _ZTQ510_OPTION o = SmallJob();
        o.byInk = c.ink;
        PRINTJOB_PARAM *job = OpenSpool(o);
        ASSERT_TRUE(job);
        std::vector<uint8_t> px(size_t(kSmallWidth) * 4);
        for (size_t i = 0; i < px.size(); i += 4)
            std::memcpy(&px[i], c.in, 4);
        EXPECT_EQ(ZTProcessImage_RGBA(job, {kSmallWidth, 1}, px.data(), 0, c.mapWhite), 0);
        const std::string path = job->szSpoolPath;
        EXPECT_EQ(ZTClosePrinter(job), kNotHandedOver);
        // In place in the caller's buffer, and so in the spool band file.
        EXPECT_EQ(std::vector<uint8_t>(px.end() - 4, px.end()), std::vector<uint8_t>(c.out, c.out + 4))
            << int(c.ink) << " " << int(c.in[0]) << "," << int(c.in[3]);
        const std::vector<uint8_t> file = FileBytes(path);
        ASSERT_EQ(file.size(), 16 + px.size() + 32);
        EXPECT_EQ(std::vector<uint8_t>(file.begin() + 16, file.begin() + 20), std::vector<uint8_t>(c.out, c.out + 4));
        EXPECT_EQ(ztapi::GetSpoolHeader(file.data()).bytesPerPixel, 4);
        fs::remove(path);
    }
}

TEST(PrintJobs, SpoolFileOfAJob)
{
    const std::string folder = ZT_SPOOL_FOLDER;
    PRINTJOB_PARAM *a = OpenSpool();
    PRINTJOB_PARAM *b = OpenSpool();
    ASSERT_TRUE(a && b);
    // Two jobs in the same second: two names, each a decimal number.
    EXPECT_NE(a->iJobTime, b->iJobTime);
    EXPECT_EQ(std::string(a->szSpoolPath), folder + std::to_string(a->iJobTime) + ".tmp");
    EXPECT_EQ(std::string(b->szSpoolPath), folder + std::to_string(b->iJobTime) + ".tmp");
    EXPECT_LE(std::abs(int64_t(a->iJobTime) - int64_t(time(nullptr))), 60);
    EXPECT_EQ(Mode(a->szSpoolPath), 0222u);
    EXPECT_EQ(a->szOutputPath[0], '\0');
    EXPECT_EQ(Mode(folder) & 01777, 01777u);
    const std::string pa = a->szSpoolPath, pb = b->szSpoolPath;
    EXPECT_EQ(ZTClosePrinter(a), kNotHandedOver);
    EXPECT_EQ(ZTClosePrinter(b), kNotHandedOver);
    EXPECT_EQ(FileBytes(pa), std::vector<uint8_t>(32, 0));
    EXPECT_EQ(Mode(pa), 0444u);
    fs::remove(pa);
    fs::remove(pb);

    // Links planted under the numbers a job would take are never followed.
    const std::string target = TempPath("planted");
    { std::ofstream(target) << "keep"; }
    const int32_t now = int32_t(time(nullptr));
    std::vector<std::string> planted;
    for (int32_t n = now; n < now + 3; ++n)
        if (symlink(target.c_str(), (folder + std::to_string(n) + ".tmp").c_str()) == 0)
            planted.push_back(folder + std::to_string(n) + ".tmp");
    PRINTJOB_PARAM *c = OpenSpool();
    ASSERT_TRUE(c);
    const std::string pc = c->szSpoolPath;
    struct stat st;
    ASSERT_EQ(lstat(pc.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(ZTClosePrinter(c), kNotHandedOver);
    EXPECT_EQ(FileBytes(target), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
    EXPECT_EQ(FileBytes(pc), std::vector<uint8_t>(32, 0));
    fs::remove(pc);
    for (const std::string &p : planted)
        fs::remove(p);
    fs::remove(target);
}

// A band whose pixels cannot all be written fails and leaves the file
// unreadable; the job still closes.
TEST(PrintJobs, SpooledBandWriteFails)
{
    PRINTJOB_PARAM *job = OpenSpool();
    ASSERT_TRUE(job);
    const std::string path = job->szSpoolPath;
    std::vector<uint8_t> px = Band(kSmallWidth, 4, 3);
    signal(SIGXFSZ, SIG_IGN);
    rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    const int32_t rc = ZTProcessImage(job, {kSmallWidth, 4}, px.data(), 0);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(rc, -1604);
    EXPECT_EQ(Mode(path), 0222u);
    ZTClosePrinter(job);
    fs::remove(path);
}

// Output file first, then the file-output queue, then spool.
TEST(PrintJobs, OutputFile)
{
    const mode_t oldMask = umask(022);
    const std::string path = TempPath("out.prn");
    {
        std::ofstream(path) << std::string(100000, 'x');
    } // replaced, not appended to
    _ZTQ510_OPTION o = SmallJob();
    std::snprintf(o.szFileName, sizeof o.szFileName, "%s", path.c_str());
    PRINTJOB_PARAM *job = nullptr;
    // No viewer runs: the output file wins over the file-output queue.
    ASSERT_EQ(ZTOpenPrinter(&job, "ZT510_FileOutput", o), 0);
    EXPECT_EQ(std::string(job->szOutputPath), path);
    EXPECT_EQ(job->szSpoolPath[0], '\0');
    std::vector<uint8_t> px = Band(kSmallWidth, 8, 3);
    EXPECT_EQ(ZTProcessImage(job, {kSmallWidth, 8}, px.data(), 100), 0);
    EXPECT_EQ(ZTClosePrinter(job), 0);
    const ztstream::Stream s = ztstream::Read(FileBytes(path));
    EXPECT_TRUE(s.ok()) << s.Problems();
    EXPECT_GT(s.Count(0x56), 0u);
    EXPECT_EQ(Mode(path), 0644u); // as it was made, never 0777
    fs::remove(path);

    // A new file takes the mode the file-mode mask gives.
    umask(027);
    job = nullptr;
    ASSERT_EQ(ZTOpenPrinter(&job, "ZT510", o), 0);
    EXPECT_EQ(ZTClosePrinter(job), 0);
    EXPECT_EQ(Mode(path), 0640u);
    fs::remove(path);
    umask(oldMask);

    // Never through a link, never into a FIFO or a folder.
    const std::string target = TempPath("target");
    {
        std::ofstream(target) << "keep";
    }
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
    job = kAllOnes;
    EXPECT_EQ(ZTOpenPrinter(&job, "ZT510", o), -1403);
    EXPECT_EQ(job, kAllOnes);
    EXPECT_EQ(FileBytes(target), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
    fs::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(ZTOpenPrinter(&job, "ZT510", o), -1403);
    fs::remove(path);
    fs::remove(target);

    // A file another user planted in a sticky folder keeps its content: a
    // file of the job's takes the name.
    specialfiles::StickyFolder sticky;
    ASSERT_FALSE(sticky.path().empty());
    const std::string shared = sticky / "out.prn";
    specialfiles::Planted planted(shared);
    ASSERT_TRUE(planted.ok());
    std::snprintf(o.szFileName, sizeof o.szFileName, "%s", shared.c_str());
    ASSERT_EQ(ZTOpenPrinter(&job, "ZT510", o), 0);
    EXPECT_EQ(ZTProcessImage(job, {kSmallWidth, 8}, px.data(), 100), 0);
    EXPECT_EQ(ZTClosePrinter(job), 0);
    EXPECT_TRUE(planted.Untouched());
    EXPECT_TRUE(planted.ReplacedBy(geteuid()));
    EXPECT_TRUE(ztstream::Read(FileBytes(shared)).ok());
    EXPECT_EQ(std::distance(fs::directory_iterator(sticky.path()), fs::directory_iterator()), 1);
}

// A job whose page end fails at the close leaves the file that stands at its
// output's name as it was, and nothing beside it.
TEST(PrintJobs, FailedCloseKeepsTheOldFile)
{
    zttest::TempFolder dir("zt-failed-close");
    ASSERT_FALSE(dir.path().empty());
    const std::string path = dir / "out.prn";
    {
        std::ofstream(path) << "old";
    }
    _ZTQ510_OPTION o = SmallJob();
    o.byInk = 2;
    std::snprintf(o.szFileName, sizeof o.szFileName, "%s", path.c_str());
    PRINTJOB_PARAM *job = nullptr;
    // A print file: its layers wait in the sink's temporary files until the
    // end of the page.
    ASSERT_EQ(ZTOpenPrinter(&job, "ZT510_FileOutput", o), 0);
    std::vector<uint8_t> px = Band(kSmallWidth, 8, 4);
    EXPECT_EQ(ZTProcessImage_RGBA(job, {kSmallWidth, 8}, px.data(), 100, 0), 0);
    // Temporary files that take the layers but cannot be read back: the end
    // of the page cannot append them to the stream.
    ASSERT_NE(job->pSink, nullptr);
    const std::string elsewhere = TempPath("write-only");
    for (FILE *&t : job->pSink->pTemp) {
        FILE *writeOnly = std::fopen(elsewhere.c_str(), "wb");
        ASSERT_TRUE(writeOnly);
        unlink(elsewhere.c_str());
        std::fclose(t);
        t = writeOnly;
    }
    EXPECT_LT(ZTClosePrinter(job), 0);
    EXPECT_EQ(FileBytes(path), std::vector<uint8_t>({'o', 'l', 'd'}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// A trans-layer job writes the trans file's header on the job's output.
TEST(PrintJobs, TransLayerJob)
{
    const std::string path = TempPath("mask.trans");
    _ZTQ510_OPTION o = SmallJob();
    o.byTransLayer = 1;
    std::snprintf(o.szFileName, sizeof o.szFileName, "%s", path.c_str());
    PRINTJOB_PARAM *job = nullptr;
    ASSERT_EQ(ZTOpenPrinter(&job, "ZT510", o), 0);
    EXPECT_EQ(ZTClosePrinter(job), 0);
    const std::vector<uint8_t> b = FileBytes(path);
    ASSERT_GE(b.size(), 16u);
    EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 8), std::vector<uint8_t>({'#', '#', 0, 0, 0, 0, 0, 8}));
    EXPECT_EQ(b[8] << 8 | b[9], kSmallWidth);
    EXPECT_EQ(b[10], 1);
    EXPECT_EQ(b[11], o.byPlatenSize);
    fs::remove(path);
}

TEST(PrintJobs, ViewerPrintFile)
{
    const std::string folder = ZT_SPOOL_FOLDER;
    // No viewer, seen where the stand-ins of other tests are not: no print
    // file named by this moment (the filter's files beside are named by job).
    const int noViewer = ztqtest::InOwnProcessList([&] {
        const auto before = PrintFiles(folder);
        const long long now = static_cast<long long>(time(nullptr));
        PRINTJOB_PARAM *job = kAllOnes;
        if (ZTOpenPrinter(&job, "ZT510_FileOutput", SmallJob()) != -1407)
            return 1;
        if (job != kAllOnes)
            return 2;
        for (const std::string &name : PrintFiles(folder))
            if (!before.count(name) && std::atoll(name.c_str()) >= now)
                return 3;
        return 0;
    });
    EXPECT_EQ(noViewer, 0);

    ztqtest::ViewerStandIn viewer("ZTQ510FileViewer");
    PRINTJOB_PARAM *a = nullptr, *b = nullptr;
    ASSERT_EQ(ZTOpenPrinter(&a, "ZT510_FileOutput", SmallJob()), 0);
    ASSERT_EQ(ZTOpenPrinter(&b, "Printer_FileOutput", SmallJob()), 0);
    EXPECT_EQ(std::string(a->szOutputPath), folder + std::to_string(a->iJobTime) + ".xvq5");
    EXPECT_NE(a->iJobTime, b->iJobTime); // the same second takes the next number
    EXPECT_EQ(a->szSpoolPath[0], '\0');
    EXPECT_EQ(Mode(a->szOutputPath), 0600u); // not for the viewer before it is complete
    std::vector<uint8_t> px = Band(kSmallWidth, 8, 4);
    EXPECT_EQ(ZTProcessImage_RGBA(a, {kSmallWidth, 8}, px.data(), 0, 1), 0);
    const std::string pa = a->szOutputPath, pb = b->szOutputPath;
    EXPECT_EQ(ZTClosePrinter(a), 0);
    EXPECT_EQ(ZTClosePrinter(b), 0);
    EXPECT_EQ(Mode(pa), 0644u);
    const ztstream::Stream s = ztstream::Read(FileBytes(pa));
    EXPECT_TRUE(s.ok()) << s.Problems();
    EXPECT_GT(s.Count(0x56), 0u);
    fs::remove(pa);
    fs::remove(pb);
}

TEST(PrintJobs, StandardOutputStaysOpen)
{
    // The stream goes to a file standing in for standard output.
    std::fflush(stdout);
    const int saved = dup(1);
    const std::string path = TempPath("stdout");
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    dup2(fd, 1);
    close(fd);
    PRINTJOB_PARAM *job = nullptr;
    const int32_t opened = ZTOpenPrinterFile(&job, stdout, SmallJob());
    const int32_t closed = opened == 0 ? ZTClosePrinter(job) : opened;
    const bool open = std::fputs("", stdout) >= 0 && std::fflush(stdout) == 0 && fcntl(1, F_GETFD) != -1;
    dup2(saved, 1);
    close(saved);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(open);
    const ztstream::Stream s = ztstream::Read(FileBytes(path));
    EXPECT_TRUE(s.ok()) << s.Problems();
    fs::remove(path);
}

// Bands at lines 0 and 1,200 give the pipeline a blank band of 600 lines at
// line 600 between them.
TEST(PrintJobs, BlankBandBetweenBands)
{
    const _ZTQ510_OPTION o = SmallJob();
    const int32_t w = kSmallWidth;
    std::vector<uint8_t> first = Band(w, 600, 3, 1), second = Band(w, 600, 3, 2);

    FILE *api = std::tmpfile();
    PRINTJOB_PARAM *job = nullptr;
    ASSERT_EQ(ZTOpenPrinterFile(&job, api, o), 0);
    std::vector<uint8_t> a = first, b = second;
    ASSERT_EQ(ZTProcessImage(job, {w, 600}, a.data(), 0), 0);
    ASSERT_EQ(ZTProcessImage(job, {w, 600}, b.data(), 1200), 0);
    ASSERT_EQ(ZTClosePrinter(job), 0);

    // The same page through the pipeline with the blank band given.
    _ZTQ510_OPTION m = o;
    ZTQ510_ModifyOption(&m);
    PRINT_INFO pi;
    OUTPUT_INFO oi;
    ZTQ510_OptionToPrintInfo(&pi, m);
    ZTQ510_OptionToOutputInfo(&oi, 1, m);
    FILE *pipe = std::tmpfile();
    SENDDATA_PARAM *sink = OpenSendDataParam(pipe);
    int32_t rc = 0;
    _IMG_PROCESS_PARAM *p = OpenXVImgProcessParam(w, sink, XVSendData, &rc, pi, oi);
    ASSERT_EQ(rc, 0);
    BAND_INFO band;
    std::memset(&band, 0, sizeof band);
    band.biWidth = w;
    band.biHeight = 600;
    band.biPlanes = 1;
    band.biBitCount = 24;
    ASSERT_EQ(XVImgProcess(p, first.data(), &band, 0, 0, 0), 0);
    ASSERT_EQ(XVImgProcess(p, nullptr, &band, 600, 0, 0), 0);
    ASSERT_EQ(XVImgProcess(p, second.data(), &band, 1200, 0, 0), 0);
    ASSERT_EQ(XVEndPage(p, 0), 0);
    ASSERT_EQ(CloseXVImgProcessParam(p), 0);
    ASSERT_EQ(CloseXVSendDataParam(sink), 0);

    const std::vector<uint8_t> x = StreamBytes(api), y = StreamBytes(pipe);
    EXPECT_TRUE(ztstream::Read(x).ok());
    EXPECT_TRUE(WithoutJobTime(x) == WithoutJobTime(y)) << x.size() << " / " << y.size();
    std::fclose(api);
    std::fclose(pipe);
}

// The roads of one page: spooled and read back as the CUPS filter does, or
// printed directly, give the same command stream.
TEST(PrintJobs, SpoolJobPrintsAsDirectJob)
{
    _ZTQ510_OPTION o = SmallJob();
    o.byInk = 2; // white and colour: RGBA bands keep their alpha
    const int32_t w = kSmallWidth;
    struct Feed {
        int32_t first, lines, bpp;
        uint8_t mapWhite;
    };
    const Feed feeds[] = {{-50, 300, 3, 0}, {250, 200, 4, 1}, {900, 150, 3, 0}, {4700, 300, 4, 0}};
    auto feedAll = [&](PRINTJOB_PARAM *job) {
        int seed = 0;
        for (const Feed &f : feeds) {
            std::vector<uint8_t> px = Band(w, f.lines, f.bpp, ++seed);
            const int32_t rc = f.bpp == 4 ? ZTProcessImage_RGBA(job, {w, f.lines}, px.data(), f.first, f.mapWhite)
                                          : ZTProcessImage(job, {w, f.lines}, px.data(), f.first);
            ASSERT_EQ(rc, 0) << f.first;
        }
    };

    PRINTJOB_PARAM *spool = OpenSpool(o);
    ASSERT_TRUE(spool);
    const std::string path = spool->szSpoolPath;
    feedAll(spool);
    ASSERT_EQ(ZTClosePrinter(spool), kNotHandedOver);
    FILE *fromSpool = std::tmpfile();
    PRINTJOB_PARAM *filter = nullptr;
    ASSERT_EQ(ZTOpenPrinterFile(&filter, fromSpool, o), 0);
    EXPECT_EQ(FeedSpoolFile(path, filter), 0);
    ASSERT_EQ(ZTClosePrinter(filter), 0);
    fs::remove(path);

    FILE *direct = std::tmpfile();
    PRINTJOB_PARAM *job = nullptr;
    ASSERT_EQ(ZTOpenPrinterFile(&job, direct, o), 0);
    feedAll(job);
    ASSERT_EQ(ZTClosePrinter(job), 0);

    const std::vector<uint8_t> x = StreamBytes(fromSpool), y = StreamBytes(direct);
    const ztstream::Stream s = ztstream::Read(x);
    EXPECT_TRUE(s.ok()) << s.Problems();
    EXPECT_GT(s.Count(0x56), 0u);
    EXPECT_TRUE(WithoutJobTime(x) == WithoutJobTime(y)) << x.size() << " / " << y.size();
    std::fclose(fromSpool);
    std::fclose(direct);
}

TEST(PrintJobs, JobNameIsItsLastComponent)
{
    const struct {
        const char *in, *out;
    } cases[] = {
        {"/Users/a/Pictures/shirt.png", "shirt.png"}, {"shirt.png", "shirt.png"}, {"a/b/", "b"}, {"/", "/"}, {"", ""},
    };
    for (const auto &c : cases) {
        _ZTQ510_OPTION o;
        DefaultOption(&o);
        std::snprintf(o.szJobName, sizeof o.szJobName, "%s", c.in);
        FixJobName(&o);
        EXPECT_STREQ(o.szJobName, c.out) << c.in;
    }
    _ZTQ510_OPTION o;
    std::memset(o.szJobName, 'n', sizeof o.szJobName); // no terminator
    FixJobName(&o);
    EXPECT_EQ(std::strlen(o.szJobName), sizeof o.szJobName - 1);
}

} // namespace
