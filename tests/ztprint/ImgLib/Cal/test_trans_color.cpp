/*
 * Tests the transparent-colour pass. A handle holds an on flag, a transparent RGB colour with a
 * tolerance, a pixel range and a white layout kind; XVSetRGBData_TransColor hands it a line of
 * RGB. XVTransColor then fades the colour planes near that colour and rewrites the white plane,
 * while XVTransColor_White and XVTransColor_Only255Whtie change only white. Pixel j of the RGB
 * line maps to plane index start + j.
 */
#include <gtest/gtest.h>

#include <vector>

#include "XVTransColor.h"

namespace {

// One line of planes K, Y, C, M, W with `pad` unused samples before start.
struct Line {
    // p owns the samples, and planes points into them, so p must not be resized.
    std::vector<uint16_t> p[5];
    uint16_t *planes[5];
    // The white plane, index 4, takes w; the others take v.
    Line(int n, uint16_t v, uint16_t w)
    {
        for (int c = 0; c < 5; ++c) {
            p[c].assign(static_cast<size_t>(n), c == 4 ? w : v);
            planes[c] = p[c].data();
        }
    }
};

struct Handle {
    _TRANS_COLOR_PARAM *h;
    Handle(bool on, uint32_t colour, int tol, int start, int count, int whiteIn, bool own = false)
    {
        // err is preset to 1 so the check proves the open call wrote 0.
        int32_t err = 1;
        h = OpenXVTransColorParam(on, colour, tol, start, count, own, whiteIn, &err);
        EXPECT_EQ(err, 0);
    }
    ~Handle() { EXPECT_EQ(CloseXVTransColorParam(h), 0); }
};

// A calibration table of 4081 entries, i * 16 + 7, so calibrated values differ from raw ones:
// cal[2000] = 32007.
std::vector<uint16_t> Ramp()
{
    std::vector<uint16_t> t(4081);
    for (int i = 0; i <= 4080; ++i)
        t[i] = static_cast<uint16_t>(i * 16 + 7);
    return t;
}

} // namespace

// The fade table is nondecreasing from 0 and tops out at 254.
TEST(TransColor, FadeTableShape)
{
    EXPECT_EQ(iTRANS_TABLE[0], 0);
    EXPECT_EQ(iTRANS_TABLE[1], 3);
    EXPECT_EQ(iTRANS_TABLE[194], 251);
    EXPECT_EQ(iTRANS_TABLE[195], 252);
    EXPECT_EQ(iTRANS_TABLE[202], 252);
    EXPECT_EQ(iTRANS_TABLE[203], 253);
    EXPECT_EQ(iTRANS_TABLE[217], 253);
    EXPECT_EQ(iTRANS_TABLE[218], 254);
    EXPECT_EQ(iTRANS_TABLE[255], 254);
    for (int i = 1; i < 256; ++i)
        EXPECT_GE(iTRANS_TABLE[i], iTRANS_TABLE[i - 1]);
}

// With the pass off, kinds 1 and 2 keep white except under pure white. Start 1 leaves index 0
// alone, so the pure white pixel 0 clears index 1, and pixel 254, 254, 254 keeps white.
TEST(TransColor, OffKeepsWhiteExceptUnderPureWhite)
{
    const uint8_t rgb[] = {255, 255, 255, 10, 20, 30, 254, 254, 254};
    for (int kind : {1, 2}) {
        Handle t(false, 0, 10, 1, 3, kind);
        Line l(4, 500, 3000);
        XVSetRGBData_TransColor(t.h, rgb);
        ASSERT_EQ(XVTransColor(t.h, l.planes), 0);
        EXPECT_EQ(l.p[4], (std::vector<uint16_t>{3000, 0, 3000, 3000})) << kind;
        // Colour planes are not touched when the pass is off.
        EXPECT_EQ(l.p[0][1], 500);
    }
    // White-only layouts: white under every pixel but pure white.
    Handle t(false, 0, 10, 0, 3, 3);
    Line l(3, 500, 3000);
    XVSetRGBData_TransColor(t.h, rgb);
    XVTransColor(t.h, l.planes);
    EXPECT_EQ(l.p[4], (std::vector<uint16_t>{0, 4080, 4080}));
}

