// The filter run as CUPS runs it: arguments, options, exit statuses, the
// raster and spool band file inputs compared with a direct job of the same
// page, the file-output queue and cancelling.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "FilterMain.h"
#include "FilterMessages.h"
#include "SpoolBandFile.h"
#include "TempFolder.h"
#include "filter_fixture.h"
#include "zt_config.h"

namespace fs = std::filesystem;
using namespace filtertest;

namespace {

const std::string kPpd = ZT_FILTER_PPD;
const std::string kGate = "com.apple.print.PrintSettings.PMTotalSidesImaged..n.=0";

// A folder of this test process's own, removed when the process ends.
std::string Scratch()
{
    static const zttest::TempFolder dir("zt.filter");
    return dir.path();
}

std::vector<std::string> Args(const std::string &options, const std::string &file = "", const char *copies = "1",
                              const std::string &title = "page.png", const char *queue = "ZT510")
{
    std::vector<std::string> a = {queue, "17", "root", title, copies, options};
    if (!file.empty())
        a.push_back(file);
    return a;
}

// Numbers of this test process alone, for k below 100.
int32_t SpoolNumber(int k)
{
    return 2000000000 + int32_t(getpid() % 1000000) * 100 + k;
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
    // The option check's code as the status, its rule in words for CUPS.
    const struct {
        const char *options;
        int code;
    } refused[] = {
        {" XvInk=Bogus", -1106},
        {" PageSize=24x24", -1105},
        {" XvHighlight=12", -1108},
        {" XvWEnhance=4.5", -1147},
    };
    for (const auto &r : refused) {
        const FilterRun run = RunFilter(Args(kGate + r.options, raster), kPpd);
        EXPECT_EQ(run.status, 256 + r.code % 256) << r.options;
        const std::string line = std::string("ERROR: The job's settings cannot be printed: ") +
                                 ztfilter::CheckRuleText(r.code) + " (" + std::to_string(r.code) + ")\n";
        EXPECT_EQ(run.err, line) << r.options;
    }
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
    // What CUPS is told: the page and its copies, pages left out.
    const struct {
        uint32_t height;
        int pages;
        bool stdinput;
        const char *copies;
        const char *err;
    } cases[] = {
        {1300, 1, false, "1", "PAGE: 1 1\n"},
        {250, 1, true, "3", "PAGE: 1 3\n"},
        {250, 2, false, "1", "WARNING: Only the first page of the document is printed\nPAGE: 1 1\n"},
        {250, 2, true, "2", "WARNING: Only the first page of the document is printed\nPAGE: 1 2\n"},
    };
    for (const auto &c : cases) {
        const std::string raster = Scratch() + "/page.ras";
        ASSERT_TRUE(WriteRaster(raster, kWidth, c.height, c.pages));
        const std::string options = kGate + " XvResolution=0606dpi XvInk=ColorOnly";
        const auto args = Args(options, c.stdinput ? "" : raster, c.copies);
        const FilterRun run = RunFilter(args, kPpd, c.stdinput ? raster : "/dev/null");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, c.err);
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
    EXPECT_EQ(missing.err.find("PAGE:"), std::string::npos) << missing.err;
}

// CUPS sizes a picture's raster page from the picture: every page is fitted
// onto the platen (here 7x8, 4200 x 4800 pixels), centred across it between
// white margins or keeping its middle, cut at the page height; the stream is
// a direct job's of that fitted page.
TEST(FilterRun, RasterPagesFitThePlaten)
{
    const std::string options = kGate + " PageSize=7x8 XvResolution=0606dpi XvInk=ColorOnly";
    const _ZTQ510_OPTION opt = FilterRecord(kPpd, Args(options));
    ASSERT_EQ(PlatenOf(opt), std::make_pair(4200, 4800));
    const struct {
        const char *what;
        int32_t width;
        uint32_t height;
        int pages;
        int32_t shift;    // where the page's first pixel lands on the platen
        uint32_t printed; // lines of the platen's page printed
    } cases[] = {
        {"narrower by 100, shorter", 4100, 650, 1, 50, 650},
        {"narrower by 101 (the odd pixel's margin on the right), shorter", 4099, 1250, 1, 50, 1250},
        {"wider by 100, shorter", 4300, 250, 1, -50, 250},
        {"wider by 101 (the odd pixel lost on the right), taller, two pages", 4301, 4830, 2, -50, 4800},
        {"as wide, shorter", 4200, 1300, 1, 0, 1300},
        {"a square picture's page, far narrower", 3000, 600, 1, 600, 600},
    };
    const std::string raster = Scratch() + "/fitted.ras";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteRaster(raster, c.width, c.height, c.pages));
        const FilterRun run = RunFilter(Args(options, raster), kPpd);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, std::string(c.pages > 1 ? "WARNING: Only the first page of the document is printed\n" : "") +
                               "PAGE: 1 1\n");
        std::vector<uint8_t> line(size_t(c.width) * 3);
        const std::vector<uint8_t> direct =
            DirectRowsOnStdout(opt, c.printed, [&](uint8_t *row, int32_t width, uint32_t y) {
                PageRow(line.data(), c.width, y);
                for (int32_t x = 0; x < width; ++x) {
                    const int32_t from = x - c.shift;
                    if (from >= 0 && from < c.width)
                        std::memcpy(row + 3 * x, &line[size_t(from) * 3], 3);
                    else
                        std::memset(row + 3 * x, 0xFF, 3);
                }
            });
        ASSERT_FALSE(direct.empty());
        EXPECT_TRUE(WithoutRunFacts(run.out) == WithoutRunFacts(direct)) << run.out.size() << " / " << direct.size();
    }
}

