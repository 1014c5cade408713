// Print-file tools on real pipeline files and hand-made ones: stacking,
// merging, splitting, the three rewrites, and split-then-merge giving back
// the original's rasters.
#include <gtest/gtest.h>

#include "CMergeXvp.h"
#include "CRewriteXvp.h"
#include "CSplitXvp.h"
#include "CStackXvp.h"
#include "CXvpCmd.h"
#include "CXvpFile.h"
#include "XvpFiles.h"

using namespace xvptest;

namespace {

/* Every command of a file. */
struct Cmd {
    bool start = false, end = false;
    uint16_t code = 0;
    Bytes head, body;
};

// Collects every command the reader returns, in file order, until Read gives a value that is not
// positive. That final value goes to *last when asked for. If the file cannot be opened, the
// result is empty and *last is left as it was.
std::vector<Cmd> Commands(const std::string &path, int64_t *last = nullptr)
{
    std::vector<Cmd> v;
    CXvpCmd c;
    if (c.Open(path.c_str(), 0) != 0)
        return v;
    int64_t n;
    while ((n = c.Read()) > 0) {
        Cmd k;
        k.start = c.IsJobStart();
        k.end = c.IsJobEnd();
        // Only a head beginning with '#' gets a code, the word at head offset 2. Every other head
        // gets 0, so Records(v, 0) gathers all of those together.
        k.code = c.head.GetByte(0) == '#' ? c.head.GetWord(2) : 0;
        k.head.assign(c.head.GetData(), c.head.GetData() + c.head.GetSize());
        k.body.assign(c.body.GetData(), c.body.GetData() + c.body.GetSize());
        v.push_back(k);
    }
    if (last)
        *last = n;
    return v;
}

// Keeps the matching commands in their original order, as copies, so an empty result means the
// code never appears.
std::vector<Cmd> Records(const std::vector<Cmd> &v, uint16_t code)
{
    std::vector<Cmd> r;
    for (const Cmd &c : v)
        if (c.code == code)
            r.push_back(c);
    return r;
}

// The pointer points into v, so v must still exist wherever the pointer is used; null means no
// command opens a job.
const Cmd *JobStart(const std::vector<Cmd> &v)
{
    for (const Cmd &c : v)
        if (c.start)
            return &c;
    return nullptr;
}

// Reads a big-endian word, for example bytes 00 00 00 40 at `at` give 64. A word that would run
// past the end yields 0xFFFFFFFF, so a short record fails the comparison instead of reading out of
// bounds.
uint32_t BE32(const Bytes &b, size_t at)
{
    return at + 4 <= b.size() ? uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]
                              : 0xFFFFFFFFu;
}

// An empty string means the pipeline could not produce this kind of page or the file could not be
// written, which is why callers assert the path is not empty.
std::string Saved(const char *kind, const std::string &name)
{
    const Printed &p = Page(kind);
    const std::string path = TempPath(name);
    return p.rc == 0 && WriteFile(path, p.bytes) ? path : "";
}

/* A print file as a tool left it: whole blocks, at least 2048 closing zeros,
 * and read back cleanly by the reader. */
void ExpectGoodFile(const std::string &path, const char *what)
{
    const Bytes b = ReadFile(path);
    ASSERT_FALSE(b.empty()) << what;
    // Output files are padded to whole 10240-byte blocks.
    EXPECT_EQ(b.size() % 10240, 0u) << what;
    size_t zeros = 0;
    // Counts the zero bytes backwards from the end of the file; the loop stops at the first
    // non-zero byte or at the start of the file.
    while (zeros < b.size() && b[b.size() - 1 - zeros] == 0)
        ++zeros;
    EXPECT_GE(zeros, 2048u) << what;
    CXvpFile f(path.c_str());
    char msg[CXvpFile::kMessageSize] = {};
    // msg is streamed into the failure message, so a rejected file shows the reader's own
    // explanation.
    EXPECT_EQ(f.LoadData(msg, sizeof msg, 0, nullptr, false, 0, false, 0), 0) << what << ": " << msg;
}

/* Sum of the decoded samples of the reader's total layer, per channel. */
struct Totals {
    // One running sum for each of the four colour channels plus one for the white plane;
    // operator== needs all five to match.
    uint64_t c[4] = {}, w = 0;
    bool operator==(const Totals &o) const
    {
        return c[0] == o.c[0] && c[1] == o.c[1] && c[2] == o.c[2] && c[3] == o.c[3] && w == o.w;
    }
};