TEST(TransColor, FadeAroundTransparentColourAndCalibrateWhite)
{
    // Transparent colour (100, 50, 20) = 0x00143264, tolerance 10.
    const uint8_t rgb[] = {100, 50, 20,   // dist 0: no ink
                           109, 50, 20,   // dist 81: 81 x 255 / 100 = 206 -> 253
                           110, 50, 20,   // dist 100 = tolerance squared: untouched
                           255, 255, 255};
    auto cal = Ramp();
    Handle t(true, 0x00143264, 10, 0, 4, 2);
    ASSERT_EQ(SetWhiteCalibrationTable(t.h, nullptr, cal.data()), 0);
    Line l(4, 4000, 2000);
    XVSetRGBData_TransColor(t.h, rgb);
    ASSERT_EQ(XVTransColor(t.h, l.planes), 0);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(l.p[c][0], 0);
        // A pixel at distance 81 fades each colour plane by the table value at 206, which is 253,
        // out of 255.
        EXPECT_EQ(l.p[c][1], 4000 * 253 / 255);
        EXPECT_EQ(l.p[c][2], 4000);
    }
    // White goes through the calibration table from its input of 2000, except under pure white,
    // where it is 0.
    EXPECT_EQ(l.p[4], (std::vector<uint16_t>{cal[2000], cal[2000], cal[2000], 0}));

    // Kind 0 raises white to 4080 under every pixel but pure white, which gets 0, and both then
    // pass through calibration.
    Handle wo(true, 0x00143264, 10, 0, 4, 0);
    SetWhiteCalibrationTable(wo.h, nullptr, cal.data());
    Line l2(4, 4000, 2000);
    XVSetRGBData_TransColor(wo.h, rgb);
    XVTransColor(wo.h, l2.planes);
    EXPECT_EQ(l2.p[4], (std::vector<uint16_t>{cal[4080], cal[4080], cal[4080], cal[0]}));
}

// The white fade uses three tolerances as its radius. (29, 0, 0) is at 841, giving index 841 * 255
// / 900 = 238, and (20, 20, 0) is at 800, giving index 226; each table value is scaled by 256 and
// rounded.
TEST(TransColor, WhiteFadesWithinThreeTolerances)
{
    // Tolerance 10: white radius 30, squared 900.
    const uint8_t rgb[] = {0, 0, 0, 29, 0, 0, 30, 0, 0, 20, 20, 0};
    Handle t(true, 0, 10, 0, 4, 2);
    Line l(4, 0, 65280);
    XVSetRGBData_TransColor(t.h, rgb);
    ASSERT_EQ(XVTransColor_White(t.h, l.planes), 0);
    EXPECT_EQ(l.p[4][0], 0);
    EXPECT_EQ(l.p[4][1], static_cast<uint16_t>(static_cast<int>(iTRANS_TABLE[841 * 255 / 900] * 256.0 + 0.5)));
    EXPECT_EQ(l.p[4][2], 65280);
    EXPECT_EQ(l.p[4][3], static_cast<uint16_t>(static_cast<int>(iTRANS_TABLE[800 * 255 / 900] * 256.0 + 0.5)));

    Handle off(false, 0, 10, 0, 4, 2);
    Line l2(4, 0, 65280);
    XVSetRGBData_TransColor(off.h, rgb);
    XVTransColor_White(off.h, l2.planes);
    // With the pass off, white stays at the input value even on the transparent colour.
    EXPECT_EQ(l2.p[4][0], 65280);
}

TEST(TransColor, Only255AndOwnCopyAndNoLine)
{
    uint8_t rgb[] = {255, 255, 255, 1, 2, 3};
    // The last argument asks the handle to keep its own copy of the RGB line.
    Handle t(false, 0, 1, 0, 2, 2, true);
    Line l(2, 0, 9);
    EXPECT_EQ(XVTransColor_Only255Whtie(t.h, l.planes), 0); // no line yet: nothing
    EXPECT_EQ(l.p[4][0], 9);
    XVSetRGBData_TransColor(t.h, rgb);
    rgb[0] = 0; // the caller turns its line grey; the handle kept a copy
    XVTransColor_Only255Whtie(t.h, l.planes);
    EXPECT_EQ(l.p[4], (std::vector<uint16_t>{0, 9}));
}

TEST(TransColor, InvalidHandleCodes)
{
    // A handle of -1 and a null handle are both rejected, each call with its own code.
    auto *bad = reinterpret_cast<_TRANS_COLOR_PARAM *>(intptr_t{-1});
    uint16_t *planes[5] = {};
    for (_TRANS_COLOR_PARAM *h : {bad, static_cast<_TRANS_COLOR_PARAM *>(nullptr)}) {
        EXPECT_EQ(CloseXVTransColorParam(h), -542);
        EXPECT_EQ(XVSetRGBData_TransColor(h, nullptr), -543);
        EXPECT_EQ(XVTransColor(h, planes), -544);
        EXPECT_EQ(XVTransColor_White(h, planes), -544);
        EXPECT_EQ(XVTransColor_Only255Whtie(h, planes), -545);
        EXPECT_EQ(SetWhiteCalibrationTable(h, nullptr, nullptr), -547);
    }
}
