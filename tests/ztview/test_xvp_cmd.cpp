// Command access to print files: bounded byte buffers, the command cutter on
// real pipeline files and on hand-made ones, the closing padding and the
// dot-count table.
#include <gtest/gtest.h>

#include "CCmdInk.h"
#include "CXvpCmd.h"
#include "XvpFiles.h"

using namespace xvptest;

namespace {

/* Copies a file command by command; the last Read result. */
int64_t CopyByCommand(const std::string &in, const std::string &out, size_t *commands = nullptr)
{
    // One reader and one writer. Each command cut from the input is written unchanged, so the
    // output equals the input whenever the cutting is right.
    CXvpCmd r, w;
    // -1000 lies outside the reader's own codes, so a failed open can be told apart from a failed
    // Read.
    if (r.Open(in.c_str(), 0) != 0 || w.Open(out.c_str(), 1) != 0)
        return -1000;
    int64_t n;
    size_t count = 0;
    // Read returns the size of the next command, 0 at the end of the file, or a negative code. The
    // loop stops on either of the last two, and that value is returned.
    while ((n = r.Read()) > 0) {
        w.Write(r);
        ++count;
    }
    if (commands)
        *commands = count;
    w.Close();
    return n;
}

} // namespace

TEST(TByteArray, ReadsOutsideGiveZeroWritesOutsideDoNothing)
{
    TByteArray a;
    // Six bytes 01 to 06. Words and double words are read high byte first, so offset 0 gives
    // 0x0102 and offset 2 gives 0x03040506.
    a.Copy(6, reinterpret_cast<const uint8_t *>("\x01\x02\x03\x04\x05\x06"));
    EXPECT_EQ(a.GetWord(0), 0x0102);
    EXPECT_EQ(a.GetDWord(2), 0x03040506u);
    struct Case {
        int64_t i;
        int width;
    } outside[] = {{-1, 1}, {6, 1}, {5, 2}, {3, 4}, {-2, 4}, {INT64_MAX - 1, 4}};
    for (const Case &c : outside) {
        const uint32_t got = c.width == 1 ? a.GetByte(c.i) : c.width == 2 ? a.GetWord(c.i) : a.GetDWord(c.i);
        EXPECT_EQ(got, 0u) << c.i << "/" << c.width;
        if (c.width == 1)
            a.SetByte(c.i, 0xEE);
        else if (c.width == 2)
            a.SetWord(c.i, 0xEEEE);
        else
            a.SetDWord(c.i, 0xEEEEEEEE);
    }
    // The earlier out-of-range writes of 0xEE must have left the six bytes unchanged.
    EXPECT_EQ(a.GetDWord(0), 0x01020304u);
    EXPECT_EQ(a.GetWord(4), 0x0506);
    // Indexing one past the size is expected to give the same byte as index 0.
    EXPECT_EQ(a[6], a[0]);
    // Both SetSize and a longer Copy are clamped to kCapacity, not grown.
    a.SetSize(1 << 20);
    EXPECT_EQ(a.GetSize(), TByteArray::kCapacity);
    Bytes big(TByteArray::kCapacity + 10, 7);
    a.Copy(big.size(), big.data());
    EXPECT_EQ(a.GetSize(), TByteArray::kCapacity);
}

/* Every pipeline file, copied command by command, comes out byte for byte. */
TEST(CXvpCmd, PipelineFilesCopyByteForByte)
{
    // For every page kind the pipeline makes, more than ten commands must be cut and the copy must
    // be identical to the original.
    for (const PageKind &k : PageKinds()) {
        const Printed &p = Page(k.name);
        ASSERT_EQ(p.rc, 0) << k.name;
        const std::string in = TempPath(std::string("copy-in-") + k.name), out = in + ".out";
        ASSERT_TRUE(WriteFile(in, p.bytes));
        size_t commands = 0;
        EXPECT_EQ(CopyByCommand(in, out, &commands), 0) << k.name;
        EXPECT_GT(commands, 10u) << k.name;
        EXPECT_TRUE(ReadFile(out) == p.bytes) << k.name;
    }
}