/* The density planes of the total layer, as the reader decodes them. */
std::vector<uint16_t> TotalPlanes(const std::string &path, Totals *totals)
{
    CXvpFile f(path.c_str());
    char msg[CXvpFile::kMessageSize] = {};
    std::vector<uint16_t> out;
    // An unreadable file or one without layers returns empty planes and leaves *totals untouched.
    // totals must not be null once the file loads.
    if (f.LoadData(msg, sizeof msg, 0, nullptr, false, 0, false, 0) != 0 || f.layers().empty())
        return out;
    // The last layer is taken as the total layer.
    const CXvpFile::PlaneSet *s = f.planeSet(f.layers().back().planeSet);
    // Samples are height times stride, so any padding in the stride is included in both the planes
    // and the sums.
    const size_t samples = size_t(f.planeHeight()) * size_t(f.planeStride());
    for (size_t i = 0; i < samples; ++i) {
        for (int k = 0; k < 4; ++k) {
            // Colour samples are stored interleaved, four to a sample. Each sample therefore adds
            // five values to out: four colour values, then white.
            out.push_back(s->colour[i * 4 + k]);
            totals->c[k] += s->colour[i * 4 + k];
        }
        // A plane set with no white plane counts as white 0, so colour-only and mixed files can be
        // compared.
        const uint16_t w = s->white ? s->white[i] : 0;
        out.push_back(w);
        totals->w += w;
    }
    return out;
}

} // namespace

TEST(StackXvp, TwoPipelineFiles)
{
    // The first input is white only and the second is colour only; the expectations below depend
    // on that order.
    const std::string a = Saved("white-only", "stack-a.xvq5"), b = Saved("colour-only", "stack-b.xvq5");
    ASSERT_FALSE(a.empty() || b.empty());
    // pause 30 must write 1 and 30 into bytes 11 and 12 of the second graphics and of the second
    // layout entry. pause -1 must keep the second file's own graphics bytes, while the layout
    // entry gets 1 and 255.
    struct Case {
        int pause;
        uint8_t gs11, gs12, layout11, layout12;
    } cases[] = {{30, 1, 30, 1, 30}, {-1, 0, 0, 1, 255}};
    for (const Case &c : cases) {
        const std::string out = TempPath("stacked.xvq5");
        CStackXvp s;
        ASSERT_EQ(s.Open(a.c_str(), b.c_str(), out.c_str()), 0);
        EXPECT_GT(s.Process(c.pause), 0) << c.pause;
        s.Close();
        ExpectGoodFile(out, "stacked");
        const auto cmds = Commands(out), in2 = Commands(b);
        const Cmd *start = JobStart(cmds);
        ASSERT_TRUE(start);
        // Body indices are written as a command offset minus 5. Byte 12 holds the job kind, 0x04
        // for white and 0x10 for colour as the split tests show, and a stack carries both.
        EXPECT_EQ(start->body[13 - 5], 2);
        EXPECT_EQ(start->body[14 - 5], 2);
        EXPECT_EQ(start->body[15 - 5], 0);
        EXPECT_EQ(start->body[12 - 5], 0x04 | 0x10);
        const auto gs = Records(cmds, 0x50);
        ASSERT_EQ(gs.size(), 2u);
        EXPECT_EQ(gs[0].body[1] != 0, true) << "the first file's white graphics comes first";
        // With pause -1 the expected value is read from the second input's first graphics record.
        EXPECT_EQ(gs[1].body[11], c.pause == -1 ? Records(in2, 0x50)[0].body[11] : c.gs11) << c.pause;
        EXPECT_EQ(gs[1].body[12], c.pause == -1 ? Records(in2, 0x50)[0].body[12] : c.gs12) << c.pause;
        const auto layout = Records(cmds, 0x54);
        ASSERT_EQ(layout.size(), 1u);
        // The layout record is 64 bytes long, two 32-byte entries, so the second graphics' entry
        // starts at body offset 32.
        EXPECT_EQ(BE32(layout[0].head, 4), 64u);
        EXPECT_NE(layout[0].body[1], 0) << "the first file's white entry first";
        EXPECT_EQ(layout[0].body[32 + 11], c.layout11);
        EXPECT_EQ(layout[0].body[32 + 12], c.layout12);
        EXPECT_TRUE(Records(cmds, 0x65).empty()) << "previews are dropped";
    }
}

