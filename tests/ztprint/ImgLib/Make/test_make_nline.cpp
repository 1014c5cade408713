// The line maker: how a band is split between the caller and the workers,
// the choke delay and its flush, blank lines and line numbers, the DBL form
// and white-only grey. Run under ThreadSanitizer too (make_nline.tsan).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "PageJob.h"
#include "XVAutoSetting.h"
#include "XVLineOrdering.h"
#include "XVMakeNLine.h"

namespace {

/* Records as the page driver hands them on: auto setting done and the
 * layer search's white levels filled in. */
Records MakerRecords(const std::function<void(_ZTQ510_OPTION &)> &edit = nullptr)
{
    Records r = MakeRecords(edit);
    // EXPECT rather than ASSERT, so a nonzero auto-setting result is reported but the records are
    // still returned.
    EXPECT_EQ(XVAutoSetting(&r.oi, &r.pi), 0);
    r.oi.bAutoSetting = 0;
    r.oi.iWhiteCapacity = 400;
    r.oi.iWhitePassTotal = 1;
    r.oi.iWhiteCeiling = 65280;
    return r;
}

// rc starts at 1, so the destructor closes the handle only when the open returned 0. Lines get
// five planes with white and four without.
struct Maker {
    _MAKE_NLINE_PARAM *h;
    int32_t rc = 1;
    int32_t width;
    int32_t planes;
    LAYER_INFO layer;

    Maker(const Records &r, int32_t w) : width(w), planes(r.oi.bWhite ? 5 : 4)
    {
        // The first field is 1 unless iInk is 1. The second is W's plane index 4 when white is on,
        // otherwise -1.
        layer = LAYER_INFO{uint8_t(r.pi.iInk != 1), r.oi.bWhite ? 4 : -1, -1, 0, 1, 0};
        h = OpenXVMakeNLineParam(r.oi, r.pi, w, w, 0, BytesPerLine(r), 1, &layer, &rc);
    }
    ~Maker()
    {
        if (rc == 0) {
            EXPECT_EQ(CloseXVMakeNLineParam(h), 0);
        }
    }
    int32_t BytesPerLine(const Records &r) const
    {
        // Eight dots per byte, rounded up. The count doubles for BinarizationType 3 to 5 and
        // doubles again when iResolutionH is 3. For example, 40 dots with type 4 and resolution 3
        // gives 5, then 10, then 20 bytes.
        int32_t b = (width + 7) / 8;
        if (r.oi.BinarizationType >= 3 && r.oi.BinarizationType <= 5)
            b *= 2;
        return r.oi.iResolutionH == 3 ? 2 * b : b;
    }
    _LINE_ORDERING_DATA *Lines(int32_t n) { return XVAlloc_N_LineOrderingData(n, width, planes, 1); }
};

/* A picture with a different colour on every line and across it. */
std::vector<uint8_t> Gradient(int32_t w, int32_t h)
{
    // Three bytes per pixel, row-major. The first byte follows x, the second follows y, and the
    // third is (x + 3y) mod 256, so no two lines are alike.
    std::vector<uint8_t> v(size_t(w) * h * 3);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t *p = &v[(size_t(y) * w + x) * 3];
            p[0] = uint8_t(x * 255 / w);
            p[1] = uint8_t(y * 255 / h);
            p[2] = uint8_t((x + 3 * y) & 255);
        }
    return v;
}

bool SamePlanes(const _LINE_ORDERING_DATA &a, const _LINE_ORDERING_DATA &b)
{
    // Only plane count, size, the blank flag and the 16-bit samples are compared; bInvalid and any
    // byte data are ignored.
    if (a.iColorNum != b.iColorNum || a.iDataSize != b.iDataSize || a.bNULL != b.bNULL)
        return false;
    for (int32_t c = 0; c < a.iColorNum; ++c)
        if (std::memcmp(a.pp16bitData[c], b.pp16bitData[c], sizeof(uint16_t) * size_t(a.iDataSize)) != 0)
            return false;
    return true;
}