/* How hand-made files are cut: what each Read gives, in order. */
TEST(CXvpCmd, CuttingTable)
{
    // Returns the builder's bytes as built, with no Close, so each file ends exactly after the
    // listed pieces.
    auto padded = [](Builder b) { return b.b; };
    // 70000 bytes is more than the 65536-byte read buffer, so this checks that a long record still
    // comes out as one command of 8 + 70000 bytes.
    const Bytes longRecord(70000, 0x5A); /* longer than the 64 KiB buffer: a large preview */
    struct Case {
        const char *name;
        Bytes file;
        std::vector<int64_t> reads;
    } cases[] = {
        {"file ending inside a zero run", Bytes(300, 0), {300, 0}},
        {"zero run longer than the buffer", Bytes(70000, 0), {65536, 70000 - 65536, 0}},
        {"zeros end right before the ESC", padded(Builder().Zeros(10).Start()), {10, 32, 0}},
        {"job start of kind 10 is 16 bytes", padded(Builder().Start(0x14, 1, 1, 10)), {16, 0}},
        {"job start of kind 11 is 32 bytes", padded(Builder().Start(0x14, 1, 1, 11)), {32, 0}},
        {"job end is 16 bytes", padded(Builder().End()), {16, 0}},
        {"length 5 reads 8 payload bytes", padded(Builder().Record(0x99, Bytes(5, 1))), {16, 0}},
        {"length 0 reads none", padded(Builder().Record(0x52, {})), {8, 0}},
        {"record longer than the buffer", padded(Builder().Record(0x65, longRecord)), {8 + 70000, 0}},
        {"short escape", Bytes{0x1B, '|', '1'}, {-201}},
        {"short job start", Bytes{0x1B, '|', '1', '0', 0x40, 12, 'P'}, {-202}},
        {"short 32-byte job start", Bytes{0x1B, '|', '1', '0', 0x40, 12, 'P', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {-203}},
        {"short job end", Bytes{0x1B, '|', '1', '0', 0x24, 0}, {-204}},
        {"short record header", Bytes{'#', '#', 0, 0x50}, {-205}},
        {"payload beyond the end", padded(Builder().Record(0x50, Bytes(8, 0), 16)), {-206}},
        {"length beyond any file", padded(Builder().Record(0x65, Bytes(8, 0), 0xFFFFFFF0)), {-206}},
        {"unknown command byte", Bytes{0x00, 0x00, 0x41}, {2, -301}},
    };
    for (const Case &c : cases) {
        // One temp path is reused; each case overwrites it before a new reader opens it.
        const std::string path = TempPath("cut");
        ASSERT_TRUE(WriteFile(path, c.file));
        CXvpCmd cmd;
        ASSERT_EQ(cmd.Open(path.c_str(), 0), 0);
        // A zero run comes out as at most 65536 bytes per Read, so 70000 zeros give 65536, then
        // 4464, then 0. A payload is rounded up to a multiple of 8, so length 5 gives an 8-byte
        // header plus 8 payload bytes. The codes -201 to -206 mark cut-off pieces, and -301 marks
        // an unknown byte after 2 zeros.
        for (size_t i = 0; i < c.reads.size(); ++i)
            EXPECT_EQ(cmd.Read(), c.reads[i]) << c.name << " read " << i;
    }
}

/* Hand-made rare files also copy byte for byte, the long record included. */
TEST(CXvpCmd, RareFilesCopyByteForByte)
{
    Builder b;
    // Mixes a long zero lead, a 300-byte name, a 100000-byte record over the buffer size and a
    // 5-byte payload needing rounding. The trailing 70000 zeros span two Reads.
    b.Zeros(2432).Start().Record(0x22, Bytes(300, 'n')).Record(0x65, Bytes(100000, 0x77)).Record(0x99, Bytes(5, 1));
    b.Zeros(70000).End().Close();
    const std::string in = TempPath("rare"), out = in + ".out";
    ASSERT_TRUE(b.Save(in));
    EXPECT_EQ(CopyByCommand(in, out), 0);
    EXPECT_TRUE(ReadFile(out) == b.b);
}

TEST(CXvpCmd, OpenAndRecordsWritten)
{
    CXvpCmd cmd;
    // A path that does not exist and a path that is a folder both give -101.
    EXPECT_EQ(cmd.Open(TempPath("no/such/file").c_str(), 0), -101);
    EXPECT_EQ(cmd.Open(ZT_TEST_BINARY_DIR, 0), -101); /* a folder is no print file */
    const std::string path = TempPath("written");
    ASSERT_EQ(cmd.Open(path.c_str(), 1), 0);
    // Each written record is "##", a big-endian 16-bit code, a big-endian length of 8, and 8
    // payload bytes. The value sits at the start of the payload: 2 for 0x0B, and 0x12 0x34 for
    // 0x56.
    cmd.WriteCompMode(2);
    cmd.WriteLineNo(0x1234);
    cmd.Close();
    const Bytes want{'#', '#', 0, 0x0B, 0, 0, 0, 8, 2, 0, 0, 0, 0, 0, 0, 0,
                     '#', '#', 0, 0x56, 0, 0, 0, 8, 0x12, 0x34, 0, 0, 0, 0, 0, 0};
    // The file is exactly 32 bytes, so Close itself adds no padding; only WriteLastNULL pads.
    EXPECT_TRUE(ReadFile(path) == want);
}

TEST(CXvpCmd, ClosingPadding)
{
    struct Case {
        size_t length;
        int64_t zeros;
    } cases[] = {{8192, 2048}, {8193, 12287}, {0, 10240}, {10240, 10240}, {18432, 2048}};
    for (const Case &c : cases) {
        const std::string path = TempPath("padding");
        CXvpCmd cmd;
        ASSERT_EQ(cmd.Open(path.c_str(), 1), 0);
        TByteArray a;
        Bytes fill(c.length, 1);
        // The data is written in pieces of at most kCapacity, since one TByteArray cannot hold
        // more.
        for (size_t at = 0; at < fill.size(); at += TByteArray::kCapacity) {
            a.Copy(std::min<size_t>(TByteArray::kCapacity, fill.size() - at), fill.data() + at);
            cmd.Write(a);
        }
        EXPECT_EQ(cmd.WriteLastNULL(), c.zeros) << c.length;
        cmd.Close();
        const Bytes got = ReadFile(path);
        EXPECT_EQ(got.size(), c.length + size_t(c.zeros)) << c.length;
        EXPECT_EQ(got.size() % 10240, 0u) << c.length;
    }
}

namespace {

/* A dot-count record held in a command, as a tool reads it. */
void HoldRecord(CXvpCmd &cmd, const Bytes &payload)
{
    // The builder output is split the way a Read leaves it: the 8-byte record header in head and
    // the payload in body.
    Builder b;
    b.Record(0x53, payload);
    cmd.head.Copy(8, b.b.data());
    cmd.body.Copy(b.b.size() - 8, b.b.data() + 8);
}

// The 64-byte form has eight 8-byte entries, each with its index in byte 0 and a big-endian count
// at byte 4. Entry e gets base + e.
Bytes Form64(uint32_t base)
{
    Bytes p(64, 0);
    for (int e = 0; e < 8; ++e) {
        p[8 * e] = uint8_t(e);
        const uint32_t v = base + uint32_t(e);
        p[8 * e + 4] = uint8_t(v >> 24), p[8 * e + 5] = uint8_t(v >> 16), p[8 * e + 6] = uint8_t(v >> 8),
                  p[8 * e + 7] = uint8_t(v);
    }
    return p;
}

// The 136-byte form has eight 16-byte entries, each with an index byte and three big-endian counts
// at 4, 8 and 12, then the white total at 128 and the colour total at 132. The entry named by
// badIndexEntry gets index 9 instead of its own.
Bytes Form136(uint32_t value, uint32_t whiteTotal, uint32_t colourTotal, uint8_t badIndexEntry = 0xFF)
{
    Bytes p(136, 0);
    auto put = [&p](size_t at, uint32_t v) {
        p[at] = uint8_t(v >> 24), p[at + 1] = uint8_t(v >> 16), p[at + 2] = uint8_t(v >> 8), p[at + 3] = uint8_t(v);
    };
    for (int e = 0; e < 8; ++e) {
        p[16 * e] = e == badIndexEntry ? 9 : uint8_t(e);
        for (int k = 0; k < 3; ++k)
            put(16 * e + 4 + 4 * k, value);
    }
    put(128, whiteTotal);
    put(132, colourTotal);
    return p;
}

} // namespace

TEST(CCmdInk, FormsAndSums)
{
    CXvpCmd cmd;
    CCmdInk ink;
    // From Form64(100), entry 3 holds 103 in its first count and nothing in the others. SetParam
    // writes it back as a 64-byte form with the length in the header's second double word.
    HoldRecord(cmd, Form64(100));
    ink.GetParam(cmd);
    EXPECT_EQ(ink.length, 64u);
    EXPECT_EQ(ink.entry[3].count1, 103u);
    EXPECT_EQ(ink.entry[3].count2, 0u);
    ink.SetParam(cmd);
    EXPECT_EQ(cmd.head.GetDWord(4), 64u);
    EXPECT_EQ(cmd.body.GetSize(), 64u);
    EXPECT_EQ(cmd.body.GetDWord(8 * 5 + 4), 105u);

    HoldRecord(cmd, Form136(10, 1000, 2000));
    // Adding a 136-byte record with 10 per count sums per entry (103 + 10 = 113), fills the third
    // counts and takes the totals. The result is then written back in the 136-byte form.
    ink.AddParam(cmd);
    EXPECT_EQ(ink.length, 136u);
    EXPECT_EQ(ink.entry[3].count1, 113u);
    EXPECT_EQ(ink.entry[3].count3, 10u);
    EXPECT_EQ(ink.whiteTotal, 1000u);
    ink.SetParam(cmd);
    EXPECT_EQ(cmd.head.GetDWord(4), 136u);
    EXPECT_EQ(cmd.body.GetDWord(128), 1000u);
    EXPECT_EQ(cmd.body.GetDWord(132), 2000u);
    EXPECT_EQ(cmd.body.GetByte(16 * 6), 6);

    /* Halves: the white side keeps entries 0-3 and the white total. */
    ink.SetWhite(cmd);
    // Entry 1 is 101 + 10 = 111 on the white side. Entry 5 is cleared, but its index byte 5 stays.
    EXPECT_EQ(cmd.body.GetDWord(16 * 1 + 4), 111u);
    EXPECT_EQ(cmd.body.GetDWord(16 * 5 + 4), 0u);
    EXPECT_EQ(cmd.body.GetByte(16 * 5), 5);
    EXPECT_EQ(cmd.body.GetDWord(132), 0u);
    ink.SetColor(cmd);
    EXPECT_EQ(cmd.body.GetDWord(16 * 1 + 4), 0u);
    // The colour side is the mirror case: entry 5 is 105 + 10 = 115, and the white total is
    // cleared.
    EXPECT_EQ(cmd.body.GetDWord(16 * 5 + 4), 115u);
    EXPECT_EQ(cmd.body.GetDWord(128), 0u);
    EXPECT_EQ(cmd.body.GetDWord(132), 2000u);

    /* An entry naming colour 9 has no place in the table and is left out. */
    CCmdInk other;
    // Index 9 lies outside the eight-entry table, so that entry adds nothing. Entry 1 still gets
    // its count of 5.
    HoldRecord(cmd, Form136(5, 0, 0, 2));
    other.GetParam(cmd);
    EXPECT_EQ(other.entry[2].count1, 0u);
    EXPECT_EQ(other.entry[1].count1, 5u);
}

TEST(CCmdInk, WhiteKindAveragesTheWhiteHalf)
{
    struct Case {
        int value;
        uint32_t white, colour;
    } cases[] = {
        {7, 180, 300},        /* (100 + 4 x 200) / 5 */
        {0, 175, 300},        /* (100 + 3 x 200) / 4 */
        {8, (200 + 800) / 6, 300},
    };
    // Only the white half (entries 0 to 3 and the white total) is averaged by value. Value 8
    // expects 1000 / 6, truncated to 166. The colour half is a plain sum, 100 + 200 = 300,
    // whatever the value.
    for (const Case &c : cases) {
        CXvpCmd cmd;
        CCmdInk ink;
        HoldRecord(cmd, Form136(100, 100, 100));
        ink.GetParam(cmd);
        HoldRecord(cmd, Form136(200, 200, 200));
        ink.AddParam_WKD(cmd, c.value);
        EXPECT_EQ(ink.entry[0].count1, c.white) << c.value;
        EXPECT_EQ(ink.entry[3].count3, c.white) << c.value;
        EXPECT_EQ(ink.whiteTotal, c.white) << c.value;
        EXPECT_EQ(ink.entry[4].count1, c.colour) << c.value;
        EXPECT_EQ(ink.colourTotal, c.colour) << c.value;
    }
}