TEST(StackXvp, GraphicsCountsAndPlaten)
{
    // Builds a colour job with the given number of one-line graphics and the given first platen
    // argument. It carries a 32-byte layout entry per graphics and a 136-byte 0x53 record.
    auto file = [](uint8_t graphics, int platen, const char *name) {
        Builder b;
        b.Zeros(2432).Start(0x10, graphics, graphics).Platen(platen, 8).HeadMove();
        for (int i = 0; i < graphics; ++i)
            b.GraphicsStart(1, 0).Line(0).GraphicsEnd();
        b.Record(0x54, Bytes(32u * graphics, 0)).Record(0x53, Bytes(136, 0)).End().Close();
        const std::string path = TempPath(name);
        b.Save(path);
        return path;
    };
    // Ten graphics in all (5 + 5) are stacked, eleven (6 + 5) give -401, and a second file whose
    // platen argument is 14 instead of 7 gives -402.
    const std::string six = file(6, 7, "six"), five = file(5, 7, "five"), wide = file(1, 14, "wide");
    struct Case {
        std::string first, second;
        int64_t rc;
    } cases[] = {{six, five, -401}, {five, five, 1}, {five, wide, -402}};
    for (const Case &c : cases) {
        CStackXvp s;
        ASSERT_EQ(s.Open(c.first.c_str(), c.second.c_str(), TempPath("stack-out").c_str()), 0);
        const int64_t rc = s.Process(0);
        s.Close();
        // Refusals are matched exactly; a success only has to return a positive count.
        if (c.rc < 0)
            EXPECT_EQ(rc, c.rc);
        else
            EXPECT_GT(rc, 0);
    }
}

TEST(StackXvp, WhiteKindAveragesWhiteDots)
{
    // The second input, a garment page, must hold both colour and white; a colour-only second
    // input is refused below.
    const std::string a = Saved("colour-only", "wkd-a.xvq5"), b = Saved("garment", "wkd-b.xvq5");
    const std::string out = TempPath("wkd.xvq5");
    CStackXvp_WKD s;
    ASSERT_EQ(s.Open(a.c_str(), b.c_str(), out.c_str()), 0);
    EXPECT_GT(s.Process(20, 7), 0);
    s.Close();
    ExpectGoodFile(out, "white kind");
    const auto cmds = Commands(out);
    const auto gs = Records(cmds, 0x50);
    ASSERT_EQ(gs.size(), 2u);
    EXPECT_EQ(gs[0].body[14], 18);
    EXPECT_EQ(gs[1].body[14], 0); /* level 7: not below 6 */
    // 0x53 records are read from both inputs so the output's counts can be derived from them.
    const auto in2 = Records(Commands(b), 0x53), in1 = Records(Commands(a), 0x53), dots = Records(cmds, 0x53);
    ASSERT_EQ(dots.size(), 1u);
    /* White half: (first + 4 x second) / 5; colour half summed. */
    EXPECT_EQ(BE32(dots[0].body, 4), (BE32(in1[0].body, 4) + 4 * BE32(in2[0].body, 4)) / 5);
    // The colour half is read 16 * 5 + 4 bytes into the record body.
    EXPECT_EQ(BE32(dots[0].body, 16 * 5 + 4), BE32(in1[0].body, 16 * 5 + 4) + BE32(in2[0].body, 16 * 5 + 4));

    CStackXvp_WKD twice;
    ASSERT_EQ(twice.Open(a.c_str(), a.c_str(), out.c_str()), 0);
    EXPECT_EQ(twice.Process(0, 0), -413); /* the second must be colour and white */
}

/* A white file merged with a colour file holds, line by line, both rasters:
 * its decoded planes are those of the two files together. */
