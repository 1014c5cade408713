/*
 * Tests the colour-match stage and the RGB8-to-CMYK16 converter together: error codes on open,
 * clamping of white levels, the white chain of calibration, floor and ceiling, the mask and ink
 * limit, a full conversion against a lookup followed by the chain, threads, and CMYK input. Jobs
 * start from WhiteJob or ColourJob, which point at a straight calibration written per process and
 * at driver tables. Match and Convert close their handles only when the open returned 0, and Lines
 * owns the line buffers. Each conversion is preceded by XVSetRGBData_ForTransColor on the same RGB
 * line, with the same value as the conversion's last argument.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "XVCalibration.h"
#include "XVColorMatch.h"
#include "XVDataFile.h"
#include "XVLineOrdering.h"
#include "XVLut.h"
#include "XVRGB8toCMYK16.h"

namespace {

std::string Driver(const char *name)
{
    char path[1024];
    // The path comes back through a 1024-byte buffer; a failed lookup shows as a test failure.
    EXPECT_EQ(XVGetDriverFilePath(path, sizeof path, name), 0);
    return path;
}

// A calibration whose curves are straight: the 12-bit amount j becomes 16 j.
std::string LinearCal(const char *name, bool white)
{
    // Same 116-byte header layout as the LUT files: kind at byte 32 (10 for white, 6 for colour)
    // and bits 16 at byte 36. The curves follow: 256 little-endian entries each, entry k being 256
    // k, so entry 255 is 65280.
    std::vector<uint8_t> b(116, 0);
    std::memcpy(b.data(), "Xevron Calibration File", 24);
    b[32] = white ? 10 : 6;
    b[36] = 16;
    // A white calibration holds nine curves and a colour one four.
    for (int c = 0; c < (white ? 9 : 4); ++c)
        for (int k = 0; k < 256; ++k) {
            const uint16_t v = static_cast<uint16_t>(k * 256);
            b.push_back(static_cast<uint8_t>(v));
            b.push_back(static_cast<uint8_t>(v >> 8));
        }
    // Each test runs in its own process, several at once: one file each.
    const std::string path =
        std::string(ZT_TEST_BINARY_DIR) + "/" + name + "_" + std::to_string(getpid()) + ".xvc";
    FILE *f = std::fopen(path.c_str(), "wb");
    EXPECT_TRUE(f);
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
    return path;
}

// Zeroes every field and then sets the ink and platen size; the colour-only tests pass ink 0.
PRINT_INFO Print(int ink = 2)
{
    PRINT_INFO pi;
    std::memset(&pi, 0, sizeof pi);
    pi.iInk = ink;
    pi.iPlatenWidth = 8400;
    pi.iPlatenHeight = 9924;
    return pi;
}

// A white job in layout 2 on the linear calibration, pure CMYK (no floor in
// the white table), no white volume, 100 % white scale.
OUTPUT_INFO WhiteJob()
{
    // The memset leaves every field not set here at 0, among them iWhitePassTotal, so white volume
    // is off, and contrast, saturation and brightness.
    OUTPUT_INFO oi;
    std::memset(&oi, 0, sizeof oi);
    oi.bWhite = 1;
    oi.iColorLayout = 2;
    oi.iMaskValue = 20;
    oi.iWhiteCeiling = 65280;
    oi.iWhiteFloor = 3000;
    oi.iWhiteness = 10;
    oi.iWhiteCapacity = 10;
    oi.iTolerance = 10;
    oi.bPureCMYK = 1;
    oi.iInkLimit = 400;
    oi.fInkLimitFactor = 1.0f;
    // Each call rewrites the same per-process file with the same bytes.
    std::snprintf(oi.cCalFilePath, sizeof oi.cCalFilePath, "%s", LinearCal("linear_w", true).c_str());
    std::snprintf(oi.cProfileFilePath, sizeof oi.cProfileFilePath, "%s", Driver("ZTQ510R_WCMYK.xvl").c_str());
    std::snprintf(oi.cImproveFilePath, sizeof oi.cImproveFilePath, "%s", Driver("ZTQ510R.xvia").c_str());
    return oi;
}

OUTPUT_INFO ColourJob()
{
    // Keeps the WhiteJob limits and improve file, and swaps in layout 0, the four-curve
    // calibration and the colour table.
    OUTPUT_INFO oi = WhiteJob();
    oi.bWhite = 0;
    oi.iColorLayout = 0;
    std::snprintf(oi.cCalFilePath, sizeof oi.cCalFilePath, "%s", LinearCal("linear_c", false).c_str());
    std::snprintf(oi.cProfileFilePath, sizeof oi.cProfileFilePath, "%s", Driver("ZTQ510R_CO.xvl").c_str());
    return oi;
}

// err starts at 1 and the destructor closes only after a successful open, so a failed open, which
// returns handle -1, is never closed.
struct Match {
    int32_t err = 1;
    _COLOR_MATCH_PARAM *h;
    Match(const OUTPUT_INFO &oi, int width, const PRINT_INFO &pi = Print())
        : h(OpenXVColorMatchParam(oi, pi, width, 0, &err, 0, nullptr))
    {
    }
    ~Match()
    {
        if (err == 0) {
            EXPECT_EQ(CloseXVColorMatchParam(h), 0);
        }
    }
};

struct Convert {
    int32_t err = 1;
    _RGB8TOCMYK16_PARAM *h;
    Convert(const OUTPUT_INFO &oi, const PRINT_INFO &pi = Print()) : h(OpenXV_RGB8toCMYK16Param(oi, pi, &err)) {}
    ~Convert()
    {
        if (err == 0) {
            EXPECT_EQ(CloseXV_RGB8toCMYK16Param(h), 0);
        }
    }
};

struct Lines {
    _LINE_ORDERING_DATA *l;
    int n;
    // count lines, each with colours planes of width 16-bit samples; P gives one plane of one
    // line.
    Lines(int count, int width, int colours) : l(XVAlloc_N_LineOrderingData(count, width, colours, 1)), n(count) {}
    ~Lines() { XVFree_N_LineOrderingData(l, n); }
    uint16_t *P(int plane, int line = 0) { return l[line].pp16bitData[plane]; }
};

} // namespace

TEST(ColourConversion, OpenCodesAndNothingLeaks)
{
    struct Case {
        const char *what;
        void (*change)(OUTPUT_INFO &);
        int32_t code;
    } cases[] = {
        {"missing calibration", [](OUTPUT_INFO &o) { std::strcpy(o.cCalFilePath, "/nonexistent.xvc"); }, -102},
        {"colour calibration for white", [](OUTPUT_INFO &o) { std::strcpy(o.cCalFilePath, LinearCal("c_for_w", false).c_str()); }, -103},
        {"ink limit past 400", [](OUTPUT_INFO &o) { o.iInkLimit = 401; }, -124},
        {"ink factor 0", [](OUTPUT_INFO &o) { o.fInkLimitFactor = 0; }, -124},
        {"white volume index 0", [](OUTPUT_INFO &o) { o.iWhitePassTotal = 2; o.iHighlight = 0; }, -553},
    };
    // Each case changes a single field of WhiteJob; the open must report the listed code and hand
    // back -1.
    for (const Case &c : cases) {
        OUTPUT_INFO oi = WhiteJob();
        c.change(oi);
        Match m(oi, 8);
        EXPECT_EQ(m.err, c.code) << c.what;
        EXPECT_EQ(reinterpret_cast<intptr_t>(m.h), -1) << c.what;
    }
    OUTPUT_INFO noLut = WhiteJob();
    std::strcpy(noLut.cProfileFilePath, "/nonexistent.xvl");
    Convert cv(noLut);
    EXPECT_EQ(cv.err, -701);
    OUTPUT_INFO noImprove = WhiteJob();
    // Contrast is set and the improve path points at no file; the open fails with -501.
    noImprove.iContrast = 10;
    std::strcpy(noImprove.cImproveFilePath, "/nonexistent.xvia");
    Convert ci(noImprove);
    EXPECT_EQ(ci.err, -501);

    // Each entry point reports its own code for a null or invalid handle.
    EXPECT_EQ(CloseXVColorMatchParam(XV_INVALID_COLOR_MATCH), -61);
    EXPECT_EQ(CloseXV_RGB8toCMYK16Param(nullptr), -901);
    EXPECT_EQ(XVSetRGBData_ForTransColor(nullptr, nullptr, 0), -69);
    EXPECT_EQ(XVColorMatch_CMYKInput(nullptr, nullptr, 0, nullptr, 0), -66);
    EXPECT_EQ(XVColorMatch_Only_Cal_InKLimit(nullptr, nullptr, nullptr, 0, nullptr, 0, 0, 0), -65);
    EXPECT_EQ(XV_RGB8toCMYK16(nullptr, nullptr, nullptr, 0, nullptr, 0, 0, 0, nullptr, 0), -902);
}

TEST(ColourConversion, ColourOnlyOpensNoWhiteStages)
{
    // A colour job on ink 0 opens neither the transparent-colour nor the white-volume stage, yet
    // XVSetRGBData_ForTransColor still returns 0, even with no RGB data.
    Match m(ColourJob(), 8, Print(0));
    ASSERT_EQ(m.err, 0);
    EXPECT_FALSE(XVColorMatchHasTransColor(m.h));
    EXPECT_FALSE(XVColorMatchHasWhiteVolume(m.h));
    EXPECT_EQ(XVSetRGBData_ForTransColor(m.h, nullptr, 1), 0);

    OUTPUT_INFO w = WhiteJob();
    w.iWhitePassTotal = 2;
    w.iHighlight = 5;
    Match mw(w, 8);
    ASSERT_EQ(mw.err, 0);
    EXPECT_TRUE(XVColorMatchHasTransColor(mw.h));
    EXPECT_TRUE(XVColorMatchHasWhiteVolume(mw.h));
}

TEST(ColourConversion, WhiteLevelsSaturateAndScale)
{
    OUTPUT_INFO oi = WhiteJob();
    oi.bWhiteScale = 1;
    oi.fWhiteFactor = 1.5f;
    oi.iWhiteCeiling = 60000; // 90000 in 16 bits would wrap to 24464
    oi.iWhiteFloor = 2000;
    oi.iWhiteness = 7;
    oi.iWhiteCapacity = 14;
    Match m(oi, 4);
    ASSERT_EQ(m.err, 0);
    // The ceiling 60000 x 1.5 = 90000 clamps to 65535, and the floor 2000 x 1.5 gives 3000.
    EXPECT_EQ(XVColorMatchWhiteCeiling(m.h), 65535);
    EXPECT_EQ(XVColorMatchWhiteFloor(m.h), 3000);
    // Whiteness over capacity, 7 / 14 = 0.5, times the white factor 1.5.
    EXPECT_DOUBLE_EQ(XVColorMatchWhiteScale(m.h), 0.5 * 1.5f);
    oi.iWhiteCapacity = 0; // no division by zero: unscaled
    Match z(oi, 4);
    ASSERT_EQ(z.err, 0);
    EXPECT_DOUBLE_EQ(XVColorMatchWhiteScale(z.h), 1.5f);
}

TEST(ColourConversion, WhiteChainFloorCeilingAndPureWhite)
{
    // Planes as the lookup leaves them (12-bit), then the chain: linear
    // calibration (x 16; the white table normalised by 65280 / 65024),
    // scale 1, ceiling 50000, floor 3000.
    struct Case {
        int layout;
        uint8_t r, g, b;
        // White value as the lookup leaves it (12-bit), before calibration.
        uint16_t w12;
        uint16_t expect;
    } cases[] = {
        {2, 255, 255, 255, 4080, 0},     // pure white: no white even with a floor
        {2, 10, 20, 30, 0, 0},           // no white stays none
        {2, 10, 20, 30, 100, 3000},      // 1600 lifted to the floor
        {1, 10, 20, 30, 100, 1606},      // layout 1 has no floor
        {2, 10, 20, 30, 4000, 50000},    // 64000 held at the ceiling
        {2, 254, 254, 254, 2000, 32125}, // white ink without colour
    };
    for (const Case &c : cases) {
        OUTPUT_INFO oi = WhiteJob();
        oi.iColorLayout = c.layout;
        oi.iWhiteCeiling = 50000;
        Match m(oi, 1);
        ASSERT_EQ(m.err, 0);
        Lines l(1, 1, 5);
        l.P(4)[0] = c.w12;
        // Cyan 100 goes through calibration alone to 1600 in every case, so only the white plane
        // sees floor and ceiling.
        l.P(2)[0] = 100;
        const uint8_t rgb[3] = {c.r, c.g, c.b};
        ASSERT_EQ(XVSetRGBData_ForTransColor(m.h, rgb, 1), 0);
        // The last argument matches the third argument of XVSetRGBData_ForTransColor above.
        ASSERT_EQ(XVColorMatch_OnlyTR_Cal_InKLimit(m.h, rgb, nullptr, 1, l.l, 0, 0, 0, 1), 0);
        EXPECT_EQ(l.P(4)[0], c.expect) << c.layout << " " << int(c.r) << " " << c.w12;
        EXPECT_EQ(l.P(2)[0], 1600);
    }
}

TEST(ColourConversion, PureWhiteLosesTheCalibrationFloor)
{
    // Without pure CMYK the white table lifts every entry to the floor, 0
    // included; layout 2 still leaves no white under pure white.
    OUTPUT_INFO oi = WhiteJob();
    oi.bPureCMYK = 0;
    Match m(oi, 2);
    ASSERT_EQ(m.err, 0);
    Lines l(1, 2, 5);
    l.P(4)[0] = 4080;
    const uint8_t rgb[6] = {255, 255, 255, 200, 200, 200};
    XVSetRGBData_ForTransColor(m.h, rgb, 2);
    ASSERT_EQ(XVColorMatch_OnlyTR_Cal_InKLimit(m.h, rgb, nullptr, 2, l.l, 0, 0, 0, 2), 0);
    EXPECT_EQ(l.P(4)[0], 0);
    // 3000 x 65280 / 65024 = 3011.8, truncated to 3011.
    EXPECT_EQ(l.P(4)[1], 3000 * 65280 / 65024); // W 0 calibrated to the (normalised) floor
}

TEST(ColourConversion, MaskAndInkLimitAndCmykFlag)
{
    OUTPUT_INFO oi = WhiteJob();
    oi.iInkLimit = 100;
    Match m(oi, 2);
    Convert cv(oi);
    ASSERT_EQ(m.err, 0);
    ASSERT_EQ(cv.err, 0);
    // Blue (0, 0, 255) thresholds to full cyan and magenta: 65280 each.
    const uint8_t rgb[6] = {0, 0, 255, 0, 0, 255};
    // Mask 255 keeps pixel 0 and mask 0 clears pixel 1.
    const uint8_t mask[2] = {255, 0};
    Lines l(1, 2, 5);
    XVSetRGBData_ForTransColor(m.h, rgb, 0);
    // The eighth argument is the cmyk flag set to 1; the mask is null.
    ASSERT_EQ(XV_RGB8toCMYK16(cv.h, rgb, nullptr, 2, l.l, 0, 0, 1, m.h, 0), 0);
    EXPECT_EQ(l.P(2)[0], 65280); // the cmyk flag skips the ink limit
    EXPECT_EQ(l.P(3)[0], 65280);
    EXPECT_EQ(l.P(4)[0], 65280);
    ASSERT_EQ(XV_RGB8toCMYK16(cv.h, rgb, mask, 2, l.l, 0, 0, 0, m.h, 0), 0);
    EXPECT_LE(l.P(0)[0] + l.P(1)[0] + l.P(2)[0] + l.P(3)[0], 65280); // 100 % ink limit
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(l.P(c)[1], 0) << c; // mask 0 removes everything
}

TEST(ColourConversion, ConversionMatchesLookupThenChain)
{
    // No contrast, saturation or brightness: the table as read from the file.
    OUTPUT_INFO oi = WhiteJob();
    Match m(oi, 64);
    Convert cv(oi);
    ASSERT_EQ(cv.err, 0);
    std::vector<uint8_t> rgb(64 * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<uint8_t>(i * 37);
    // Lines are 70 wide for 64 pixels, so the comparison below also covers the six samples past
    // the pixels.
    Lines a(1, 70, 5), b(1, 70, 5);
    XVSetRGBData_ForTransColor(m.h, rgb.data(), 0);
    ASSERT_EQ(XV_RGB8toCMYK16(cv.h, rgb.data(), nullptr, 64, a.l, 0, 0, 0, m.h, 0), 0);
    int err = 0;
    XV_LUT_HANDLE lut = OpenXVLutParam_OutCMYKW(oi.cProfileFilePath, 1, 0, &err);
    ASSERT_EQ(err, 0);
    // The lookup writes straight into b's planes, and the chain below then runs on them in place.
    XVLutRGB8toCMYKW16(lut, rgb.data(), b.l[0].pp16bitData, 64, 0);
    CloseXVLutParam(lut);
    ASSERT_EQ(XVColorMatch_OnlyTR_Cal_InKLimit(m.h, rgb.data(), nullptr, 64, b.l, 0, 0, 0, 0), 0);
    for (int c = 0; c < 5; ++c)
        for (int i = 0; i < 70; ++i)
            ASSERT_EQ(a.P(c)[i], b.P(c)[i]) << c << " " << i;

    // The adjustments change the table.
    oi.iContrast = 20;
    oi.iSaturation = 10;
    oi.iBrightness = 30;
    Convert adj(oi);
    ASSERT_EQ(adj.err, 0);
    Lines d(1, 70, 5);
    ASSERT_EQ(XV_RGB8toCMYK16(adj.h, rgb.data(), nullptr, 64, d.l, 0, 0, 0, m.h, 0), 0);
    bool differs = false;
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 64; ++i)
            differs = differs || d.P(c)[i] != a.P(c)[i];
    EXPECT_TRUE(differs);

    // A line shorter than the pixels asked for is refused, not overrun.
    Lines small(1, 10, 5);
    EXPECT_EQ(XV_RGB8toCMYK16(cv.h, rgb.data(), nullptr, 64, small.l, 0, 0, 0, m.h, 0), -62);
    // The same code comes back when the last argument is 3.
    EXPECT_EQ(XV_RGB8toCMYK16(cv.h, rgb.data(), nullptr, 64, a.l, 0, 0, 0, m.h, 3), -62);
}

TEST(ColourConversion, ThreeThreadsGiveTheSerialResult)
{
    OUTPUT_INFO oi = WhiteJob();
    oi.iWhitePassTotal = 2;
    oi.iHighlight = 7;
    oi.bTransColor = 1;
    oi.colorTrans = 0x00808080;
    oi.iTolerance = 40;
    const int width = 300, lines = 30;
    Match m(oi, width);
    Convert cv(oi);
    ASSERT_EQ(m.err, 0);
    std::vector<uint8_t> page(static_cast<size_t>(width) * 3 * lines);
    for (size_t i = 0; i < page.size(); ++i)
        page[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    Lines par(lines, width, 5), ser(lines, width, 5);
    std::vector<std::thread> th;
    for (int t = 0; t < 3; ++t)
        th.emplace_back([&, t] {
            for (int y = t * 10; y < t * 10 + 10; ++y) {
                const uint8_t *rgb = &page[static_cast<size_t>(y) * width * 3];
                XVSetRGBData_ForTransColor(m.h, rgb, t);
                EXPECT_EQ(XV_RGB8toCMYK16(cv.h, rgb, nullptr, width, &par.l[y], 0, y, 0, m.h, t), 0);
            }
        });
    for (auto &t : th)
        t.join();
    // A fresh match handle, so nothing left from the threaded run feeds the serial one.
    Match m2(oi, width);
    for (int y = 0; y < lines; ++y) {
        const uint8_t *rgb = &page[static_cast<size_t>(y) * width * 3];
        XVSetRGBData_ForTransColor(m2.h, rgb, 0);
        ASSERT_EQ(XV_RGB8toCMYK16(cv.h, rgb, nullptr, width, &ser.l[y], 0, y, 0, m2.h, 0), 0);
        for (int c = 0; c < 5; ++c)
            ASSERT_EQ(std::memcmp(par.P(c, y), ser.P(c, y), width * 2), 0) << y << " " << c;
    }
}

TEST(ColourConversion, CmykInputAndWhiteVolumePatch)
{
    OUTPUT_INFO oi = ColourJob();
    Match plain(oi, 2, Print(0));
    oi.bSpare9 = 1;
    Match cal(oi, 2, Print(0));
    Lines l(1, 3, 4);
    EXPECT_EQ(XVColorMatch_CMYKInput(plain.h, nullptr, 2, l.l, 0), 0);
    // A null input marks the line bNULL and returns 0.
    EXPECT_EQ(l.l[0].bNULL, 1);
    const uint8_t cmyk[8] = {0, 255, 128, 255, 255, 255, 255, 0}; // C, M, Y, K
    // The last argument 1 makes results start at sample 1, so pixel 0 lands at index 1 and pixel 1
    // at index 2.
    ASSERT_EQ(XVColorMatch_CMYKInput(plain.h, cmyk, 2, l.l, 1), 0);
    EXPECT_EQ(l.l[0].bNULL, 0);
    EXPECT_EQ(l.P(2)[1], 65280);
    // Input 128 comes out as 127 x 256.
    EXPECT_EQ(l.P(1)[1], 127 * 256);
    EXPECT_EQ(l.P(0)[2], 65280);
    EXPECT_EQ(l.P(3)[1], 0);
    // With bSpare9 set the values also pass the linear calibration, which multiplies by 16 again.
    ASSERT_EQ(XVColorMatch_CMYKInput(cal.h, cmyk, 2, l.l, 1), 0);
    EXPECT_EQ(l.P(2)[1], 65280); // 4080 through the linear calibration
    EXPECT_EQ(l.P(1)[1], 127 * 16 * 16);

    OUTPUT_INFO w = WhiteJob();
    w.iWhitePassTotal = 2;
    w.iHighlight = 5;
    Match m(w, 8);
    Convert cv(w);
    uint16_t v[5][1];
    uint16_t *planes[5] = {v[0], v[1], v[2], v[3], v[4]};
    const uint8_t white[3] = {255, 255, 255}, grey[3] = {128, 128, 128};
    // A one-pixel white-volume patch: paper white gives 0 in all five planes, and mid grey gives
    // some white.
    ASSERT_EQ(XV_RGB8toCMYK16_MakeWhiteVolPatch(cv.h, white, planes, m.h), 0);
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(v[c][0], 0);
    ASSERT_EQ(XV_RGB8toCMYK16_MakeWhiteVolPatch(cv.h, grey, planes, m.h), 0);
    EXPECT_GT(v[4][0], 0);
}