// A raster page the printer cannot take is refused before anything is
// written: the reason for CUPS, nothing on standard output, no print file on
// a file-output queue. The RGB variants print.
TEST(FilterRun, RasterPagesRefusedBeforeTheJob)
{
    const int32_t width = 100;
    const struct {
        const char *what;
        std::function<void(cups_page_header2_t &)> adjust;
        const char *why; // null: printed
    } cases[] = {
        {"16 bits per colour",
         [](cups_page_header2_t &h) {
             h.cupsBitsPerColor = 16;
             h.cupsBitsPerPixel = 48;
             h.cupsBytesPerLine = width * 6;
         },
         "it has 16 bits per colour, the printer takes 8"},
        {"8-bit grey",
         [](cups_page_header2_t &h) {
             h.cupsColorSpace = CUPS_CSPACE_SW;
             h.cupsBitsPerPixel = 8;
             h.cupsBytesPerLine = width;
         },
         "its colour space is grey (sW), the printer takes RGB"},
        {"CMYK of 32 bits",
         [](cups_page_header2_t &h) {
             h.cupsColorSpace = CUPS_CSPACE_CMYK;
             h.cupsBitsPerPixel = 32;
             h.cupsBytesPerLine = width * 4;
         },
         "its colour space is CMYK, the printer takes RGB"},
        {"an ICC colour space", [](cups_page_header2_t &h) { h.cupsColorSpace = CUPS_CSPACE_ICC3; },
         "its colour space is number 34, the printer takes RGB"},
        {"banded colours",
         [](cups_page_header2_t &h) {
             h.cupsColorOrder = CUPS_ORDER_BANDED;
             h.cupsBitsPerPixel = 8;
         },
         "its colour order is banded, the printer takes chunked"},
        {"padded lines", [](cups_page_header2_t &h) { h.cupsBytesPerLine = width * 3 + 3; },
         "it has 303 bytes per line for 100 pixels, the printer takes 300"},
        {"300 dpi", [](cups_page_header2_t &h) { h.HWResolution[0] = h.HWResolution[1] = 300; },
         "it is 300 x 300 dpi, the printer takes 600 x 600 dpi"},
        {"600 x 1200 dpi", [](cups_page_header2_t &h) { h.HWResolution[1] = 1200; },
         "it is 600 x 1200 dpi, the printer takes 600 x 600 dpi"},
        {"no pixels across", [](cups_page_header2_t &h) { h.cupsWidth = 0; },
         "it is 0 x 10 pixels, the printer takes at least 1 x 1"},
        {"sRGB", [](cups_page_header2_t &h) { h.cupsColorSpace = CUPS_CSPACE_SRGB; }, nullptr},
        {"Adobe RGB", [](cups_page_header2_t &h) { h.cupsColorSpace = CUPS_CSPACE_ADOBERGB; }, nullptr},
    };
    const std::string options = kGate + " PageSize=7x8 XvResolution=0606dpi XvInk=ColorOnly";
    const std::string raster = Scratch() + "/refused.ras";
    const std::string id = std::to_string(1000000 + getpid() % 1000000);
    const std::string printFile = std::string(ZT_SPOOL_FOLDER) + id + ".xvq5";
    for (const auto &c : cases) {
        ASSERT_TRUE(WriteRaster(raster, width, 10, 1, c.adjust));
        for (const char *queue : {"ZT510", "Printer_FileOutput"}) {
            SCOPED_TRACE(std::string(c.what) + " on " + queue);
            fs::remove(printFile);
            auto args = Args(options, raster, "1", "page.png", queue);
            args[1] = id;
            const FilterRun run = RunFilter(args, kPpd);
            const bool toFile = queue != std::string("ZT510");
            if (!c.why) {
                EXPECT_EQ(run.status, 0) << run.err;
                EXPECT_EQ(run.err, "PAGE: 1 1\n");
                EXPECT_TRUE(ztstream::Read(toFile ? ReadFile(printFile) : run.out).ok());
            } else {
                EXPECT_EQ(run.status, 189);
                EXPECT_EQ(run.err, "ERROR: The raster page cannot be printed: " + std::string(c.why) + " (-1603)\n");
                EXPECT_TRUE(run.out.empty());
                EXPECT_FALSE(fs::exists(printFile));
            }
            fs::remove(printFile);
        }
    }
    // A page no lines high never reaches the filter: libcups reads no page
    // header, and the page printed is empty, as for a raster of no pages.
    ASSERT_TRUE(WriteRaster(raster, width, 10, 1, [](cups_page_header2_t &h) { h.cupsHeight = 0; }));
    const FilterRun none = RunFilter(Args(options, raster), kPpd);
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.err, "");
    const ztstream::Stream s = ztstream::Read(none.out);
    EXPECT_TRUE(s.ok() && s.hasStart && s.hasEnd) << s.Problems();
}