TEST(MergeXvp, PipelineFilesInterleave)
{
    const std::string w = Saved("white-only", "merge-w.xvq5"), c = Saved("colour-only", "merge-c.xvq5");
    const std::string out = TempPath("merged.xvq5");
    CMergeXvp m;
    ASSERT_EQ(m.Open(w.c_str(), c.c_str(), out.c_str()), 0);
    EXPECT_GT(m.Process(), 0);
    m.Close();
    ExpectGoodFile(out, "merged");
    // The merged file's white sum must equal the white input's and each colour sum the colour
    // input's, so no raster is lost or doubled.
    Totals tw, tc, tm;
    TotalPlanes(w, &tw);
    TotalPlanes(c, &tc);
    TotalPlanes(out, &tm);
    EXPECT_EQ(tm.w, tw.w);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(tm.c[k], tc.c[k]) << k;
    const auto cmds = Commands(out);
    // 0x14 is both kind bits, the white 0x04 and the colour 0x10.
    EXPECT_EQ(JobStart(cmds)->body[12 - 5], 0x14);
    /* Line numbers go out once each, in increasing order. */
    int last = -1;
    for (const Cmd &l : Records(cmds, 0x56)) {
        // The line number is a big-endian 16-bit value in body bytes 0 and 1; strictly increasing
        // rules out repeats as well as disorder.
        const int line = l.body[0] << 8 | l.body[1];
        EXPECT_GT(line, last);
        last = line;
    }
    const auto layout = Records(cmds, 0x54);
    const auto gs = Records(cmds, 0x50);
    ASSERT_EQ(layout.size(), 1u);
    ASSERT_EQ(gs.size(), 1u);
    // A single graphics and a single layout entry remain, with both the colour byte 0 and, for the
    // layout, a non-zero word at body offset 16.
    EXPECT_EQ(layout[0].body[0], 1);
    EXPECT_EQ(gs[0].body[0], 1);
    EXPECT_GT(BE32(layout[0].body, 16), 0u);
}

TEST(MergeXvp, CompressionBetweenModesAndRefusals)
{
    Builder wb, cb;
    wb.Start(0x04, 1, 1).Platen().HeadMove().GraphicsStart(0, 1).Compression(1).Line(1).Raster(0x63, Bytes{0x00, 0x01});
    wb.GraphicsEnd().Record(0x54, Bytes(32, 0)).End().Close();
    cb.Start(0x10, 1, 1).Platen().HeadMove().GraphicsStart(1, 0).Compression(0).Line(1).Raster(0x59, Bytes{0xF0});
    cb.Line(2).Raster(0x59, Bytes{0x0F}).GraphicsEnd().End().Close();
    const std::string w = TempPath("mw"), c = TempPath("mc"), out = TempPath("mo");
    wb.Save(w);
    cb.Save(c);
    CMergeXvp m;
    ASSERT_EQ(m.Open(w.c_str(), c.c_str(), out.c_str()), 0);
    EXPECT_GT(m.Process(), 0);
    m.Close();
    /* line 1: colour raster under mode 0, then the white under mode 1; line 2 colour only. */
    std::vector<std::string> seq;
    // Reduces the output to compression records (0x0B, shown with their mode), line records (0x56,
    // low byte) and rasters (0x57 to 0x64, where 0x59 counts as colour and any other as white).
    for (const Cmd &k : Commands(out)) {
        if (k.code == 0x0B)
            seq.push_back("mode" + std::to_string(k.body[0]));
        else if (k.code == 0x56)
            seq.push_back("line" + std::to_string(k.body[1]));
        else if (k.code >= 0x57 && k.code <= 0x64)
            seq.push_back(k.code == 0x59 ? "C" : "W");
    }
    EXPECT_EQ(seq, (std::vector<std::string>{"line1", "mode0", "C", "mode1", "W", "line2", "mode0", "C"}));

    Builder other;
    other.Start(0x10, 1, 1).Platen(14, 8).HeadMove().GraphicsStart(1, 0).GraphicsEnd().End().Close();
    const std::string o = TempPath("mother");
    other.Save(o);
    struct Case {
        std::string white, colour;
        int64_t rc;
    } cases[] = {{c, c, -303}, {w, w, -352}, {w, o, -402}};
    for (const Case &k : cases) {
        CMergeXvp r;
        ASSERT_EQ(r.Open(k.white.c_str(), k.colour.c_str(), out.c_str()), 0);
        EXPECT_EQ(r.Process(), k.rc);
    }
}

