// The stream of a page does not depend on how many threads made it: a table
// of jobs printed with the line maker limited to 1, 2, 3 and 8 threads gives
// the same bytes each time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "PageJob.h"
#include "XVMakeNLine.h"
#include "XVSendCmd.h"
#include "XVTransFile.h"
#include "ZtSample.h"

namespace {

constexpr int32_t kWidth = 120, kHeight = 72;
/* A page of one band taller than the line maker's ring of chunks. */
constexpr int32_t kTallHeight = 300;

/* A trans file keeping the left two thirds of the picture. */
std::string TransFile()
{
    const size_t stride = (size_t(kWidth) * 3 + 3) / 4 * 4;
    std::vector<uint8_t> grey(stride * kHeight, 0);
    for (int32_t y = 0; y < kHeight; ++y)
        std::memset(&grey[stride * y], 255, size_t(kWidth * 2 / 3) * 3);
    ztstream::Sink file;
    uint32_t err = 1;
    auto *tw = OpenXVMakeTransFileParamToOutput(ztstream::Sink::Send, &file, 0, kWidth, 1, 0, &err);
    const BAND_INFO band = Band(kWidth, kHeight);
    XVMakeTransFile(tw, grey.data(), &band, 0);
    CloseXVMakeTransFileParam(tw);
    const std::string path = std::string(ZT_TEST_BINARY_DIR) + "/threads.trans";
    if (FILE *f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(file.out.data(), 1, file.out.size(), f);
        std::fclose(f);
    }
    return path;
}

struct Job {
    const char *name;
    void (*edit)(_ZTQ510_OPTION &);
    bool at600; /* 600 dpi both ways */
    bool trans;
    bool tall = false; /* kTallHeight lines in one band, not kHeight in bands of 17 */
};

const Job kJobs[] = {
    {"white and colour", [](_ZTQ510_OPTION &) {}, false, false},
    {"colour only", [](_ZTQ510_OPTION &o) { o.byInk = 0; }, false, false},
    {"white only", [](_ZTQ510_OPTION &o) { o.byInk = 1; }, false, false},
    {"ink set 3", [](_ZTQ510_OPTION &o) { o.byInk = 3; }, false, false},
    {"colour 600 dpi", [](_ZTQ510_OPTION &o) { o.byInk = 0; }, true, false},
    {"white and colour 600 dpi", [](_ZTQ510_OPTION &) {}, true, false},
    {"quality mode 0", [](_ZTQ510_OPTION &o) { o.byResolution = 4; }, false, false},
    {"quality mode 2", [](_ZTQ510_OPTION &o) { o.byResolution = 5; }, false, false},
    {"second halftoning", [](_ZTQ510_OPTION &o) { o.byPrintMethod = 1; }, false, false},
    {"second halftoning, 600 dpi", [](_ZTQ510_OPTION &o) { o.byPrintMethod = 1; }, true, false},
    {"choke 3", [](_ZTQ510_OPTION &o) { o.byChoke = 3; }, false, false},
    {"non-bleed white", [](_ZTQ510_OPTION &o) { o.byWhiteEnhanceNonBleed = 1; }, false, false},
    {"divide", [](_ZTQ510_OPTION &o) { o.bDivide = 1; }, false, false},
    {"pause", [](_ZTQ510_OPTION &o) { o.bPause = 1; }, false, false},
    {"double print", [](_ZTQ510_OPTION &o) { o.byDoublePrint = 1; }, false, false},
    {"material black", [](_ZTQ510_OPTION &o) { o.bMaterialBlack = 1; }, false, false},
    {"trans file", [](_ZTQ510_OPTION &o) { o.byInk = 0; }, false, true},
    {"trans file, white", [](_ZTQ510_OPTION &) {}, false, true},
    {"white and colour, one tall band", [](_ZTQ510_OPTION &) {}, false, false, true},
    {"colour 600 dpi, one tall band", [](_ZTQ510_OPTION &o) { o.byInk = 0; }, true, false, true},
    {"choke 3, one tall band", [](_ZTQ510_OPTION &o) { o.byChoke = 3; }, false, false, true},
};

std::vector<uint8_t> Stream(const Records &r, const std::vector<uint8_t> &px, int32_t threads, bool tall)
{
    XVMakeSetThreadLimit(threads);
    Page page(r, kWidth);
    EXPECT_TRUE(page.ok()) << page.openRc;
    if (!page.ok())
        return {};
    EXPECT_EQ(tall ? page.Print(px, kTallHeight, kTallHeight) : page.Print(px, kHeight, 17), 0);
    EXPECT_EQ(page.End(), 0);
    EXPECT_EQ(page.Close(), 0);
    return page.sink.out;
}

/* The code of the record that holds byte `at`, in hex, for the failure message. */
std::string RecordAt(const std::vector<uint8_t> &stream, size_t at)
{
    const ztstream::Stream s = ztstream::Read(stream);
    for (const ztstream::Record &r : s.records)
        if (at >= r.offset && at < r.offset + r.size) {
            char text[40];
            std::snprintf(text, sizeof text, "0x%02x at %zu", r.code, r.offset);
            return text;
        }
    return "none";
}

/* The job id and the settings record's time are the clock's second, which
 * a slow or loaded machine turns between two pages: `other` gets those of
 * `reference`, so that only what the threads made is compared. */
std::vector<uint8_t> WithClockOf(const std::vector<uint8_t> &reference, std::vector<uint8_t> other)
{
    const ztstream::Stream a = ztstream::Read(reference), b = ztstream::Read(other);
    EXPECT_TRUE(a.ok()) << a.Problems();
    EXPECT_TRUE(b.ok()) << b.Problems();
    const ztstream::Record *sa = a.First(XVCMD_CODE_PRINT_SETTINGS), *sb = b.First(XVCMD_CODE_PRINT_SETTINGS);
    if (!a.ok() || !b.ok() || !sa || !sb || !a.hasEnd || !b.hasEnd)
        return other;
    auto copy = [&](size_t from, size_t to) { std::memcpy(&other[to], &reference[from], 4); };
    copy(a.leadZeros + 8, b.leadZeros + 8); /* job start */
    copy(size_t(sa->payload - reference.data()) + 2, size_t(sb->payload - other.data()) + 2);
    copy(a.endOffset + 8, b.endOffset + 8); /* job end */
    return other;
}

struct ThreadLimitReset {
    ~ThreadLimitReset() { XVMakeSetThreadLimit(0); }
};

} // namespace

TEST(PageThreads, SameStreamForEveryThreadCount)
{
    ThreadLimitReset reset;
    const auto px = ztsample::Draw(kWidth, kTallHeight);
    const std::string trans = TransFile();
    for (const Job &job : kJobs) {
        SCOPED_TRACE(job.name);
        Records r = MakeRecords(job.edit);
        if (job.at600)
            r.oi.iResolutionH = r.oi.iResolutionV = 0;
        if (job.trans) {
            r.oi.iTransLayer = 2;
            std::snprintf(r.oi.szTransFile, sizeof r.oi.szTransFile, "%s", trans.c_str());
        }
        std::vector<uint8_t> one = Stream(r, px, 1, job.tall);
        ASSERT_GT(one.size(), 1000u);
        for (int32_t threads : {2, 3, 8}) {
            std::vector<uint8_t> other = WithClockOf(one, Stream(r, px, threads, job.tall));
            const size_t at = std::mismatch(one.begin(), one.end(), other.begin(), other.end()).first - one.begin();
            EXPECT_TRUE(other == one) << job.name << ": " << threads << " threads, first difference at byte " << at
                                      << " of " << one.size() << ", in record " << RecordAt(one, at);
        }
    }
}