// A page far wider than the platen is refused as the pages the printer
// cannot take are, before anything is written, whatever its header claims:
// up to twice the platen's width a page prints. Written by hand, a page of
// lines of gigabytes takes a few bytes.
TEST(FilterRun, RasterPagesFarWiderThanThePlatenAreRefused)
{
    const std::string options = kGate + " PageSize=7x8 XvResolution=0606dpi XvInk=ColorOnly";
    ASSERT_EQ(PlatenOf(FilterRecord(kPpd, Args(options))), std::make_pair(4200, 4800));
    const struct {
        const char *what;
        uint32_t width;
        uint32_t bytesPerLine; // 0: three a pixel
        const char *queue;
        bool printed;
    } cases[] = {
        {"twice the platen's width", 8400, 0, "ZT510", true},
        {"a pixel wider", 8401, 0, "ZT510", false},
        {"a pixel wider, on a file-output queue", 8401, 0, "Printer_FileOutput", false},
        {"2^20 pixels", 1u << 20, 0, "ZT510", false},
        {"2^20 pixels, on a file-output queue", 1u << 20, 0, "Printer_FileOutput", false},
        {"2^28 pixels", 1u << 28, 0, "ZT510", false},
        // libcups reads no page of more than 2^31 - 1 bytes a line.
        {"the widest page libcups reads, 2^31 / 3 pixels", 715827882, 0, "ZT510", false},
        {"near 2^32 / 3 pixels, with lines of the platen's bytes", 1431655765, 4200 * 3, "ZT510", false},
    };
    const std::string raster = Scratch() + "/wide.ras";
    const std::string id = std::to_string(1000000 + getpid() % 1000000);
    const std::string printFile = std::string(ZT_SPOOL_FOLDER) + id + ".xvq5";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        cups_page_header2_t h = RgbHeader(c.width, 201);
        if (c.bytesPerLine)
            h.cupsBytesPerLine = c.bytesPerLine;
        ASSERT_TRUE(HandRaster().Write(raster, {h}));
        ASSERT_LT(fs::file_size(raster), 2048u);
        fs::remove(printFile);
        auto args = Args(options, raster, "1", "page.png", c.queue);
        args[1] = id;
        const FilterRun run = RunFilter(args, kPpd);
        const bool toFile = c.queue != std::string("ZT510");
        if (c.printed) {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.err, "PAGE: 1 1\n");
            EXPECT_TRUE(ztstream::Read(toFile ? ReadFile(printFile) : run.out).ok());
        } else {
            EXPECT_EQ(run.status, 189);
            EXPECT_EQ(run.err, "ERROR: The raster page cannot be printed: it is " + std::to_string(c.width) +
                                   " pixels wide, the printer takes at most 8400 on this platen (-1603)\n");
            EXPECT_TRUE(run.out.empty());
            EXPECT_FALSE(fs::exists(printFile));
        }
        fs::remove(printFile);
    }
}