/* Split, then merge, gives back the rasters of the original. */
TEST(SplitXvp, SplitThenMergeGivesTheRastersBack)
{
    const std::string in = Saved("garment", "split-in.xvq5");
    const std::string w = TempPath("split-w.xvq5"), c = TempPath("split-c.xvq5"), m = TempPath("split-m.xvq5");
    CSplitXvp s;
    ASSERT_EQ(s.Open(in.c_str(), w.c_str(), c.c_str()), 0);
    EXPECT_GT(s.Process(), 0);
    s.Close();
    ExpectGoodFile(w, "white side");
    ExpectGoodFile(c, "colour side");
    // White rasters use codes 0x5B to 0x64 and colour rasters 0x57 to 0x5A, and each side must
    // hold only its own kind.
    for (const Cmd &k : Commands(c))
        EXPECT_FALSE(k.code >= 0x5B && k.code <= 0x64) << "white raster in the colour job";
    for (const Cmd &k : Commands(w))
        EXPECT_FALSE(k.code >= 0x57 && k.code <= 0x5A) << "colour raster in the white job";
    EXPECT_EQ(JobStart(Commands(w))->body[12 - 5], 0x04);
    EXPECT_EQ(JobStart(Commands(c))->body[12 - 5], 0x10);
    const auto dotsIn = Records(Commands(in), 0x53), dotsW = Records(Commands(w), 0x53),
               dotsC = Records(Commands(c), 0x53);
    ASSERT_TRUE(dotsIn.size() == 1 && dotsW.size() == 1 && dotsC.size() == 1);
    // The white side keeps the value at body offset 4 and zeroes the one at offset 68. The colour
    // side keeps offset 68 and zeroes the word at 128.
    EXPECT_EQ(BE32(dotsW[0].body, 4), BE32(dotsIn[0].body, 4));
    EXPECT_EQ(BE32(dotsW[0].body, 16 * 4 + 4), 0u);
    EXPECT_EQ(BE32(dotsC[0].body, 16 * 4 + 4), BE32(dotsIn[0].body, 16 * 4 + 4));
    EXPECT_EQ(BE32(dotsC[0].body, 128), 0u);

    CMergeXvp mg;
    ASSERT_EQ(mg.Open(w.c_str(), c.c_str(), m.c_str()), 0);
    EXPECT_GT(mg.Process(), 0);
    mg.Close();
    ExpectGoodFile(m, "merged back");
    Totals a, b;
    // Compares both the sums and the decoded planes sample by sample; the sums alone could hide
    // samples that were moved.
    const auto original = TotalPlanes(in, &a), back = TotalPlanes(m, &b);
    ASSERT_FALSE(original.empty());
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(original == back);
}

TEST(SplitXvp, PauseFileAndRefusals)
{
    const std::string in = Saved("pause", "split-pause.xvq5");
    const std::string w = TempPath("sp-w.xvq5"), c = TempPath("sp-c.xvq5");
    CSplitXvp s;
    ASSERT_EQ(s.Open(in.c_str(), w.c_str(), c.c_str()), 0);
    EXPECT_GT(s.Process(), 0);
    s.Close();
    ExpectGoodFile(w, "white side");
    ExpectGoodFile(c, "colour side");
    // The white side's graphics comes out with bytes 11 and 12 cleared.
    const auto gsW = Records(Commands(w), 0x50);
    ASSERT_EQ(gsW.size(), 1u);
    EXPECT_EQ(gsW[0].body[11], 0);
    EXPECT_EQ(gsW[0].body[12], 0);
    EXPECT_EQ(Records(Commands(c), 0x50).size(), 1u);

    const std::string colourOnly = Saved("colour-only", "split-co.xvq5");
    CSplitXvp r;
    ASSERT_EQ(r.Open(colourOnly.c_str(), w.c_str(), c.c_str()), 0);
    // A colour-only input has nothing to split and gives -301.
    EXPECT_EQ(r.Process(), -301);

    Builder many;
    // Forty graphics that each carry both kinds are refused with -404.
    many.Start(0x14, 40, 40).Platen().HeadMove();
    for (int i = 0; i < 40; ++i)
        many.GraphicsStart(1, 1).GraphicsEnd();
    many.End().Close();
    const std::string m = TempPath("split-many");
    many.Save(m);
    CSplitXvp t;
    ASSERT_EQ(t.Open(m.c_str(), w.c_str(), c.c_str()), 0);
    EXPECT_EQ(t.Process(), -404);
}