TEST(MakeNLine, ColourPartsOfABand)
{
    struct Case {
        int32_t lines;
        int32_t first[3], count[3]; /* parts 0 (caller), 1 (second worker), 2 (first worker) */
    } cases[] = {
        {1, {0, 0, 0}, {0, 0, 1}},
        {2, {0, 0, 1}, {0, 1, 1}},
        {3, {0, 1, 2}, {1, 1, 1}},
        {7, {0, 2, 4}, {2, 2, 3}},
        {0, {0, 0, 0}, {0, 0, 0}},
    };
    for (auto &c : cases)
        for (int32_t part = 0; part < 3; ++part) {
            int32_t first = -1, count = -1;
            XVMakeColourPart(c.lines, part, &first, &count);
            if (c.count[part]) {
                EXPECT_EQ(first, c.first[part]) << c.lines << " lines, part " << part;
            }
            EXPECT_EQ(count, c.count[part]) << c.lines << " lines, part " << part;
        }
}

/* Bands of 1, 2, 3 and 7 lines convert every line once, exactly as a line
 * converted alone. */
TEST(MakeNLine, BandSplitsConvertEveryLine)
{
    const int32_t w = 40, h = 13;
    auto px = Gradient(w, h);
    Records r = MakerRecords();
    Maker one(r, w), banded(r, w);
    ASSERT_EQ(one.rc, 0);
    ASSERT_EQ(banded.rc, 0);
    _LINE_ORDERING_DATA *alone = one.Lines(h);
    _LINE_ORDERING_DATA *bands = banded.Lines(h);
    // Each run starts from a fresh copy, since the conversion can write into the pixel buffer, as
    // the white-only test shows.
    auto copy = px;
    for (int32_t y = 0; y < h; ++y)
        ASSERT_EQ(XVMake_N_BlockData_CMYK(one.h, copy.data() + size_t(y) * w * 3, nullptr, y, 1, &alone[y], 0), 0);
    copy = px;
    int32_t y = 0;
    // 1 + 2 + 3 + 7 = 13 = h, so the bands cover each line exactly once, and every size from the
    // split table is exercised.
    for (int32_t n : {1, 2, 3, 7}) {
        ASSERT_EQ(XVMake_N_BlockData_CMYK(banded.h, copy.data() + size_t(y) * w * 3, nullptr, y, n, &bands[y], 0), 0);
        y += n;
    }
    for (int32_t i = 0; i < h; ++i)
        EXPECT_TRUE(SamePlanes(alone[i], bands[i])) << "line " << i;
    XVFree_N_LineOrderingData(alone, h);
    XVFree_N_LineOrderingData(bands, h);
}

/* Lines whose K plane holds their number (no white, so nothing is choked). */
void Numbered(_LINE_ORDERING_DATA *lines, int32_t n, int32_t from)
{
    // Line i gets the value from + i + 1 in every K sample, so output line order can be read back
    // from sample 0.
    for (int32_t i = 0; i < n; ++i) {
        lines[i].bNULL = 0;
        for (int32_t x = 0; x < lines[i].iDataSize; ++x)
            lines[i].pp16bitData[0][x] = uint16_t(from + i + 1);
    }
}