// Below the platen's page the filter reads past no more than the platen's
// height of lines, to find the pages that follow; a page taller than that
// ends there as at its end, its platen part printed. A raster on a pipe that
// never runs dry shows that the filter stops reading: it ends while the
// writer still has most of a page of 2^31 lines to give.
TEST(FilterRun, RasterPagesFarTallerThanThePlatenEndAtTheBound)
{
    const std::string options = kGate + " PageSize=7x8 XvResolution=0606dpi XvInk=ColorOnly";
    const _ZTQ510_OPTION opt = FilterRecord(kPpd, Args(options));
    ASSERT_EQ(PlatenOf(opt), std::make_pair(4200, 4800));
    HandRaster hand;
    hand.run = 1024;
    const std::vector<uint8_t> direct =
        DirectRowsOnStdout(opt, 4800, [&](uint8_t *row, int32_t width, uint32_t) { hand.Row(row, width); });
    ASSERT_FALSE(direct.empty());
    const char *more = "WARNING: Only the first page of the document is printed\n";
    const struct {
        const char *what;
        uint32_t height;
        bool pipe; // standard input a pipe of the first page, never ending
        bool warned;
    } cases[] = {
        {"the platen's height again below, then a second page", 2 * 4800, false, true},
        {"a line more, then a second page that goes untold", 2 * 4800 + 1, false, false},
        {"2^31 lines on a pipe", 1u << 31, true, false},
    };
    const std::string raster = Scratch() + "/tall.ras";
    const std::string outPath = Scratch() + "/tall.out", errPath = Scratch() + "/tall.err";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const cups_page_header2_t h = RgbHeader(4200, c.height);
        FilterRun run;
        if (!c.pipe) {
            ASSERT_TRUE(hand.Write(raster, {h, RgbHeader(4200, 1)}));
            run = RunFilter(Args(options, raster), kPpd);
        } else {
            // A socket pair for the pipe: the writer learns of the filter's
            // end from its send, without SIGPIPE.
            int sv[2];
            ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
            const pid_t pid = StartFilter(Args(options), kPpd, sv[0], outPath, errPath);
            close(sv[0]);
            ASSERT_GT(pid, 0);
            uint64_t sent = 0;
            bool whole = true;
            std::thread writer([&] {
                auto put = [&](const uint8_t *p, size_t n) {
                    for (size_t at = 0; at < n;) {
                        const ssize_t k = send(sv[1], p + at, n - at, MSG_NOSIGNAL);
                        if (k <= 0)
                            return false;
                        at += size_t(k);
                        sent += uint64_t(k);
                    }
                    return true;
                };
                const std::vector<uint8_t> start = HandRaster::Start();
                whole = put(start.data(), start.size()) && hand.Page(h, put);
                shutdown(sv[1], SHUT_WR);
            });
            run.status = WaitExit(pid, std::chrono::minutes(5));
            writer.join();
            close(sv[1]);
            run.out = ReadFile(outPath);
            const std::vector<uint8_t> e = ReadFile(errPath);
            run.err.assign(e.begin(), e.end());
            EXPECT_FALSE(whole) << sent << " bytes sent";
        }
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, std::string(c.warned ? more : "") + "PAGE: 1 1\n");
        const ztstream::Stream s = ztstream::Read(run.out);
        EXPECT_TRUE(s.ok() && s.hasStart && s.hasEnd) << s.Problems();
        EXPECT_TRUE(WithoutRunFacts(run.out) == WithoutRunFacts(direct)) << run.out.size() << " / " << direct.size();
    }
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
    if (end) {
        ASSERT_TRUE(ztapi::EndSpoolFile(f));
    }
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
        const char *err; // what CUPS is told, the file's path in place of %s
    } cases[] = {
        {"wider than the page",
         {{kWidth + 1, 2, 3, 0}},
         "root",
         256 - 1603 % 256,
         true,
         "ERROR: The spool file holds a band the platen's page cannot take (-1603)\n"},
        {"bytes per pixel",
         {{kWidth, 2, 2, 0}},
         "root",
         256 - 1603 % 256,
         true,
         "ERROR: The spool file holds a band the platen's page cannot take (-1603)\n"},
        {"another user's file",
         {{kWidth, 2, 3, 0}},
         "nobody",
         256 - 998 % 256,
         true,
         "ERROR: The spool file %s cannot be used: it belongs to another user than the job's (-998)\n"},
        {"user unknown here", {{kWidth, 2, 3, 0}}, "zt-no-such-user", 0, false, "PAGE: 1 1\n"},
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
        std::string err = c.err;
        if (err.find("%s") != std::string::npos)
            err.replace(err.find("%s"), 2, SpoolPath(number));
        EXPECT_EQ(run.err, err) << c.what;
        fs::remove(SpoolPath(number));
    }
    // Never through a link.
    const int32_t linked = SpoolNumber(k++);
    WriteSpoolFile(SpoolPath(linked + 1), {});
    ASSERT_EQ(symlink(SpoolPath(linked + 1).c_str(), SpoolPath(linked).c_str()), 0);
    run = RunFilter(Args(spooled + std::to_string(linked)), kPpd);
    EXPECT_EQ(run.status, 256 - 998 % 256);
    EXPECT_NE(run.err.find("cannot be used: it is a link (-998)"), std::string::npos) << run.err;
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

