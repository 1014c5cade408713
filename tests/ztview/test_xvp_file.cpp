// The print-file reader: the summary of real pipeline files, every error code
// and text on hand-made files, header-only mode, bounded fields and tables,
// and two files read at once.
#include <gtest/gtest.h>

#include <thread>

#include "CXvpFile.h"
#include "XvpFiles.h"

using namespace xvptest;

namespace {

// The return code of LoadData together with the message text it wrote.
struct Loaded {
    int rc;
    std::string text;
};

// Writes the bytes to a temp file and loads it once. A failed write returns -1000, a code the
// reader does not use.
Loaded Load(const Bytes &file, bool headerOnly = false, const char *name = "reader.xvq5")
{
    const std::string path = TempPath(name);
    if (!WriteFile(path, file))
        return {-1000, ""};
    CXvpFile f(path.c_str());
    char msg[CXvpFile::kMessageSize] = {};
    uint32_t background = 0;
    // The message buffer starts zeroed, so a call that writes no text returns an empty string.
    const int rc = f.LoadData(msg, sizeof msg, 0, &background, headerOnly, 0, false, 0);
    return {rc, msg};
}

/* The smallest good job around `body`. */
Bytes Job(const std::function<void(Builder &)> &body, uint8_t flags = 0x14)
{
    // The smallest good job: leading zeros, a job start with flags 0x14 and counts of 2, a platen,
    // a head move, then `body`, then the job end and Close.
    Builder b;
    b.Zeros(64).Start(flags, 2, 2).Platen().HeadMove();
    if (body)
        body(b);
    b.End().Close();
    return b.b;
}

Bytes Header(uint8_t letter, Bytes rest)
{
    // Builds an escape command: ESC, '|', "10" and a job letter, followed by the given bytes
    // unchanged.
    Bytes b{0x1B, '|', '1', '0', letter};
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

} // namespace

TEST(XvpFile, PipelineSummaries)
{
    struct Case {
        const char *kind;
        int contentKind;
        int layers;
        bool white, colour;
    } cases[] = {
        {"garment", 2, 1, true, true},     {"colour-only", 1, 1, false, true}, {"white-only", 2, 1, true, false},
        {"pause", 2, 2, true, true},       {"divide", 2, 2, true, true},       {"double-print", 1, 1, false, true},
        {"trans-layer", 2, 1, true, true},
    };
    for (const Case &c : cases) {
        const Printed &p = Page(c.kind);
        ASSERT_EQ(p.rc, 0) << c.kind;
        const std::string path = TempPath(std::string("summary-") + c.kind + ".xvq5");
        ASSERT_TRUE(WriteFile(path, p.bytes));
        CXvpFile f(path.c_str());
        char msg[CXvpFile::kMessageSize] = {};
        // The background starts at a marked value. Only content kind 1 replaces it with 0xFFFFFF;
        // the other kinds must leave it as it was.
        uint32_t bg = 0x123456;
        ASSERT_EQ(f.LoadData(msg, sizeof msg, 0, &bg, false, 0, false, 0), 0) << c.kind << ": " << msg;
        const CXvpFile::Summary &s = f.summary();
        EXPECT_STREQ(s.jobName, "Test page") << c.kind;
        EXPECT_STREQ(s.platenName, "7 x 8") << c.kind;
        EXPECT_FLOAT_EQ(s.platenWidth, 2.0f) << c.kind;
        EXPECT_FLOAT_EQ(s.platenHeight, 2.0f) << c.kind;
        EXPECT_TRUE(s.hasDs && s.hasDs2 && s.hasDate) << c.kind;
        // tm_year counts from 1900, so 120 or more means a year from 2020 on.
        EXPECT_GE(s.date.tm_year, 120) << c.kind;
        EXPECT_EQ(s.contentKind, c.contentKind) << c.kind;
        EXPECT_EQ(bg, c.contentKind == 1 ? 0xFFFFFFu : 0x123456u) << c.kind;
        EXPECT_EQ(f.GetLayerCount(), c.layers) << c.kind;
        EXPECT_EQ(s.graphics, c.layers) << c.kind;
        EXPECT_TRUE(s.hasDots) << c.kind;
        EXPECT_GE(s.whiteAmount, 0) << c.kind;
        EXPECT_GE(s.colourAmount, 0) << c.kind;
        bool anyWhite = false;
        // Whether any layer's plane set has a white plane must match the page kind. White-only and
        // garment pages do; colour-only and double-print pages do not.
        for (const CXvpFile::Layer &l : f.layers())
            anyWhite = anyWhite || f.planeSet(l.planeSet)->white != nullptr;
        EXPECT_EQ(anyWhite, c.white) << c.kind;
        EXPECT_EQ(s.printCount, 1) << c.kind;
        EXPECT_GT(f.GetPrintTime(), 0) << c.kind;
    }
}

TEST(XvpFile, ErrorsAndTexts)
{
    const Bytes start = Header(0x40, Bytes{12, 'P', 0, 1, 2, 3, 4, 0x14, 1, 1, 0});
    struct Case {
        const char *name;
        Bytes file;
        int rc;
        const char *text;
    } cases[] = {
        {"empty file", {}, -97, ""},
        {"only zeros", Bytes(5000, 0), -96, "nothing job end command"},
        {"illegal command", Job([](Builder &b) { b.Raw({0x41}); }), -21, "illegal command 41"},
        {"illegal command hex", Job([](Builder &b) { b.Raw({0xAB}); }), -21, "illegal command AB"},
        {"incomplete escape", Bytes{0x1B, '|', '1'}, -22, "incomplete escape command"},
        {"illegal escape", Header(0x40, {}).size() ? Bytes{0x1B, '|', '2', '0', 0x40} : Bytes{}, -23,
         "illegal escape command"},
        {"illegal job letter", Header(0x41, Bytes(11, 0)), -24, "illegal job command"},
        {"incomplete start", Header(0x40, {12, 'P'}), -25, "incomplete start command"},
        {"illegal start kind", Header(0x40, Bytes{10, 'P', 0, 0, 0, 0, 0, 0x14, 1, 1, 0}), -26,
         "illegal start command"},
        {"undefine start class", Header(0x40, Bytes{12, 'Q', 0, 0, 0, 0, 0, 0x14, 1, 1, 0}), -27,
         "undefine start command"},
        {"double start", Builder().Start().Start().b, -28, "double start command"},
        {"end without start", Builder().End().b, -29, "end command without start command"},
        {"incomplete end", Builder().Start().Raw(Header(0x24, {0, 0})).b, -34, "incomplete end command"},
        {"record without start", Builder().Platen().b, -30, "sharp command without start command"},
        {"incomplete sharp", Builder().Start().Raw({'#', '#', 0, 4}).b, -31, "incomplete sharp command"},
        {"illegal sharp", Builder().Start().Raw({'#', '$', 0, 4, 0, 0, 0, 0}).b, -54, "illegal sharp command"},
        {"illegal platen", Job([](Builder &b) { b.Record(0x04, Bytes(16, 1)); }), -37, "illegal platen command"},
        {"incomplete platen", Builder().Start().Record(0x04, Bytes(10, 1), 32, false).b, -38,
         "incomplete platen command"},
        {"undefine platen", Job([](Builder &b) { b.Record(0x04, Bytes(32, 2)); }), -39, "undefine platen command"},
        {"illegal print count", Job([](Builder &b) { b.Record(0x05, Bytes(4, 0)); }), -40,
         "illegal print count command"},
        {"head move mode 2", Job([](Builder &b) { b.Record(0x08, Bytes{2, 0, 0, 0, 0, 0, 0, 0}); }), -45,
         "undefine head move mode command"},
        {"compression 3", Job([](Builder &b) { b.Compression(3); }), -51, "undefined compress command"},
        {"illegal driver settings", Job([](Builder &b) { b.Record(0x2D, Bytes(30, 0)); }), -92,
         "illegal driver settings command"},
        {"illegal driver settings2", Job([](Builder &b) { b.Record(0x2C, Bytes(33, 0)); }), -92,
         "illegal driver settings2 command"},
        {"incomplete job name", Builder().Start().Record(0x22, Bytes(4, 'a'), 300, false).b, -88,
         "incomplete job name"},
        {"platen name with FF", Job([](Builder &b) { b.Record(0x34, Bytes{'a', 0xFF, 'b'}); }), -94,
         "incomplete platen name"},
        {"incomplete unknown", Builder().Start().Record(0x77, Bytes(4, 1), 100, false).b, -95,
         "incomplete undefine command"},
        {"illegal graphics start", Job([](Builder &b) { b.Record(0x50, Bytes(12, 0)); }), -89,
         "illegal graphics start command"},
        {"raster direction 2", Job([](Builder &b) { b.Record(0x50, Bytes{1, 0, 0, 1, 0, 2, 4, 0xB0, 4, 0xB0, 0, 0, 0, 0, 0, 0}); }),
         -44, "illegal raster direction command"},
        {"illegal graphics end", Job([](Builder &b) { b.Record(0x51, Bytes(8, 0)); }), -52,
         "illegal graphics end command"},
        {"illegal dot count", Job([](Builder &b) { b.Record(0x53, Bytes(100, 0)); }), -86,
         "illegal dot count command"},
        {"dot count index 9", Job([](Builder &b) {
             // Index 9 in entry 3 names no colour slot, so the reader rejects the whole record
             // with -35.
             Bytes p(128, 0);
             p[16 * 3] = 9;
             b.Record(0x53, p);
         }),
         -35, "undefine dot count mode command"},
        {"illegal LF", Job([](Builder &b) { b.Record(0x56, Bytes(4, 0)); }), -46, "illegal LF command"},
        {"illegal fast mode", Job([](Builder &b) { b.Record(0x90, Bytes(12, 0)); }), -98,
         "illegal FastMode command"},
        {"illegal roll", Job([](Builder &b) { b.Record(0x2B, Bytes(4, 0)); }), -102, "illegal with roll command"},
        {"missing job end", Builder().Start().Platen().HeadMove().Close().b, -96, "nothing job end command"},
    };
    // Each hand-made file must fail with its own code and its exact text. Command bytes appear in
    // upper-case hex, as "AB" shows.
    for (const Case &c : cases) {
        const Loaded l = Load(c.file);
        EXPECT_EQ(l.rc, c.rc) << c.name;
        EXPECT_EQ(l.text, c.text) << c.name;
    }
    // A lone job start with nothing after it runs off the end of the file, so the result is -96.
    EXPECT_EQ(Load(start).rc, -96);
}

/* Ink amounts by the dot-count record's form, at 1200 dpi down. */
TEST(XvpFile, InkAmounts)
{
    // Writes a 32-bit value high byte first, as the reader expects.
    auto put = [](Bytes &p, size_t at, uint32_t v) {
        p[at] = uint8_t(v >> 24), p[at + 1] = uint8_t(v >> 16), p[at + 2] = uint8_t(v >> 8), p[at + 3] = uint8_t(v);
    };
    Bytes totals(136, 0), form128(128, 0), form64(64, 0);
    put(totals, 128, 7);
    put(totals, 132, 9);
    form128[16 * 4] = 4;
    put(form128, 4, 1000000);      /* white count1 */
    put(form128, 16 * 4 + 4, 1000000); /* colour count1 */
    form64[8 * 1] = 2;
    put(form64, 8 * 1 + 4, 1000000); /* white (index 2) */
    // The two index bytes 4 and 1 form index 260, lowest byte first. Its count of 100 is expected
    // to come out as a colour amount of 10.
    form64[8 * 2] = 4, form64[8 * 2 + 1] = 1;
    put(form64, 8 * 2 + 4, 100); /* index 260: colour as it stands */
    struct Case {
        const char *name;
        Bytes payload;
        int32_t white, colour;
    } cases[] = {
        {"136 bytes: the totals", totals, 7, 9},
        {"128 bytes: (W1 x 0.00002 + 200 + 5) / 10 and (C1 x 0.000016 + 60 + 5) / 10", form128, 22, 8},
        {"64 bytes", form64, 22, 10},
    };
    for (const Case &c : cases) {
        const std::string path = TempPath("ink.xvq5");
        // Each case gets one empty graphic, then the dot-count record under test.
        ASSERT_TRUE(WriteFile(path, Job([&c](Builder &b) {
            b.GraphicsStart(1, 1).GraphicsEnd().Record(0x53, c.payload);
        })));
        CXvpFile f(path.c_str());
        char msg[CXvpFile::kMessageSize] = {};
        ASSERT_EQ(f.LoadData(msg, sizeof msg, 0, nullptr, false, 0, false, 0), 0) << c.name << ": " << msg;
        EXPECT_EQ(f.summary().whiteAmount, c.white) << c.name;
        EXPECT_EQ(f.summary().colourAmount, c.colour) << c.name;
        EXPECT_TRUE(f.summary().hasDots) << c.name;
    }
}

TEST(XvpFile, RareButGoodFiles)
{
    struct Case {
        const char *name;
        Bytes file;
    } cases[] = {
        {"record 0x52 with length 4 then four zeros", Job([](Builder &b) { b.Record(0x52, Bytes(4, 0)); })},
        {"unknown record passed over", Job([](Builder &b) { b.Record(0x77, Bytes(1000, 0x33)); })},
        {"job start of 16 bytes read as 32", Job(nullptr)},
        {"dot count of 64 bytes", Job([](Builder &b) { b.Record(0x53, Bytes(64, 0)); })},
    };
    for (const Case &c : cases) {
        const Loaded l = Load(c.file);
        EXPECT_EQ(l.rc, 0) << c.name << ": " << l.text;
    }
}

/* Texts longer than their fields keep their first bytes and the parse goes on. */
TEST(XvpFile, LongTextsAreBounded)
{
    const std::string path = TempPath("long-texts.xvq5");
    // Each text is longer than its field. The reader must keep its first 128, 128 or 32 bytes and
    // still go on to read the print count of 7 after them.
    Bytes name(300, 'n'), comment(5000, 'c'), platen(200, 'p');
    ASSERT_TRUE(WriteFile(path, Job([&](Builder &b) {
        b.Record(0x22, name).Record(0x06, comment).Record(0x34, platen).Record(0x05, Bytes{0, 7, 0, 0, 0, 0, 0, 0});
    })));
    CXvpFile f(path.c_str());
    char msg[CXvpFile::kMessageSize] = {};
    ASSERT_EQ(f.LoadData(msg, sizeof msg, 0, nullptr, false, 0, false, 0), 0) << msg;
    EXPECT_EQ(std::string(f.summary().jobName), std::string(128, 'n'));
    EXPECT_EQ(std::string(f.summary().comment), std::string(128, 'c'));
    EXPECT_EQ(std::string(f.summary().platenName), std::string(32, 'p'));
    EXPECT_EQ(f.summary().printCount, 7);
}

/* More graphics or layers than the job start announces cannot grow past
 * the tables sized from it. */
TEST(XvpFile, TablesSizedByTheJobStart)
{
    Builder b;
    // The job start announces zero graphics. Four graphics after it must be refused with -89, not
    // stored past the table.
    b.Start(0x10, 0, 0).Platen().HeadMove();
    for (int i = 0; i < 4; ++i)
        b.GraphicsStart(1, 0).GraphicsEnd();
    b.End().Close();
    EXPECT_EQ(Load(b.b).rc, -89);
    Builder many;
    // One graphic is announced, but the fourth argument of 200 goes past what the tables sized
    // from the start allow, so this also gives -89.
    many.Start(0x10, 1, 1).Platen().HeadMove().GraphicsStart(1, 0, 1200, 200).GraphicsEnd().End().Close();
    EXPECT_EQ(Load(many.b).rc, -89);
}

TEST(XvpFile, HeaderOnlyStopsAtTheFirstGraphics)
{
    const Printed &p = Page("garment");
    const Loaded l = Load(p.bytes, true);
    EXPECT_EQ(l.rc, 0) << l.text;
    // Half a garment file still holds every header record, so header-only mode succeeds while a
    // full load fails.
    Bytes cut(p.bytes.begin(), p.bytes.begin() + ptrdiff_t(p.bytes.size() / 2));
    EXPECT_EQ(Load(cut, true).rc, 0);
    EXPECT_EQ(Load(cut, false).rc < 0, true);

    const std::string path = TempPath("header.xvq5");
    // With 600 in place of 1200 the preview mode comes out as 0. Header-only mode still counts the
    // graphic it stops at.
    ASSERT_TRUE(WriteFile(path, Job([](Builder &b) { b.GraphicsStart(1, 0, 1200, 1, 0, 0, 0, 0, 600).GraphicsEnd(); })));
    CXvpFile f(path.c_str());
    char msg[CXvpFile::kMessageSize] = {};
    ASSERT_EQ(f.LoadData(msg, sizeof msg, 0, nullptr, true, 0, false, 0), 0);
    EXPECT_EQ(f.summary().previewMode, 0); /* 600 across */
    EXPECT_EQ(f.summary().graphics, 1);
}

TEST(XvpFile, OpenPathAndCategories)
{
    char msg[CXvpFile::kMessageSize] = {};
    CXvpFile none("");
    // An empty path gives -501. A missing file and a folder both give -20 and leave the message
    // empty.
    EXPECT_EQ(none.LoadData(msg, sizeof msg, 0, nullptr, false, 0, false, 0), -501);
    CXvpFile missing(TempPath("no-such.xvq5").c_str());
    EXPECT_EQ(missing.LoadData(msg, sizeof msg, 0, nullptr, false, 0, false, 0), -20);
    CXvpFile folder(ZT_TEST_BINARY_DIR);
    EXPECT_EQ(folder.LoadData(msg, sizeof msg, 0, nullptr, false, 0, false, 0), -20);
    EXPECT_STREQ(msg, "");
    // The extension of the last path part decides, with case ignored. A folder named ".xvql" does
    // not count.
    EXPECT_TRUE(CXvpFile("a/b.XVQL").xvqlFile());
    EXPECT_FALSE(CXvpFile("a.xvql/b.xvq5").xvqlFile());
    // ErrMsg maps a code to a category number: 0 and positive codes give 0, and each negative code
    // listed has its own expected category.
    const std::pair<int, int> categories[] = {{0, 0},   {5, 0},   {-602, 4}, {-91, 4},  {-90, 4}, {-601, 2},
                                              {-600, 2}, {-503, 2}, {-501, 2}, {-97, 5}, {-20, 3}, {-21, 1}};
    for (auto c : categories)
        EXPECT_EQ(CXvpFile::ErrMsg(c.first), c.second) << c.first;
}

/* Every text fits the caller's buffer, however small. */
TEST(XvpFile, MessageBufferIsRespected)
{
    const std::string path = TempPath("small-msg.xvq5");
    ASSERT_TRUE(WriteFile(path, Bytes(5000, 0)));
    CXvpFile f(path.c_str());
    char msg[8];
    std::memset(msg, 'x', sizeof msg);
    // The caller's size of 5 allows four characters and a terminator, "noth". msg[5] onward keeps
    // its 'x' fill.
    EXPECT_EQ(f.LoadData(msg, 5, 0, nullptr, false, 0, false, 0), -96);
    EXPECT_STREQ(msg, "noth");
    EXPECT_EQ(msg[5], 'x');
}

/* Each reader has its own read-ahead: two files read at once on two threads
 * give what each gives alone. */
TEST(XvpFile, TwoFilesAtOnce)
{
    // Two different page kinds give two different results. A mix-up between readers would show as
    // one thread reporting the other's amounts.
    const Printed &a = Page("garment", 160, 120), &b = Page("colour-only", 160, 120);
    ASSERT_EQ(a.rc, 0);
    ASSERT_EQ(b.rc, 0);
    const std::string pa = TempPath("twice-a.xvq5"), pb = TempPath("twice-b.xvq5");
    ASSERT_TRUE(WriteFile(pa, a.bytes));
    ASSERT_TRUE(WriteFile(pb, b.bytes));
    auto load = [](const std::string &path, int32_t *white, int32_t *colour, int *rc) {
        // Three loads per call, each with a new reader. A failing load stops at once, so *rc keeps
        // the first non-zero code.
        for (int i = 0; i < 3; ++i) {
            CXvpFile f(path.c_str());
            char msg[CXvpFile::kMessageSize] = {};
            f.SetPlanes(false);
            *rc = f.LoadData(msg, sizeof msg, 0, nullptr, false, 0, false, 0);
            *white = f.summary().whiteAmount;
            *colour = f.summary().colourAmount;
            if (*rc != 0)
                return;
        }
    };
    int32_t wa = 0, ca = 0, wb = 0, cb = 0, wa1 = 0, ca1 = 0, wb1 = 0, cb1 = 0;
    int ra = 1, rb = 1, ra1 = 1, rb1 = 1;
    // The single-threaded runs give the expected amounts. The two threads must then match them
    // exactly.
    load(pa, &wa1, &ca1, &ra1);
    load(pb, &wb1, &cb1, &rb1);
    std::thread t1(load, pa, &wa, &ca, &ra), t2(load, pb, &wb, &cb, &rb);
    t1.join();
    t2.join();
    EXPECT_EQ(ra, 0);
    EXPECT_EQ(rb, 0);
    EXPECT_EQ(ra1, 0);
    EXPECT_EQ(wa, wa1);
    EXPECT_EQ(ca, ca1);
    EXPECT_EQ(wb, wb1);
    EXPECT_EQ(cb, cb1);
}
