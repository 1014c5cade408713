// The filter run as CUPS runs it: arguments, options, exit statuses, the
// raster and spool band file inputs compared with a direct job of the same
// page, the file-output queue and cancelling.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "FilterMain.h"
#include "SpoolBandFile.h"
#include "filter_fixture.h"
#include "zt_config.h"

namespace fs = std::filesystem;
using namespace filtertest;

namespace {

const std::string kPpd = ZT_FILTER_PPD;
const std::string kGate = "com.apple.print.PrintSettings.PMTotalSidesImaged..n.=0";

std::string Scratch()
{
    static const std::string dir = [] {
        char tmpl[] = "/tmp/zt.filter.XXXXXX";
        return std::string(mkdtemp(tmpl));
    }();
    return dir;
}

std::vector<std::string> Args(const std::string &options, const std::string &file = "", const char *copies = "1",
                              const std::string &title = "page.png", const char *queue = "ZT510")
{
    std::vector<std::string> a = {queue, "17", "root", title, copies, options};
    if (!file.empty())
        a.push_back(file);
    return a;
}

int32_t SpoolNumber(int k)
{
    return 2000000000 + int32_t(getpid() % 100000) * 10 + k;
}

std::string SpoolPath(int32_t number)
{
    return std::string(ZT_SPOOL_FOLDER) + std::to_string(number) + ".tmp";
}

TEST(FilterRun, ExitStatus)
{
    const struct {
        int rc, status;
    } cases[] = {{0, 0}, {1, 1}, {-1101, 179}, {-998, 26}, {-999, 25}, {-1603, 189}, {-256, 1}, {-512, 1}, {256, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(ztfilter::ExitStatus(c.rc), c.status) << c.rc;
}

TEST(FilterRun, ArgumentsAndPpd)
{
    const std::string raster = Scratch() + "/one.ras";
    ASSERT_TRUE(WriteRaster(raster, kWidth, 1));
    std::vector<std::string> five = {"ZT510", "1", "root", "t", "1"};
    EXPECT_EQ(RunFilter(five, kPpd).status, 1);
    std::vector<std::string> eight = Args(kGate, raster);
    eight.push_back("extra");
    EXPECT_EQ(RunFilter(eight, kPpd).status, 1);
    EXPECT_EQ(RunFilter(Args(kGate, raster), "").status, 1);
    EXPECT_EQ(RunFilter(Args(kGate, raster), raster).status, 1); // not a PPD
    // Without the gate setting nothing is printed.
    const FilterRun none = RunFilter(Args("XvResolution=0606dpi", raster), kPpd);
    EXPECT_EQ(none.status, 0);
    EXPECT_TRUE(none.out.empty());
    // The option check's code as the status.
    EXPECT_EQ(RunFilter(Args(kGate + " XvInk=Bogus", raster), kPpd).status, 256 - 1106 % 256);
}

// Options as cupsd writes them: bare booleans, and attributes of its own.
TEST(FilterRun, OptionStrings)
{
    const std::string options = "job-uuid=urn:uuid:4b7c0d1e-0000-4000-8000-000000000001 XvEcoMode noXvDivide "
                                "time-at-creation=1765000000 XvResolution=1209api XvJobID=42 XvPause=false " +
                                kGate + " XvCyanBalance=-2 XvWEnhance=2.5 XvTransparent=16777215";
    std::vector<std::string> args = Args(options, "", "1500", std::string(200, 'a'));
    const _ZTQ510_OPTION o = FilterRecord(kPpd, args);
    EXPECT_EQ(o.bEcoMode, 1);
    EXPECT_EQ(o.bDivide, 0);
    EXPECT_EQ(o.bPause, 0);
    EXPECT_EQ(o.byResolution, 2);
    EXPECT_EQ(int32_t(o.iCyanBalance), -2);
    EXPECT_EQ(o.byWhiteEnhance, 5);
    EXPECT_EQ(o.bTransColor, 1);
    EXPECT_EQ(uint32_t(o.colorTrans), 16777215u);
    EXPECT_EQ(uint32_t(o.uiCopies), 999u);
    EXPECT_EQ(std::string(o.szJobName), std::string(127, 'a'));
    // PPD defaults for what the job lacks.
    EXPECT_EQ(o.byPlatenSize, 7);
    EXPECT_EQ(o.byInk, 2);
    EXPECT_EQ(o.byInkVolume, 10);
    EXPECT_EQ(o.bBleedReduce, 1);
    EXPECT_EQ(o.byTransLayer, 0);

    const struct {
        const char *copies;
        uint32_t got;
    } copies[] = {{"1500", 999}, {"-3", 999}, {"0", 0}, {"2", 2}};
    for (const auto &c : copies)
        EXPECT_EQ(uint32_t(FilterRecord(kPpd, Args(kGate, "", c.copies)).uiCopies), c.got) << c.copies;
}

// The stream of a raster page: bands of 600 lines, the first page only, the
// same bytes as a direct job of the page.
TEST(FilterRun, RasterPages)
{
    const struct {
        uint32_t height;
        int pages;
        bool stdinput;
    } cases[] = {{1300, 1, false}, {250, 1, true}, {250, 2, false}};
    for (const auto &c : cases) {
        const std::string raster = Scratch() + "/page.ras";
        ASSERT_TRUE(WriteRaster(raster, kWidth, c.height, c.pages));
        const std::string options = kGate + " XvResolution=0606dpi XvInk=ColorOnly";
        const auto args = Args(options, c.stdinput ? "" : raster);
        const FilterRun run = RunFilter(args, kPpd, c.stdinput ? raster : "/dev/null");
        EXPECT_EQ(run.status, 0) << run.err;
        const ztstream::Stream s = ztstream::Read(run.out);
        EXPECT_TRUE(s.ok()) << s.Problems();
        const std::vector<uint8_t> direct = DirectOnStdout(FilterRecord(kPpd, args), c.height);
        ASSERT_FALSE(direct.empty());
        EXPECT_TRUE(WithoutRunFacts(run.out) == WithoutRunFacts(direct))
            << c.height << " lines: " << run.out.size() << " / " << direct.size();
    }
    // A raster that cannot be opened: an empty page, and the reason.
    const FilterRun missing = RunFilter(Args(kGate, Scratch() + "/missing.ras"), kPpd);
    EXPECT_EQ(missing.status, 0);
    EXPECT_NE(missing.err.find("ERROR: Unable to open raster file - "), std::string::npos) << missing.err;
    EXPECT_TRUE(ztstream::Read(missing.out).ok());
    // A raster of another width cannot be printed on the platen.
    const std::string narrow = Scratch() + "/narrow.ras";
    ASSERT_TRUE(WriteRaster(narrow, 600, 10));
    EXPECT_EQ(RunFilter(Args(kGate, narrow), kPpd).status, 256 - 1603 % 256);
}

void WriteSpoolFile(const std::string &path, const std::vector<ztapi::SpoolBandHeader> &bands, bool end = true)
{
    char p[512];
    int32_t n = 0;
    const size_t slash = path.rfind('/');
    const std::string folder = path.substr(0, slash + 1);
    const int32_t number = std::stoi(path.substr(slash + 1));
    ztapi::MakeSharedFolder(folder.c_str(), 01777);
    FILE *f = ztapi::CreateNumberedFile(folder.c_str(), ".tmp", number, 0222, p, sizeof p, &n);
    ASSERT_TRUE(f);
    ASSERT_EQ(std::string(p), path);
    for (const auto &h : bands) {
        // Raw bands: the writer itself makes no header the page cannot hold.
        uint8_t head[16];
        ztapi::PutSpoolHeader(head, h);
        std::vector<uint8_t> px(size_t(h.width) * size_t(h.lines) * size_t(h.bytesPerPixel));
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = uint8_t(i / 7 + h.firstLine);
        std::fwrite(head, 1, sizeof head, f);
        std::fwrite(px.data(), 1, px.size(), f);
    }
    std::fflush(f);
    fchmod(fileno(f), 0444);
    if (end)
        ASSERT_TRUE(ztapi::EndSpoolFile(f));
    std::fclose(f);
}

TEST(FilterRun, SpoolBandFiles)
{
    const std::string spooled = kGate + " XvResolution=0606api XvInk=WhiteColor XvJobID=";
    // Only the end marker: status 0, an empty page, the file deleted.
    const int32_t empty = SpoolNumber(1);
    WriteSpoolFile(SpoolPath(empty), {});
    FilterRun run = RunFilter(Args(spooled + std::to_string(empty)), kPpd);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(ztstream::Read(run.out).ok());
    EXPECT_FALSE(fs::exists(SpoolPath(empty)));

    const struct {
        const char *what;
        std::vector<ztapi::SpoolBandHeader> bands;
        const char *user;
        int status;
        bool kept;
    } cases[] = {
        {"wider than the page", {{kWidth + 1, 2, 3, 0}}, "root", 256 - 1603 % 256, true},
        {"bytes per pixel", {{kWidth, 2, 2, 0}}, "root", 256 - 1603 % 256, true},
        {"another user's file", {{kWidth, 2, 3, 0}}, "nobody", 256 - 998 % 256, true},
        {"user unknown here", {{kWidth, 2, 3, 0}}, "zt-no-such-user", 0, false},
    };
    int k = 2;
    for (const auto &c : cases) {
        const int32_t number = SpoolNumber(k++);
        WriteSpoolFile(SpoolPath(number), c.bands);
        auto args = Args(spooled + std::to_string(number));
        args[2] = c.user;
        run = RunFilter(args, kPpd);
        EXPECT_EQ(run.status, c.status) << c.what << run.err;
        EXPECT_EQ(fs::exists(SpoolPath(number)), c.kept) << c.what;
        fs::remove(SpoolPath(number));
    }
    // Never through a link.
    const int32_t linked = SpoolNumber(k++);
    WriteSpoolFile(SpoolPath(linked + 1), {});
    ASSERT_EQ(symlink(SpoolPath(linked + 1).c_str(), SpoolPath(linked).c_str()), 0);
    EXPECT_EQ(RunFilter(Args(spooled + std::to_string(linked)), kPpd).status, 256 - 998 % 256);
    EXPECT_TRUE(fs::exists(SpoolPath(linked + 1)));
    fs::remove(SpoolPath(linked));
    fs::remove(SpoolPath(linked + 1));
}

// The filter follows a host that is still writing, and prints what a direct
// job of the same bands prints.
TEST(FilterRun, SpoolFollowsALiveWriter)
{
    const int32_t number = SpoolNumber(9);
    const auto args = Args(kGate + " XvResolution=0606api XvInk=ColorOnly XvJobID=" + std::to_string(number));
    const _ZTQ510_OPTION opt = FilterRecord(kPpd, args);
    const uint32_t height = 700;

    std::thread writer([&] {
        char p[512];
        int32_t n = 0;
        ztapi::MakeSharedFolder(ZT_SPOOL_FOLDER, 01777);
        FILE *f = ztapi::CreateNumberedFile(ZT_SPOOL_FOLDER, ".tmp", number, 0222, p, sizeof p, &n);
        if (!f)
            return;
        std::vector<uint8_t> band(size_t(600) * kWidth * 3);
        for (uint32_t y = 0; y < height; y += 600) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const uint32_t lines = std::min<uint32_t>(600, height - y);
            for (uint32_t r = 0; r < lines; ++r)
                PageRow(&band[size_t(r) * kWidth * 3], kWidth, y + r);
            ztapi::AppendSpoolBand(f, {kWidth, int32_t(lines), 3, int32_t(y)}, band.data());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ztapi::EndSpoolFile(f);
        std::fclose(f);
    });
    const FilterRun run = RunFilter(args, kPpd);
    writer.join();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::exists(SpoolPath(number)));
    const std::vector<uint8_t> direct = DirectOnStdout(opt, height);
    EXPECT_TRUE(WithoutRunFacts(run.out) == WithoutRunFacts(direct)) << run.out.size() << " / " << direct.size();
}

TEST(FilterRun, FileOutputQueue)
{
    const std::string raster = Scratch() + "/small.ras";
    ASSERT_TRUE(WriteRaster(raster, kWidth, 20));
    const std::string id = std::to_string(1000000 + getpid() % 1000000);
    const std::string file = std::string(ZT_SPOOL_FOLDER) + id + ".xvq5";
    fs::remove(file);
    // Named by the job id of the arguments; nothing on standard output.
    auto args = Args(kGate, raster, "1", "page.png", "Printer_FileOutput");
    args[1] = id;
    const FilterRun run = RunFilter(args, kPpd);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.empty());
    struct stat st;
    ASSERT_EQ(lstat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    const ztstream::Stream s = ztstream::Read(ReadFile(file));
    EXPECT_TRUE(s.ok()) << s.Problems();
    fs::remove(file);
}

// SIGTERM mid-page: what was written goes out, the stream stays cut, the
// status is 0.
TEST(FilterRun, CancelledMidPage)
{
    const int32_t number = SpoolNumber(8);
    char p[512];
    int32_t n = 0;
    ztapi::MakeSharedFolder(ZT_SPOOL_FOLDER, 01777);
    FILE *f = ztapi::CreateNumberedFile(ZT_SPOOL_FOLDER, ".tmp", number, 0222, p, sizeof p, &n);
    ASSERT_TRUE(f);
    std::vector<uint8_t> band(size_t(100) * kWidth * 3, 90);
    ASSERT_TRUE(ztapi::AppendSpoolBand(f, {kWidth, 100, 3, 0}, band.data()));

    const std::string outPath = Scratch() + "/cancel.out";
    const auto args = Args(kGate + " XvResolution=0606api XvInk=ColorOnly XvJobID=" + std::to_string(number));
    pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        setenv("PPD", kPpd.c_str(), 1);
        std::vector<char *> argv;
        for (const auto &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(ZT_FILTER, argv.data());
        _exit(127);
    }
    // Once the job has begun, the filter waits for the next band.
    std::error_code ec;
    // (file_size gives -1 while the file is not there yet)
    for (int i = 0; i < 200; ++i) {
        const auto size = fs::file_size(outPath, ec);
        if (!ec && size > 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto sent = std::chrono::steady_clock::now();
    kill(pid, SIGTERM);
    int ws = 0;
    ASSERT_EQ(waitpid(pid, &ws, 0), pid);
    EXPECT_TRUE(WIFEXITED(ws));
    EXPECT_EQ(WEXITSTATUS(ws), 0);
    // It does not sit out the wait for the next band.
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(3));
    const std::vector<uint8_t> out = ReadFile(outPath);
    EXPECT_GT(out.size(), 0u);
    EXPECT_FALSE(ztstream::Read(out).hasEnd);
    std::fclose(f);
    fs::remove(SpoolPath(number));
}

} // namespace