TEST(MakeNLine, ChokeDelayAndFlush)
{
    struct Case {
        const char *name;
        bool white;
        int32_t chokeY, nonBleed2;
        int32_t delay;
    } cases[] = {
        {"choke 2", true, 2, 0, 2},
        {"non-bleed 3 wins", true, 1, 3, 3},
        {"no white, no delay", false, 2, 0, 0},
        {"white without radius", true, 0, 0, 0},
    };
    for (auto &c : cases) {
        const bool white = c.white;
        // byInk 0 turns white off. The lambda captures the case's flag by value.
        Records r = MakerRecords([white](_ZTQ510_OPTION &o) {
            if (!white)
                o.byInk = 0;
        });
        r.oi.iChokeY = c.chokeY;
        r.oi.iNonBleedLevel2 = c.nonBleed2;
        Maker m(r, 16);
        ASSERT_EQ(m.rc, 0) << c.name;
        // The window holds the cut line plus `delay` lines on each side; a delay of 2 gives 5
        // lines.
        EXPECT_EQ(XVMakeWindowLines(m.h), 2 * c.delay + 1) << c.name;
        const int32_t n = 6;
        _LINE_ORDERING_DATA *in = m.Lines(n), *out = m.Lines(n);
        Numbered(in, n, 0);
        ASSERT_EQ(XVMake_N_BlockData_Cut(m.h, in, out, n), 0) << c.name;
        for (int32_t i = 0; i < n; ++i) {
            // The first `delay` output lines are invalid and blank. After that, output line i
            // carries input line i − delay, so it holds the value i − delay + 1.
            if (i < c.delay) {
                EXPECT_TRUE(out[i].bInvalid && out[i].bNULL) << c.name << " line " << i;
            } else {
                EXPECT_FALSE(out[i].bInvalid) << c.name << " line " << i;
                EXPECT_EQ(out[i].pp16bitData[0][0], i - c.delay + 1) << c.name << " line " << i;
            }
        }
        // done starts at -1 so the test shows the flag call writes it. The flush loop is capped at
        // 10 so a flag that never sets cannot hang the test.
        int8_t done = -1;
        ASSERT_EQ(SetMakeRestDataFlag(m.h, &done), 0);
        int32_t flushed = 0;
        while (!done && flushed < 10) {
            ASSERT_EQ(MakeRestLine(m.h, &done), 0);
            ++flushed;
        }
        EXPECT_EQ(flushed, c.delay) << c.name;
        // Once the delayed lines are flushed, a further call reports that nothing is left.
        EXPECT_EQ(MakeRestLine(m.h, &done), XV_ERR_MAKE_REST_NONE) << c.name;
        XVFree_N_LineOrderingData(in, n);
        XVFree_N_LineOrderingData(out, n);
    }
}

/* A page of fewer lines than the delay flushes only its own lines. */
TEST(MakeNLine, ShortPageFlushesItsOwnLines)
{
    Records r = MakerRecords();
    // A delay of 4 with a one-line page: the flag stays 0 after SetMakeRestDataFlag, and a single
    // flush both produces the line and sets done.
    r.oi.iChokeY = 4;
    Maker m(r, 16);
    ASSERT_EQ(m.rc, 0);
    _LINE_ORDERING_DATA *in = m.Lines(1), *out = m.Lines(1);
    Numbered(in, 1, 0);
    ASSERT_EQ(XVMake_N_BlockData_Cut(m.h, in, out, 1), 0);
    int8_t done = 0;
    ASSERT_EQ(SetMakeRestDataFlag(m.h, &done), 0);
    ASSERT_EQ(done, 0);
    ASSERT_EQ(MakeRestLine(m.h, &done), 0);
    EXPECT_EQ(done, 1);
    ASSERT_EQ(MakeRestLine_Bin(m.h, 0), 0);
    _LINE_ORDERING_DATA *line = XVGetNLineData(m.h);
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->bNULL);
    EXPECT_EQ(XVMakeLineNumber(m.h), 1);
    XVFree_N_LineOrderingData(in, 1);
    XVFree_N_LineOrderingData(out, 1);
}

/* Blank lines do not count; printed lines count once, twice in the DBL form;
 * the halftoned planes of one band run on three threads. */
