// RGB, HSV, XYZ and L*a*b* conversions.
#include <gtest/gtest.h>

#include <cmath>

#include "Tintsheet.h"

namespace {

// Pure red gives hue 360, not 0, while grey and black give 0; S and V run 0..255. For example,
// (40, 80, 120) has V = 120, S = (120 − 40)/120 · 255 = 170 and hue 210.
TEST(TintsheetConvert, RgbToHsv)
{
    const struct {
        int r, g, b, h, s, v;
    } cases[] = {
        {255, 0, 0, 360, 255, 255},   {255, 10, 0, 2, 255, 255},  {255, 0, 255, 300, 255, 255},
        {0, 255, 255, 180, 255, 255}, {128, 128, 128, 0, 0, 128}, {0, 0, 0, 0, 0, 0},
        {200, 50, 50, 360, 191, 200}, {0, 255, 0, 120, 255, 255}, {0, 0, 255, 240, 255, 255},
        {40, 80, 120, 210, 170, 120},
    };
    for (const auto &c : cases) {
        int h = -1, s = -1, v = -1;
        RGB2HSV(c.r, c.g, c.b, h, s, v);
        EXPECT_EQ(h, c.h) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(s, c.s) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(v, c.v) << c.r << "," << c.g << "," << c.b;
    }
}

// Hues 0 and 360 both give red; (30, 255, 255) yields green 127, so the 127.5 midpoint is
// truncated rather than rounded.
TEST(TintsheetConvert, HsvToRgb)
{
    const struct {
        int h, s, v, r, g, b;
    } cases[] = {
        {0, 255, 255, 255, 0, 0},       {360, 255, 255, 255, 0, 0},  {120, 255, 255, 0, 255, 0},
        {240, 255, 255, 0, 0, 255},     {30, 255, 255, 255, 127, 0}, {210, 170, 120, 40, 80, 120},
        {359, 100, 200, 200, 121, 122}, {90, 0, 77, 77, 77, 77},
    };
    for (const auto &c : cases) {
        int r = -1, g = -1, b = -1;
        HSV2RGB(r, g, b, c.h, c.s, c.v);
        EXPECT_EQ(r, c.r) << c.h << "," << c.s << "," << c.v;
        EXPECT_EQ(g, c.g) << c.h << "," << c.s << "," << c.v;
        EXPECT_EQ(b, c.b) << c.h << "," << c.s << "," << c.v;
    }
}

// cal_h gives degrees 0..360 measured from +a towards +b, and the origin reads as 0.
TEST(TintsheetConvert, HueAngle)
{
    const struct {
        double a, b, h;
    } cases[] = {{0, 0, 0}, {-1, 0, 180}, {1, -1, 315}, {1, 0, 0}, {1, 1, 45}, {-1, -1, 225}, {0, 5, 90}, {0, -5, 270}};
    for (const auto &c : cases)
        EXPECT_NEAR(cal_h(c.a, c.b), c.h, 1e-4) << c.a << "," << c.b;
}

TEST(TintsheetConvert, XyzToLab)
{
    // XYZ equal to the reference white must give L 100 with a and b at 0.
    double white[3] = {0.96425, 1.0, 0.82512};
    double xyz[3] = {0.96425, 1.0, 0.82512}, lab[3];
    EXPECT_EQ(XYZToLab(xyz, lab, white), 0);
    EXPECT_NEAR(lab[0], 100, 1e-9);
    EXPECT_NEAR(lab[1], 0, 1e-9);
    EXPECT_NEAR(lab[2], 0, 1e-9);

    // X above the limit must produce the same a* as X at the limit, so over-range input is clamped
    // before conversion.
    double over[3] = {2.5, 0.5, 0.5}, limit[3] = {1.999969482421875, 0.5, 0.5}, a[3], b[3];
    XYZToLab(over, a, white);
    XYZToLab(limit, b, white);
    EXPECT_EQ(a[1], b[1]);

    // Y exactly 0.008856 takes the linear branch, L = 903.29 · Y, and negative XYZ comes out as L
    // 0.
    double dark[3] = {0.0, 0.008856, 0.0};
    XYZToLab(dark, lab, white);
    EXPECT_DOUBLE_EQ(lab[0], 903.29 * 0.008856);
    double negative[3] = {-1, -1, -1};
    XYZToLab(negative, lab, white);
    EXPECT_EQ(lab[0], 0);
}

TEST(TintsheetConvert, RgbToLabByFormula)
{
    const double white[3] = {0.96425, 1.0, 0.82512};
    // Pure red is the red column of each space's matrix.
    const struct {
        int space;
        double x, y, z;
    } cases[] = {{0, 0.436066, 0.222488, 0.013916},
                 {-3, 0.436066, 0.222488, 0.013916},
                 {1, 0.6097, 0.3111, 0.0195},
                 {7, 0.6097, 0.3111, 0.0195}};
    for (const auto &c : cases) {
        // Spaces 0 and -3 share one matrix, and 1 and 7 share another, so an out-of-range space
        // falls back to a defined matrix.
        double rgb[3] = {255, 0, 0}, lab[3], xyz[3] = {c.x, c.y, c.z}, expect[3], w[3] = {white[0], white[1], white[2]};
        EXPECT_EQ(conv_RGBtoLab_pix(rgb, lab, c.space), 0);
        XYZToLab(xyz, expect, w);
        for (int k = 0; k < 3; ++k)
            EXPECT_DOUBLE_EQ(lab[k], expect[k]) << c.space;
    }
    // Gamma 2.2: mid grey 128 is 0.2195 of the light, L* 53.9.
    double grey[3] = {128, 128, 128}, lab[3];
    conv_RGBtoLab_pix(grey, lab, 0);
    EXPECT_NEAR(lab[0], 116 * std::cbrt(std::pow(128 / 255.0, 2.2) * 0.999969) - 16, 1e-6);
}

TEST(TintsheetConvert, RgbToLabThroughDisplays)
{
    double L, a, b;
    // Profile 0 is the formula path with each component truncated towards zero.
    RGB2Lab(&L, &a, &b, 255, 0, 0, 0);
    double rgb[3] = {255, 0, 0}, lab[3];
    conv_RGBtoLab_pix(rgb, lab, 0);
    EXPECT_EQ(L, std::trunc(lab[0]));
    EXPECT_EQ(a, std::trunc(lab[1]));
    EXPECT_EQ(b, std::trunc(lab[2]));

    // Mid grey on the Mac display reads node (8,8,8) back unchanged.
    const unsigned char *n = MacDiplay + ((8 * 17 + 8) * 17 + 8) * 4;
    // RGB 128 is 8·16, exactly node 8 on each axis, so the table answer is that node decoded with
    // no interpolation.
    RGB2Lab(&L, &a, &b, 128, 128, 128, 1);
    EXPECT_DOUBLE_EQ(L, n[1] / 255.0 * 100);
    EXPECT_DOUBLE_EQ(a, n[2] / 1.2 - 128);
    EXPECT_DOUBLE_EQ(b, n[3] / 1.05 - 128);

    // White reads as an all-zero node, which decodes to (0, −128, −128); profile 9 is unknown and
    // reads zero everywhere, so even (10, 200, 30) gives L 0.
    for (int profile : {1, 2, 9}) {
        RGB2Lab(&L, &a, &b, 255, 255, 255, profile);
        EXPECT_EQ(L, 0);
        EXPECT_EQ(a, -128);
        EXPECT_EQ(b, -128);
    }
    RGB2Lab(&L, &a, &b, 10, 200, 30, 9);
    EXPECT_EQ(L, 0);
}

TEST(TintsheetConvert, LabToRgbFindsTableColour)
{
    // A Display P3 node colour: some RGB value reads exactly as it (the node
    // itself may read one step lower), and the search finds one.
    const unsigned char *n = DisplayP3 + ((4 * 17 + 10) * 17 + 12) * 4;
    // Node (4, 10, 12) lies at RGB (64, 160, 192); its decoded Lab is the target.
    const double L = n[1] / 255.0 * 100, a = n[2] / 1.2 - 128, b = n[3] / 1.05 - 128;
    int r = -1, g = -1, bl = -1;
    Lab2RGB(&r, &g, &bl, 2, L, a, b);
    double rL, ra, rb;
    // The round trip must reproduce the target exactly, not just closely.
    RGB2Lab(&rL, &ra, &rb, r, g, bl, 2);
    EXPECT_DOUBLE_EQ(rL, L);
    EXPECT_DOUBLE_EQ(ra, a);
    EXPECT_DOUBLE_EQ(rb, b);
}

TEST(TintsheetConvert, LabToRgbFarTargetStillAnswers)
{
    // Every candidate of an unknown profile reads (0, -128, -128): a target
    // more than 100 away still gets the first of them.
    int r = -1, g = -1, b = -1;
    Lab2RGB(&r, &g, &b, 9, 100, 80, 100);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0);
}

} // namespace
