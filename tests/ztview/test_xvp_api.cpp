// The print-file tool entry points: the EXTRACT_INFO record at its offsets,
// the preview PNG, the print time as digits, each transform's code family,
// and no half-written output left behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "XvpFiles.h"
#include "ZTXvpApi.h"
#include "ZtSample.h"

using namespace xvptest;

namespace {

// Renders the named page kind and saves it under a temp name. It returns an empty string when the
// render code is not 0 or the write fails, so callers assert on empty() before they use the path.
std::string Saved(const char *kind, const std::string &name)
{
    const Printed &p = Page(kind);
    const std::string path = TempPath(name);
    return p.rc == 0 && WriteFile(path, p.bytes) ? path : "";
}

// Builds a signed 32-bit value from four bytes, lowest byte first. For example FE FF FF FF gives
// 0xFFFFFFFF, which is -2.
int32_t I32(const uint8_t *p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

/* A job whose driver settings are known byte by byte. */
Bytes KnownJob(uint32_t when)
{
    // Both settings payloads are 32 bytes. Every byte left unset stays zero, so each expected
    // field in FieldsAtTheirOffsets can be traced to one assignment here.
    Bytes ds(32, 0), ds2(32, 0);
    // Stores the timestamp lowest byte first in bytes 2 to 5 of the driver settings. The extracted
    // date string is derived from these bytes.
    ds[2] = uint8_t(when), ds[3] = uint8_t(when >> 8), ds[4] = uint8_t(when >> 16), ds[5] = uint8_t(when >> 24);
    for (int i : {6, 7, 8, 13, 14, 15, 20, 21, 28, 29})
        ds[i] = uint8_t(i);
    ds[10] = 1, ds[11] = 0, ds[12] = 2, ds[16] = 1, ds[17] = 0x11, ds[18] = 0x22, ds[19] = 0x33;
    // Stored high byte first, so 0x01 then 0x90 is 0x0190. The test reads it back little-endian as
    // a 32-bit value at offset 171.
    ds[23] = 0x01, ds[24] = 0x90; /* 400 */
    ds[25] = 0xFE, ds[26] = 3, ds[27] = 0x80, ds[31] = 5;
    ds[30] = 2;
    ds2[14] = 0, ds2[16] = 254, ds2[17] = 2, ds2[19] = 254, ds2[20] = 7, ds2[23] = 9;
    // Puts single low bytes into the big-endian words at 128 and 132. The test expects 34 at
    // offset 211 and 12 at offset 215, so the word from 132 comes first in the record.
    Bytes dots(136, 0);
    dots[131] = 12, dots[135] = 34;
    Builder b;
    // Record 0x05 holds the print count, read big-endian from its first two bytes. Here that is 3,
    // which the test expects at offset 219.
    b.Zeros(64).Start(0x14, 1, 1).Platen(1, 1).Record(0x05, Bytes{0, 3, 0, 0, 0, 0, 0, 0});
    // The 200-byte job name must come back cut to 127 characters plus a terminator at offset 127.
    // The 9-digit record 0x34 must come back as its first 7 digits.
    b.Record(0x22, Bytes(200, 'J')).Record(0x34, Bytes{'1', '2', '3', '4', '5', '6', '7', '8', '9'});
    // Record 0x2D carries the driver settings and 0x2C the second settings block, as their error
    // texts in the reader tests name them. Both are 32 bytes, the size these payloads use.
    b.Record(0x2D, ds).Record(0x2C, ds2).Record(0x90, Bytes{1, 0, 0, 0, 0, 0, 0, 0}).HeadMove();
    // The 1200 passed here is the value the test links to preview mode 4 at offset 160. A later
    // header-only test shows that 600 gives mode 0.
    b.GraphicsStart(1, 1, 1200, 1, 3, 30, 0, 1).Line(0).Raster(0x59, Bytes{0xFF}).GraphicsEnd();
    // Record 0x53 is the 136-byte dot-count form, whose two big-endian totals end at bytes 131 and
    // 135.
    b.Record(0x53, dots).End().Close();
    return b.b;
}

} // namespace

TEST(ZTExtractData, FieldsAtTheirOffsets)
{
    // The timestamp is 366 days plus 5 h 7 min. Since 1970 has 365 days, that is 2 January 1971
    // 05:07 UTC, or 14:07 in the UTC+9 zone set below, printed day first.
    const std::string path = TempPath("extract-known.xvq5");
    ASSERT_TRUE(WriteFile(path, KnownJob(86400 * 366 + 3600 * 5 + 60 * 7)));
    // Setting TZ fixes the local zone so the formatted date does not depend on the machine. It is
    // unset again right after the call, so later tests see the usual zone.
    setenv("TZ", "JST-9", 1);
    tzset();
    // ZTExtractData takes a writable char pointer, because on failure it overwrites the path with
    // the error text. It therefore gets a NUL-terminated copy, not path.c_str().
    std::vector<char> arg(path.begin(), path.end());
    arg.push_back(0);
    uint8_t raw[sizeof(EXTRACT_INFO)];
    // Every byte starts as 0xEE, so any offset the call fails to write shows up as a wrong value,
    // not as a lucky zero.
    std::memset(raw, 0xEE, sizeof raw);
    ASSERT_EQ(ZTExtractData(arg.data(), reinterpret_cast<EXTRACT_INFO *>(raw), nullptr, 0, 0), 0);
    unsetenv("TZ");
    tzset();
    EXPECT_EQ(std::string(reinterpret_cast<char *>(raw)), std::string(127, 'J'));
    EXPECT_STREQ(reinterpret_cast<char *>(raw + 128), "02/01/1971 14:07"); /* 05:07 UTC in JST */
    EXPECT_STREQ(reinterpret_cast<char *>(raw + 149), "1234567");
    struct Field {
        int offset;
        int value;
    } bytes[] = {
        {148, 1},                                 /* DS2 16 set (254) */
        {157, 2},                                 /* flags 0x14: with white and colour bits */
        {158, 1},                                 /* DS 30 bit 1 */
        {159, 2},                                 /* DS2 17 = 2 */
        {160, 4},                                 /* preview mode: 1200 across, DS2 6 = 0 */
        {161, 8},  {162, 2},                      /* pause class of 30 */
        {163, 15}, {164, 13}, {165, 7}, {166, 0}, /* DS2 19 = 254 read as 0 */
        {175, 1},                                 /* fast mode, DS2 16 = 254, DS2 14 = 0 */
        {178, 0},  {180, 1},  {181, 1}, {182, 1},  {187, 20}, {188, 29},
        {189, 21}, {190, 1},  {191, 6}, {192, 28}, {193, 7},  {210, 1},
    };
    // Each single-byte field is checked at its fixed offset. The offset goes into the failure
    // message so a shifted field is easy to spot.
    for (const Field &f : bytes)
        EXPECT_EQ(raw[f.offset], f.value) << "offset " << f.offset;
    EXPECT_EQ(I32(raw + 171), 400);
    EXPECT_EQ(I32(raw + 183), 0x332211);
    // Signed fields: a settings byte of 0xFE must come out as -2 and 0x80 as -128, widened with
    // the sign to four bytes.
    EXPECT_EQ(I32(raw + 194), -2);
    EXPECT_EQ(I32(raw + 198), 3);
    EXPECT_EQ(I32(raw + 202), -128);
    EXPECT_EQ(I32(raw + 206), 5);
    EXPECT_EQ(I32(raw + 211), 34);
    EXPECT_EQ(I32(raw + 215), 12);
    EXPECT_EQ(I32(raw + 219), 3);
    // The print time is only required to be positive, because its value depends on the estimate
    // and not on one settings byte.
    EXPECT_GT(I32(raw + 167), 0);
}

TEST(ZTExtractData, FailuresAndTheCallersBuffer)
{
    /* A missing file: -2201 and the path as it was. */
    char missing[] = "/no/such/file.xvq5";
    EXTRACT_INFO info;
    std::memset(&info, 0x5A, sizeof info);
    // A file that cannot be opened returns -2201 and leaves both the path buffer and the record
    // untouched. The 0x5A fill in the first byte shows that nothing was written.
    EXPECT_EQ(ZTExtractData(missing, &info, nullptr, 0, 0), -2201);
    EXPECT_STREQ(missing, "/no/such/file.xvq5");
    EXPECT_EQ(reinterpret_cast<uint8_t *>(&info)[0], 0x5A);

    /* A bad file: the text replaces the path, never longer than the path. */
    const std::string shortPath = std::string(ZT_TEST_BINARY_DIR) + "/b";
    // 100 zero bytes open fine but contain no job end, so the reader's text is "nothing job end
    // command".
    ASSERT_TRUE(WriteFile(shortPath, Bytes(100, 0)));
    // Changing directory lets the relative one-character path "b" name that file. This stays in
    // force for the rest of the test process.
    ASSERT_EQ(chdir(ZT_TEST_BINARY_DIR), 0); /* "b" is the shortest path there is */
    // The 'x' bytes after the terminator are sentinels. The error text may take only as many bytes
    // as the path had, here one character plus the NUL, so buf[2] must stay 'x'.
    char buf[8] = {'b', 0, 'x', 'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(ZTExtractData(buf, &info, nullptr, 0, 0), -2201);
    EXPECT_STREQ(buf, "n");
    EXPECT_EQ(buf[2], 'x');
    // The buffer is 200 bytes, but the text is still cut to the length of the path it replaces,
    // not to the buffer size.
    std::vector<char> longer(shortPath.begin(), shortPath.end());
    longer.resize(200, 0);
    EXPECT_EQ(ZTExtractData(longer.data(), &info, nullptr, 0, 0), -2201);
    EXPECT_STREQ(longer.data(), std::string("nothing job end command").substr(0, shortPath.size()).c_str());

    /* A header with no graphics has nothing to show. */
    Builder none;
    // A job with zero graphics parses but has no preview to show. That gives -2202, and the record
    // stays unfilled.
    none.Start(0x10, 0, 0).Platen(1, 1).HeadMove().End().Close();
    ASSERT_TRUE(none.Save(TempPath("none.xvq5")));
    std::string p = TempPath("none.xvq5");
    EXPECT_EQ(ZTExtractData(&p[0], &info, nullptr, 0, 0), -2202);
    EXPECT_EQ(reinterpret_cast<uint8_t *>(&info)[0], 0x5A);
}

TEST(ZTExtractData, PreviewPng)
{
    const std::string in = Saved("garment", "extract-png.xvq5");
    ASSERT_FALSE(in.empty());
    struct Case {
        const char *name;
        int w, h;
        int32_t rc;
    } cases[] = {
        {"preview.PNG", 0, 0, 0}, {"small.png", 50, 50, 0}, {"preview.jpg", 0, 0, -2305}, {"preview", 0, 0, -2305}};
    for (const Case &c : cases) {
        const std::string png = TempPath(c.name);
        // Removing any earlier file first makes the Exists check after a failing case meaningful.
        std::remove(png.c_str());
        // Each case gets a fresh writable copy of the path, since the call may rewrite the buffer
        // it is given.
        std::string arg = in;
        EXTRACT_INFO info;
        std::memset(&info, 0, sizeof info);
        // The extension check ignores case (".PNG" is accepted). A ".jpg" name or a name without
        // an extension returns -2305 and creates no file.
        EXPECT_EQ(ZTExtractData(&arg[0], &info, png.c_str(), c.w, c.h), c.rc) << c.name;
        // Even when the PNG is refused, the record must already hold the job name, so extraction
        // comes before the image is written.
        EXPECT_STREQ(info.szJobName, "Test page") << c.name << ": the record is filled first";
        if (c.rc != 0) {
            EXPECT_FALSE(Exists(png)) << c.name;
            continue;
        }
        std::vector<uint8_t> px;
        int w = 0, h = 0, ch = 0;
        std::string err;
        ASSERT_TRUE(ztsample::ReadPng(png, &px, &w, &h, &ch, &err)) << c.name << ": " << err;
        EXPECT_EQ(ch, 4) << c.name;
        // A width and height of 0 ask for the plane at its own size. Non-zero sizes are an upper
        // bound that the image must fit within.
        if (c.w == 0) {
            /* Bilevel garment rasters on 2 inches: the plane (300 x 300) unscaled. */
            EXPECT_EQ(w, 300) << c.name;
            EXPECT_EQ(h, 300) << c.name;
        } else {
            EXPECT_LE(w, 50) << c.name;
            EXPECT_LE(h, 50) << c.name;
        }
    }
}

TEST(ZTPrintTime, DigitsOnly)
{
    // In the file-output form the text must contain only digits: no newline, sign or unit.
    const std::string in = Saved("pause", "time.xvq5"), out = TempPath("time.txt");
    ASSERT_EQ(ZTPrintTime(in.c_str(), out.c_str()), 0);
    const Bytes text = ReadFile(out);
    ASSERT_FALSE(text.empty());
    for (uint8_t c : text)
        EXPECT_TRUE(c >= '0' && c <= '9') << int(c);

    /* Standard output gets the same digits and stays open. */
    const std::string captured = TempPath("stdout.txt");
    // Flushing first keeps earlier buffered output out of the captured file. dup keeps the real
    // descriptor 1 so it can be restored afterwards.
    std::fflush(stdout);
    const int saved = dup(1);
    const int fd = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    dup2(fd, 1);
    ::close(fd);
    // An empty output name sends the digits to standard output, here the redirected descriptor.
    const int32_t rc = ZTPrintTime(in.c_str(), "");
    // Writing and flushing "|" after the call shows whether the call left stdout open and usable.
    const bool open = std::fputs("|", stdout) >= 0 && std::fflush(stdout) == 0;
    dup2(saved, 1);
    ::close(saved);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(open);
    Bytes want = text;
    want.push_back('|');
    // The captured bytes must equal the file's digits followed only by "|", so both forms print
    // the same text.
    EXPECT_TRUE(ReadFile(captured) == want);

    // A missing input returns -101, and an output in a missing folder returns -1.
    EXPECT_EQ(ZTPrintTime(TempPath("no-such").c_str(), out.c_str()), -101);
    EXPECT_EQ(ZTPrintTime(in.c_str(), "/no/such/folder/t.txt"), -1);
}

/* Every transform maps its codes into its family and leaves no output of a
 * failed run under the output's name. */
TEST(Transforms, CodesAndNoHalfWrittenOutput)
{
    // Each sample page is rendered and saved once. An empty result from Saved would make the
    // matching cases fail on open.
    const std::string garment = Saved("garment", "t-garment.xvq5"), colour = Saved("colour-only", "t-colour.xvq5"),
                      white = Saved("white-only", "t-white.xvq5"), pause = Saved("pause", "t-pause.xvq5"),
                      divide = Saved("divide", "t-divide.xvq5");
    // Builds a job with `graphics` empty graphics, a 32-byte 0x54 record per graphic, and a zero
    // dot-count record. It is used to test the stack limit: 5 + 5 succeeds and 6 + 5 returns
    // -2808.
    auto file = [](uint8_t graphics, const char *name) {
        Builder b;
        b.Zeros(64).Start(0x10, graphics, graphics).Platen(1, 1).HeadMove();
        for (int i = 0; i < graphics; ++i)
            b.GraphicsStart(1, 0).Line(0).GraphicsEnd();
        b.Record(0x54, Bytes(32u * graphics, 0)).Record(0x53, Bytes(136, 0)).End().Close();
        b.Save(TempPath(name));
        return TempPath(name);
    };
    const std::string six = file(6, "t-six"), five = file(5, "t-five");
    /* The outputs in a folder of their own, where nothing else may be left. */
    const std::string outDir = TempPath("t-outputs");
    // Clearing and recreating the folder makes the final is_empty check count only what this test
    // left behind.
    std::filesystem::remove_all(outDir);
    ASSERT_TRUE(std::filesystem::create_directory(outDir));
    const std::string missing = TempPath("t-missing"), out = outDir + "/t-out.xvq5", out2 = outDir + "/t-out2.xvq5";
    const std::string noFolder = TempPath("no-folder/out.xvq5");
    /* A file cut inside its first raster record. */
    Bytes cut = ReadFile(pause);
    // Finds the first raster record (codes 0x57 to 0x64) with more than 8 payload bytes. The file
    // is cut 10 bytes into it, which is the 8-byte header plus two payload bytes. If no such
    // record exists, the cut falls at half the file.
    const ztstream::Stream st = ztstream::Read(cut);
    size_t at = cut.size() / 2;
    for (const ztstream::Record &rec : st.records)
        if (rec.code >= 0x57 && rec.code <= 0x64 && rec.length > 8) {
            at = rec.offset + 10;
            break;
        }
    cut.resize(at);
    const std::string cutPath = TempPath("t-cut.xvq5");
    WriteFile(cutPath, cut);
    struct Case {
        const char *name;
        std::function<int32_t()> run;
        int32_t rc;
        bool outputKept;
    } cases[] = {
        {"stack", [&] { return ZTStackData(white.c_str(), colour.c_str(), 30, out.c_str()); }, 0, true},
        {"stack 6 + 5", [&] { return ZTStackData(six.c_str(), five.c_str(), 0, out.c_str()); }, -2808, false},
        {"stack 5 + 5", [&] { return ZTStackData(five.c_str(), five.c_str(), 0, out.c_str()); }, 0, true},
        {"stack missing second", [&] { return ZTStackData(five.c_str(), missing.c_str(), 0, out.c_str()); }, -2802,
         false},
        {"stack no output folder", [&] { return ZTStackData(five.c_str(), five.c_str(), 0, noFolder.c_str()); }, -2803,
         false},
        {"stack cut second", [&] { return ZTStackData(white.c_str(), cutPath.c_str(), 0, out.c_str()); }, -2805, false},
        {"stack white kind", [&] { return ZTStackData_WKD(colour.c_str(), garment.c_str(), 0, 2, out.c_str()); }, 0,
         true},
        {"stack white kind of two colour",
         [&] { return ZTStackData_WKD(colour.c_str(), colour.c_str(), 0, 2, out.c_str()); }, -2800, false},
        {"merge", [&] { return ZTMergeData(white.c_str(), colour.c_str(), out.c_str()); }, 0, true},
        {"merge colour as white", [&] { return ZTMergeData(colour.c_str(), colour.c_str(), out.c_str()); }, -2806,
         false},
        {"merge missing white", [&] { return ZTMergeData(missing.c_str(), colour.c_str(), out.c_str()); }, -2801,
         false},
        {"split", [&] { return ZTSplitData(garment.c_str(), out.c_str(), out2.c_str()); }, 0, true},
        {"split colour only", [&] { return ZTSplitData(colour.c_str(), out.c_str(), out2.c_str()); }, -2905, false},
        {"split missing", [&] { return ZTSplitData(missing.c_str(), out.c_str(), out2.c_str()); }, -2901, false},
        {"divide", [&] { return ZTModifyDivide2(divide.c_str(), out.c_str(), 3, 5); }, 0, true},
        {"polyester level 5", [&] { return ZTPolyEData(pause.c_str(), out.c_str(), 5); }, -3100, false},
        {"polyester colour only", [&] { return ZTPolyEData(colour.c_str(), out.c_str(), 1); }, -3100, false},
        {"polyester missing", [&] { return ZTPolyEData(missing.c_str(), out.c_str(), 1); }, -3101, false},
        {"reversal", [&] { return ZTReversalData(pause.c_str(), out.c_str(), 1); }, 0, true},
        {"reversal level 4", [&] { return ZTReversalData(pause.c_str(), out.c_str(), 4); }, -3400, false},
        {"reversal of a cut file", [&] { return ZTReversalData(cutPath.c_str(), out.c_str(), 0); }, -3404, false},
    };
    // Both outputs are removed before each run, so Exists reports only what this case produced.
    for (const Case &c : cases) {
        std::remove(out.c_str());
        std::remove(out2.c_str());
        EXPECT_EQ(c.run(), c.rc) << c.name;
        EXPECT_EQ(Exists(out), c.outputKept) << c.name;
        // Only the split cases write a second output. It must exist exactly when the first one is
        // kept.
        if (std::string(c.name).rfind("split", 0) == 0)
            EXPECT_EQ(Exists(out2), c.outputKept) << c.name;
        if (c.outputKept) {
            const Bytes b = ReadFile(out);
            // Every kept output ends with the closing padding, so its size is a whole multiple of
            // 10240 bytes.
            EXPECT_EQ(b.size() % 10240, 0u) << c.name;
        }
    }
    /* No temporary file is left beside the outputs either. */
    std::remove(out.c_str());
    std::remove(out2.c_str());
    // After the named outputs are removed, the folder must be empty. A failed or successful run
    // may leave no temporary file beside its output.
    EXPECT_TRUE(std::filesystem::is_empty(outDir));

    /* The divide tool leaves what it wrote, also after a failure. */
    std::remove(out.c_str());
    // The divide tool is the exception: a failure still returns a code below -3000, but the partly
    // written output stays under its name.
    EXPECT_LT(ZTModifyDivide2(cutPath.c_str(), out.c_str(), 1, 2), -3000);
    EXPECT_TRUE(Exists(out));
}