TEST(MakeNLine, HalftoningCountsPrintedLines)
{
    const int32_t w = 48, n = 7;
    for (bool dbl : {false, true}) {
        Records r = MakerRecords();
        r.oi.iChokeY = 0;
        Maker m(r, w);
        ASSERT_EQ(m.rc, 0);
        _LINE_ORDERING_DATA *colour = m.Lines(n), *choked = m.Lines(n);
        const int32_t outLines = dbl ? 2 * n : n;
        // Output lines are sized in bytes per line with five planes; the DBL form writes two
        // output lines per input line.
        _LINE_ORDERING_DATA *out = XVAlloc_N_LineOrderingData(outLines, m.BytesPerLine(r), 5, 0);
        auto bin = dbl ? XVMake_N_BlockData_Bin_DBL : XVMake_N_BlockData_Bin;

        // A band with no pixels gives only blank lines, and the line number stays 0.
        ASSERT_EQ(XVMake_N_BlockData_CMYK(m.h, nullptr, nullptr, 0, n, colour, 0), 0);
        ASSERT_EQ(XVMake_N_BlockData_Cut(m.h, colour, choked, n), 0);
        ASSERT_EQ(bin(m.h, choked, out, n), 0);
        for (int32_t i = 0; i < outLines; ++i)
            EXPECT_TRUE(out[i].bNULL) << i;
        EXPECT_EQ(XVMakeLineNumber(m.h), 0);

        auto px = Gradient(w, n);
        // This band starts at line n. Every output line is then printed, and the line number
        // reaches n, or 2n in the DBL form.
        ASSERT_EQ(XVMake_N_BlockData_CMYK(m.h, px.data(), nullptr, n, n, colour, 0), 0);
        ASSERT_EQ(XVMake_N_BlockData_Cut(m.h, colour, choked, n), 0);
        ASSERT_EQ(bin(m.h, choked, out, n), 0);
        int64_t dots = 0;
        for (int32_t i = 0; i < outLines; ++i) {
            EXPECT_FALSE(out[i].bNULL) << i;
            for (int32_t p = 0; p < 5; ++p)
                for (int32_t b = 0; b < out[i].iDataSize; ++b)
                    dots += __builtin_popcount(out[i].ppByteData[p][b]);
        }
        EXPECT_GT(dots, 0);
        EXPECT_EQ(XVMakeLineNumber(m.h), outLines);
        XVFree_N_LineOrderingData(colour, n);
        XVFree_N_LineOrderingData(choked, n);
        XVFree_N_LineOrderingData(out, outLines);
    }
}

/* White only prints grey: the band's pixels are turned grey in place. */
TEST(MakeNLine, WhiteOnlyTurnsPixelsGrey)
{
    Records r = MakerRecords([](_ZTQ510_OPTION &o) { o.byInk = 1; });
    ASSERT_EQ(r.oi.iColorLayout, 3);
    Maker m(r, 8);
    ASSERT_EQ(m.rc, 0);
    auto px = Gradient(8, 3);
    auto want = px;
    for (size_t i = 0; i < want.size(); i += 3) {
        // Grey is (3R + 6G + B) / 10 in integer arithmetic; for example, (255, 0, 0) becomes 76.
        const uint8_t g = uint8_t((3u * want[i] + 6u * want[i + 1] + want[i + 2]) / 10u);
        want[i] = want[i + 1] = want[i + 2] = g;
    }
    _LINE_ORDERING_DATA *colour = m.Lines(3);
    ASSERT_EQ(XVMake_N_BlockData_CMYK(m.h, px.data(), nullptr, 0, 3, colour, 0), 0);
    EXPECT_EQ(px, want);
    XVFree_N_LineOrderingData(colour, 3);
}