TEST(RewriteXvp, DividePolyesterReversal)
{
    const std::string div = Saved("divide", "rw-divide.xvq5"), out = TempPath("rw-out.xvq5");
    CModifyDivide2 d;
    ASSERT_EQ(d.Open(div.c_str(), out.c_str()), 0);
    // The two numbers go to byte 14 of the first and second graphics and to layout bytes 14 and 46
    // (32 + 14).
    EXPECT_GT(d.Process(3, 5), 0);
    d.Close();
    ExpectGoodFile(out, "divide");
    auto cmds = Commands(out);
    auto gs = Records(cmds, 0x50);
    ASSERT_EQ(gs.size(), 2u);
    EXPECT_EQ(gs[0].body[14], 3);
    EXPECT_EQ(gs[1].body[14], 5);
    EXPECT_EQ(gs[0].body[2], 0);
    auto layout = Records(cmds, 0x54);
    EXPECT_EQ(layout[0].body[14], 3);
    EXPECT_EQ(layout[0].body[46], 5);

    /* Polyester level 2 on a white-then-colour job. */
    Builder p;
    // Record 0x2D starts with bytes 14 and 15 at 4 and 5, and the 0x53 word at 128 is 100, so the
    // rewrite's changes can be checked against known values.
    Bytes ds(32, 0);
    ds[14] = 4, ds[15] = 5;
    Bytes dots(136, 0);
    dots[131] = 100;
    // Kind 20 is 0x14, a job with both white and colour.
    p.Zeros(2432).Start(20, 2, 2).Platen().Record(0x2D, ds).Record(0x90, Bytes(8, 1)).HeadMove();
    p.GraphicsStart(0, 1).GraphicsEnd().GraphicsStart(1, 0).GraphicsEnd();
    p.Record(0x54, Bytes(64, 0)).Record(0x53, dots).End().Close();
    const std::string poly = TempPath("rw-poly");
    p.Save(poly);
    CPolyEXvp pe;
    ASSERT_EQ(pe.Open(poly.c_str(), out.c_str()), 0);
    EXPECT_GT(pe.Process(2), 0);
    pe.Close();
    ExpectGoodFile(out, "polyester");
    cmds = Commands(out);
    const auto ds2 = Records(cmds, 0x2D);
    ASSERT_EQ(ds2.size(), 1u);
    // At level 2 bytes 14 and 15 go from 4 and 5 to 6 and 9, and bytes 23 and 24 hold 600
    // big-endian.
    EXPECT_EQ(ds2[0].body[9], 3);
    EXPECT_EQ(ds2[0].body[14], 6);
    EXPECT_EQ(ds2[0].body[15], 9);
    EXPECT_EQ(ds2[0].body[23] << 8 | ds2[0].body[24], 600);
    // The 0x90 record is removed.
    EXPECT_TRUE(Records(cmds, 0x90).empty());
    gs = Records(cmds, 0x50);
    EXPECT_EQ(gs[0].body[14], 14);
    EXPECT_EQ(gs[1].body[14], 1);
    EXPECT_EQ(Records(cmds, 0x54)[0].body[46], 1);
    // The word at 128 goes from 100 (bytes 00 00 00 64) to 140.
    EXPECT_EQ(BE32(Records(cmds, 0x53)[0].body, 128), 140u);
    struct Bad {
        int level;
        int64_t rc;
    } bad[] = {{5, -410}, {-1, -410}};
    for (const Bad &b : bad) {
        CPolyEXvp x;
        ASSERT_EQ(x.Open(poly.c_str(), out.c_str()), 0);
        EXPECT_EQ(x.Process(b.level), b.rc);
    }
    const std::string colourOnly = Saved("colour-only", "rw-co.xvq5");
    CPolyEXvp co;
    ASSERT_EQ(co.Open(colourOnly.c_str(), out.c_str()), 0);
    // A colour-only job gives -401.
    EXPECT_EQ(co.Process(0), -401);

    /* Reversal level 0: the colour graphics first, the white one gets its pause. */
    const std::string pause = Saved("pause", "rw-pause.xvq5");
    CReversalXvp rv;
    ASSERT_EQ(rv.Open(pause.c_str(), out.c_str()), 0);
    EXPECT_GT(rv.Process(0), 0);
    rv.Close();
    ExpectGoodFile(out, "reversal");
    const auto before = Records(Commands(pause), 0x50);
    cmds = Commands(out);
    gs = Records(cmds, 0x50);
    ASSERT_EQ(gs.size(), 2u);
    // The colour graphics (byte 0 set) now comes first with its byte 12 cleared.
    EXPECT_NE(gs[0].body[0], 0);
    EXPECT_EQ(gs[0].body[12], 0);
    EXPECT_NE(gs[1].body[1], 0);
    // The white graphics takes byte 12 from the original second graphics, and byte 11 becomes 1
    // exactly when that value is not zero.
    EXPECT_EQ(gs[1].body[12], before[1].body[12]);
    EXPECT_EQ(gs[1].body[11], before[1].body[12] != 0);
    layout = Records(cmds, 0x54);
    EXPECT_NE(layout[0].body[0], 0);
    EXPECT_NE(layout[0].body[32 + 1], 0);
    CReversalXvp r4;
    ASSERT_EQ(r4.Open(pause.c_str(), out.c_str()), 0);
    // Level 4 is already out of range for the reversal.
    EXPECT_EQ(r4.Process(4), -410);
}