// Appends bands of ten lines to an open spool file every 50 ms until told
// to stop or the page is full, so that a filter reading it stays mid-page.
class SpoolFeeder {
public:
    explicit SpoolFeeder(FILE *f)
        : thread_([this, f] {
              std::vector<uint8_t> band(size_t(10) * kWidth * 3, 90);
              for (int32_t y = 0; y + 10 <= 9924 && !stop_; y += 10) {
                  ztapi::AppendSpoolBand(f, {kWidth, 10, 3, y}, band.data());
                  std::this_thread::sleep_for(std::chrono::milliseconds(50));
              }
          })
    {}
    ~SpoolFeeder()
    {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

FILE *NewSpoolFile(int32_t number)
{
    char p[512];
    int32_t n = 0;
    ztapi::MakeSharedFolder(ZT_SPOOL_FOLDER, 01777);
    fs::remove(SpoolPath(number));
    return ztapi::CreateNumberedFile(ZT_SPOOL_FOLDER, ".tmp", number, 0222, p, sizeof p, &n);
}

// SIGTERM where the filter waits for its input, at a moment the test knows
// it waits there (the page cannot end before): what was written goes out,
// the stream stays cut, the status is 0, and the filter does not sit out
// the wait. A raster on a pipe that gets no more data ends it at once.
TEST(FilterRun, Cancelled)
{
    signal(SIGPIPE, SIG_IGN);
    enum Input { SpoolNotYetThere, SpoolMidPage, RasterPipe };
    const struct {
        const char *what;
        Input input;
    } cases[] = {
        {"waiting for the spool file", SpoolNotYetThere},
        {"reading a spool file still written", SpoolMidPage},
        {"blocked reading the raster on standard input", RasterPipe},
    };
    int k = 20;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t number = SpoolNumber(k++);
        fs::remove(SpoolPath(number));
        const std::string outPath = Scratch() + "/cancel.out", errPath = Scratch() + "/cancel.err";
        const std::string spooled = kGate + " XvResolution=0606api XvInk=ColorOnly XvJobID=" + std::to_string(number);
        FILE *spool = nullptr;
        std::unique_ptr<SpoolFeeder> feeder;
        int pipeFds[2] = {-1, -1};
        std::thread rasterWriter;
        std::atomic<bool> written{false};
        pid_t pid = -1;
        std::function<bool()> waiting;
        if (c.input == RasterPipe) {
            ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
            pid =
                StartFilter(Args(kGate + " XvResolution=0606dpi XvInk=ColorOnly"), kPpd, pipeFds[0], outPath, errPath);
            // The header and a few lines, the pipe held open: the first band
            // can never be complete.
            rasterWriter = std::thread([w = pipeFds[1], &written] {
                cups_raster_t *r = cupsRasterOpen(w, CUPS_RASTER_WRITE);
                cups_page_header2_t h;
                std::memset(&h, 0, sizeof h);
                h.HWResolution[0] = h.HWResolution[1] = 600;
                h.cupsWidth = kWidth;
                h.cupsHeight = 9924;
                h.cupsBitsPerColor = 8;
                h.cupsBitsPerPixel = 24;
                h.cupsBytesPerLine = kWidth * 3;
                h.cupsColorSpace = CUPS_CSPACE_RGB;
                cupsRasterWriteHeader2(r, &h);
                std::vector<uint8_t> row(size_t(kWidth) * 3, 70);
                for (int y = 0; y < 5; ++y)
                    cupsRasterWritePixels(r, row.data(), unsigned(row.size()));
                cupsRasterClose(r);
                written = true;
            });
            waiting = [&] {
                const long call = BlockedIn(pid);
                return written && (call == SYS_poll || call == SYS_ppoll);
            };
        } else {
            if (c.input == SpoolMidPage) {
                spool = NewSpoolFile(number);
                ASSERT_TRUE(spool);
                feeder = std::make_unique<SpoolFeeder>(spool);
            }
            pid = StartFilter(Args(spooled), kPpd, -1, outPath, errPath);
            waiting = c.input == SpoolMidPage ? std::function<bool()>([&] { return HoldsOpen(pid, SpoolPath(number)); })
                                              : std::function<bool()>([&] {
                                                    const long call = BlockedIn(pid);
                                                    return call == SYS_clock_nanosleep || call == SYS_nanosleep;
                                                });
        }
        ASSERT_GT(pid, 0);
        const bool waited = WaitUntil(waiting, std::chrono::seconds(60));
        const auto sent = std::chrono::steady_clock::now();
        kill(pid, SIGTERM);
        const int status = WaitExit(pid, std::chrono::seconds(30));
        const auto took = std::chrono::steady_clock::now() - sent;
        feeder.reset();
        if (rasterWriter.joinable()) {
            // A writer the filter stopped reading from fails rather than waits.
            close(pipeFds[0]);
            rasterWriter.join();
            close(pipeFds[1]);
        }
        EXPECT_TRUE(waited);
        const std::vector<uint8_t> err = ReadFile(errPath);
        EXPECT_EQ(status, 0) << std::string(err.begin(), err.end());
        EXPECT_LT(took, std::chrono::seconds(2));
        const std::vector<uint8_t> out = ReadFile(outPath);
        EXPECT_GT(out.size(), 0u);
        EXPECT_FALSE(ztstream::Read(out).hasEnd);
        if (spool)
            std::fclose(spool);
        fs::remove(SpoolPath(number));
    }
}

// SIGTERM while the output pipe is full and nobody reads it (a stuck
// backend): the thread blocked writing does not keep the job alive, the
// filter ends with 0 within its own bound of a few seconds.
TEST(FilterRun, CancelledWithOutputStuck)
{
    const std::string raster = Scratch() + "/stuck.ras";
    ASSERT_TRUE(WriteRaster(raster, kWidth, 1800));
    int out[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    fcntl(out[0], F_SETPIPE_SZ, 4096); // full at the first lines
    const int capacity = fcntl(out[0], F_GETPIPE_SZ);
    const int in = open(raster.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(in, 0);
    const std::string errPath = Scratch() + "/stuck.err";
    const pid_t pid = StartFilter(Args(kGate + " XvResolution=0606dpi XvInk=ColorOnly"), kPpd, in, "", errPath, out[1]);
    close(in);
    close(out[1]);
    ASSERT_GT(pid, 0);
    // The pipe full and a thread blocked writing into it: the main thread
    // itself, or a worker that the main thread waits for (the signal then
    // reaches the main thread, and the write is never interrupted).
    const bool full = WaitUntil(
        [&] {
            int queued = 0;
            const long main = BlockedIn(pid);
            return ioctl(out[0], FIONREAD, &queued) == 0 && queued >= capacity &&
                   (main == SYS_write || (main == SYS_futex && AThreadBlockedIn(pid, SYS_write)));
        },
        std::chrono::seconds(60));
    kill(pid, SIGTERM);
    const int status = WaitExit(pid, std::chrono::seconds(60));
    close(out[0]);
    EXPECT_TRUE(full);
    const std::vector<uint8_t> err = ReadFile(errPath);
    EXPECT_EQ(status, 0) << std::string(err.begin(), err.end());
}

// A file-output queue's job that ends without a whole print file (cancelled
// before its spool file came or in mid-page, or failed) leaves no print file
// behind; a whole one is handed over (FileOutputQueue).
TEST(FilterRun, FileOutputQueueLeavesNothingUnfinished)
{
    enum Input { SpoolNotYetThere, SpoolMidPage, SpoolUnusable, BandTooWide };
    const struct {
        const char *what;
        Input input;
        int status;
    } cases[] = {
        {"cancelled waiting for the spool file", SpoolNotYetThere, 0},
        {"cancelled reading a spool file still written", SpoolMidPage, 0},
        {"spool file not a regular file", SpoolUnusable, 256 - 998 % 256},
        {"a band the page cannot take", BandTooWide, 256 - 1603 % 256},
    };
    int k = 40;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t number = SpoolNumber(k++);
        fs::remove_all(SpoolPath(number));
        const std::string id = std::to_string(number);
        const std::string printFile = std::string(ZT_SPOOL_FOLDER) + id + ".xvq5";
        fs::remove(printFile);
        auto args = Args(kGate + " XvResolution=0606api XvInk=ColorOnly XvJobID=" + id, "", "1", "page.png",
                         "Printer_FileOutput");
        args[1] = id;
        const std::string outPath = Scratch() + "/unfinished.out", errPath = Scratch() + "/unfinished.err";
        FILE *spool = nullptr;
        std::unique_ptr<SpoolFeeder> feeder;
        if (c.input == SpoolMidPage) {
            spool = NewSpoolFile(number);
            ASSERT_TRUE(spool);
            feeder = std::make_unique<SpoolFeeder>(spool);
        } else if (c.input == SpoolUnusable) {
            fs::create_directories(SpoolPath(number));
        } else if (c.input == BandTooWide) {
            WriteSpoolFile(SpoolPath(number), {{kWidth + 1, 2, 3, 0}});
        }
        const pid_t pid = StartFilter(args, kPpd, -1, outPath, errPath);
        ASSERT_GT(pid, 0);
        bool waited = true;
        if (c.input == SpoolNotYetThere || c.input == SpoolMidPage) {
            waited = WaitUntil(
                [&] {
                    if (c.input == SpoolMidPage)
                        return HoldsOpen(pid, SpoolPath(number));
                    const long call = BlockedIn(pid);
                    return call == SYS_clock_nanosleep || call == SYS_nanosleep;
                },
                std::chrono::seconds(60));
            // The print file is there while the job runs.
            EXPECT_TRUE(fs::exists(printFile));
            kill(pid, SIGTERM);
        }
        const int status = WaitExit(pid, std::chrono::seconds(60));
        feeder.reset();
        if (spool)
            std::fclose(spool);
        EXPECT_TRUE(waited);
        const std::vector<uint8_t> err = ReadFile(errPath);
        EXPECT_EQ(status, c.status) << std::string(err.begin(), err.end());
        EXPECT_FALSE(fs::exists(printFile));
        EXPECT_TRUE(ReadFile(outPath).empty());
        fs::remove(printFile);
        fs::remove_all(SpoolPath(number));
    }
}

// A spool file put in place of the one the job reads, under the same name,
// is not the job's to delete.
TEST(FilterRun, SpoolFileReplacedWhileRead)
{
    const int32_t number = SpoolNumber(30);
    FILE *first = NewSpoolFile(number);
    ASSERT_TRUE(first);
    std::vector<uint8_t> band(size_t(10) * kWidth * 3, 90);
    ASSERT_TRUE(ztapi::AppendSpoolBand(first, {kWidth, 10, 3, 0}, band.data()));
    const std::string outPath = Scratch() + "/replaced.out", errPath = Scratch() + "/replaced.err";
    const pid_t pid =
        StartFilter(Args(kGate + " XvResolution=0606api XvInk=ColorOnly XvJobID=" + std::to_string(number)), kPpd, -1,
                    outPath, errPath);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(WaitUntil([&] { return HoldsOpen(pid, SpoolPath(number)); }, std::chrono::seconds(60)));
    // The other file, complete, renamed over the name.
    const std::string other = std::string(ZT_SPOOL_FOLDER) + std::to_string(number) + ".next";
    {
        std::ofstream(other, std::ios::binary) << std::string(ztapi::kSpoolEndSize, '\0');
    }
    chmod(other.c_str(), 0444);
    struct stat placed;
    ASSERT_EQ(stat(other.c_str(), &placed), 0);
    ASSERT_EQ(rename(other.c_str(), SpoolPath(number).c_str()), 0);
    ASSERT_TRUE(ztapi::EndSpoolFile(first));
    std::fclose(first);
    EXPECT_EQ(WaitExit(pid, std::chrono::seconds(60)), 0);
    struct stat left;
    ASSERT_EQ(stat(SpoolPath(number).c_str(), &left), 0) << "the other file was deleted";
    EXPECT_EQ(left.st_ino, placed.st_ino);
    fs::remove(SpoolPath(number));
}

} // namespace