TEST(MakeNLine, NullHandlesAndBadShapes)
{
    // Address −1 is what OpenXVMakeNLineParam returns when it refuses a band (checked below). Each
    // entry point rejects it exactly like nullptr.
    auto *none = reinterpret_cast<_MAKE_NLINE_PARAM *>(intptr_t(-1));
    for (auto *h : {static_cast<_MAKE_NLINE_PARAM *>(nullptr), none}) {
        int8_t done;
        EXPECT_EQ(CloseXVMakeNLineParam(h), XV_ERR_MAKE_CLOSE_NULL);
        // Reset accepts both bad handles and returns 0, unlike every other call here.
        EXPECT_EQ(XVResetMakeNLineParam(h), 0);
        EXPECT_EQ(XVMake_N_BlockData_CMYK(h, nullptr, nullptr, 0, 1, nullptr, 0), XV_ERR_MAKE_NULL);
        EXPECT_EQ(XVMake_N_BlockData_Cut(h, nullptr, nullptr, 1), XV_ERR_MAKE_NULL);
        EXPECT_EQ(XVMake_N_BlockData_Bin(h, nullptr, nullptr, 1), XV_ERR_MAKE_NULL);
        EXPECT_EQ(XVMake_N_LineData(h, nullptr, nullptr, &done, 0, 0), XV_ERR_MAKE_NULL);
        EXPECT_EQ(XVMake_N_LineData_CMYKInput(h, nullptr, 0, 0, &done), XV_ERR_MAKE_CMYK_NULL);
        EXPECT_EQ(SetMakeRestDataFlag(h, &done), XV_ERR_MAKE_REST_NULL);
        EXPECT_EQ(MakeRestLine(h, &done), XV_ERR_MAKE_REST_LINE_NULL);
        EXPECT_EQ(MakeRestLine_Bin(h, 0), XV_ERR_MAKE_REST_LINE_NULL);
        EXPECT_EQ(XVGetNLineData(h), nullptr);
    }
    Records r = MakerRecords();
    int32_t rc = 0;
    LAYER_INFO layer{1, 4, -1, 0, 1, 0};
    EXPECT_EQ(OpenXVMakeNLineParam(r.oi, r.pi, 0, 0, 0, 8, 1, &layer, &rc), none);
    EXPECT_EQ(rc, XV_ERR_MAKE_BAND);
    /* A band whose lines are narrower than the page is refused, not overrun. */
    Maker m(r, 32);
    ASSERT_EQ(m.rc, 0);
    // These lines are 16 samples wide for a maker opened at 32, so the call must fail with
    // XV_ERR_MAKE_BAND.
    _LINE_ORDERING_DATA *narrow = XVAlloc_N_LineOrderingData(2, 16, 5, 1);
    std::vector<uint8_t> px(32 * 2 * 3, 128);
    EXPECT_EQ(XVMake_N_BlockData_CMYK(m.h, px.data(), nullptr, 0, 2, narrow, 0), XV_ERR_MAKE_BAND);
    XVFree_N_LineOrderingData(narrow, 2);
}

/* The one-line form: a line is ready once the window is past its delay;
 * blank input counts as a line. */
TEST(MakeNLine, OneLineForm)
{
    Records r = MakerRecords();
    r.oi.iChokeY = 1;
    Maker m(r, 16);
    ASSERT_EQ(m.rc, 0);
    auto px = Gradient(16, 3);
    int8_t ready = -1;
    ASSERT_EQ(XVMake_N_LineData(m.h, px.data(), nullptr, &ready, 0, 0), 0);
    EXPECT_EQ(ready, 0);
    // Offset 48 is 16 pixels × 3 bytes, the start of the second row. With a delay of 1, the first
    // line becomes ready only once this second line is in.
    ASSERT_EQ(XVMake_N_LineData(m.h, px.data() + 48, nullptr, &ready, 1, 0), 0);
    EXPECT_EQ(ready, 1);
    EXPECT_FALSE(XVGetNLineData(m.h)->bNULL);
    // Null pixels still push the window, so a third line is ready and two lines have come out.
    ASSERT_EQ(XVMake_N_LineData(m.h, nullptr, nullptr, &ready, 2, 0), 0);
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(XVMakeLineNumber(m.h), 2);
}

} // namespace

