// Lookup-table adjustments (contrast, saturation, brightness), the curve
// files and their blends, and the colour functions.
#include <gtest/gtest.h>

#include <cmath>

#include "XVAdjustLut.h"
#include "XVColorFunc.h"
#include "XVImproveColor.h"
#include "xv_test_files.h"

using namespace xvtest;

namespace {

// K = 16 R, Y = 16 G, C = 16 B, M = 0, W = 4080 - 16 R at the grid points.
XV_LUT_HANDLE LinearTable(bool five, bool colourOff = false)
{
    // Five planes of XV_LUT_POINTS values, laid out as a 17 x 17 x 17 grid with index (i x 17 + j)
    // x 17 + k, handed to the table builder.
    std::vector<uint16_t> p[5];
    uint16_t *pp[5];
    for (int c = 0; c < 5; ++c) {
        p[c].resize(XV_LUT_POINTS);
        pp[c] = p[c].data();
    }
    for (int i = 0; i < 17; ++i)
        for (int j = 0; j < 17; ++j)
            for (int k = 0; k < 17; ++k) {
                int n = (i * 17 + j) * 17 + k;
                p[0][n] = uint16_t(16 * GridValue(i));
                p[1][n] = uint16_t(16 * GridValue(j));
                p[2][n] = uint16_t(16 * GridValue(k));
                p[3][n] = 0;
                p[4][n] = uint16_t(4080 - 16 * GridValue(i));
            }
    int err;
    XV_LUT_HANDLE h = OpenXVLutParam_RGB8toCMYK16(pp, five, &err);
    // The colour-off flag is set on the built handle directly, after opening.
    h->bColorOff = colourOff;
    return h;
}

const uint16_t *Point(XV_LUT_HANDLE h, int i, int j, int k)
{
    // The table stores the channels of each grid point side by side, so a point's offset is its
    // grid index times the channel count.
    return static_cast<const uint16_t *>(h->pTable) + ((i * 17 + j) * 17 + k) * XVLutChannels(h);
}

std::vector<uint16_t> Snapshot(XV_LUT_HANDLE h)
{
    const uint16_t *t = static_cast<const uint16_t *>(h->pTable);
    return std::vector<uint16_t>(t, t + XV_LUT_POINTS * XVLutChannels(h));
}

std::vector<uint16_t> CurveOf(int (*f)(int))
{
    std::vector<uint16_t> c(256);
    for (int i = 0; i < 256; ++i)
        c[i] = uint16_t(f(i));
    return c;
}

// Curves are on a 0..1020 scale, four per 8-bit step, so 4 i maps each input to itself.
int Identity(int i) { return 4 * i; }

}  // namespace

TEST(Contrast, IdentityCurveLeavesTheTable)
{
    for (bool five : {false, true}) {
        XV_LUT_HANDLE h = LinearTable(five);
        auto before = Snapshot(h);
        auto c = CurveOf(Identity);
        // The five-channel call goes to five-channel tables and the four-channel call to
        // four-channel ones.
        ASSERT_EQ(five ? XVAdjustLUT_KYCMW(h, c.data()) : XVAdjustLUT_KYCM(h, c.data()), 0);
        EXPECT_EQ(Snapshot(h), before);
        CloseXVLutParam(h);
    }
}

TEST(Contrast, HandComputedPoints)
{
    XV_LUT_HANDLE h = LinearTable(true);
    // Halving curve: grid input 16 becomes 8, half a cell: K = 21845 x 256 / 43690 = 128.
    auto half = CurveOf([](int i) { return 4 * (i / 2); });
    ASSERT_EQ(XVAdjustLUT_KYCMW(h, half.data()), 0);
    EXPECT_EQ(Point(h, 1, 0, 0)[0], 128);
    EXPECT_EQ(Point(h, 1, 0, 0)[4], 4080 - 128);
    EXPECT_EQ(Point(h, 2, 4, 6)[0], 256);  // (16, 32, 48): on the grid
    EXPECT_EQ(Point(h, 2, 4, 6)[1], 512);
    EXPECT_EQ(Point(h, 2, 4, 6)[2], 768);
    // The top grid point's input 255 becomes 127 through the halving curve, so K is 16 x 127 after
    // interpolation.
    EXPECT_EQ(Point(h, 16, 16, 16)[0], 16 * 127);  // 255 -> 127: (W(1) x 1792 + W(15) x 2048) / 43690
    CloseXVLutParam(h);
    // Curve values beyond 1020 are held at 255, never wrap.
    h = LinearTable(false);
    // Every value here is above 1020, so each input maps to 255 and grid point (0, 0, 0) gets K =
    // 16 x 255 = 4080.
    auto big = CurveOf([](int i) { return 2000 + i; });
    ASSERT_EQ(XVAdjustLUT_KYCM(h, big.data()), 0);
    EXPECT_EQ(Point(h, 0, 0, 0)[0], 4080);
    EXPECT_EQ(XVAdjustLUT_KYCMW(h, big.data()), XV_ERR_LUT_ADJUST);  // four-channel table
    EXPECT_EQ(XVAdjustLUT_KYCM(XV_INVALID_LUT, big.data()), XV_ERR_LUT_ADJUST);
    CloseXVLutParam(h);
}

TEST(Brightness, GridInputsFromTheTable)
{
    struct Case {
        int level;
        // AdjustBrightness takes the five-channel flag and a level of 1 to 40.
        uint16_t k1;  // K of grid point (1, 0, 0)
    } cases[] = {
        {1, 256},    // (16 x 9 + 17.0042) / 10 + 0.5 = 16.6 -> 16
        {10, 271},   // row 1: 17 -> (W(15) x 256 + W(1) x 512) / 43690 = 271.99
        {40, 335},   // row 4: 21 -> (W(11) x 256 + W(5) x 512) / 43690
    };
    for (const auto &t : cases) {
        XV_LUT_HANDLE h = LinearTable(true);
        ASSERT_EQ(AdjustBrightness(h, 1, t.level), 0);
        EXPECT_EQ(Point(h, 1, 0, 0)[0], t.k1) << t.level;
        EXPECT_EQ(Point(h, 16, 16, 16)[0], 4080) << t.level;
        EXPECT_EQ(Point(h, 0, 0, 0)[4], 4080) << t.level;
        CloseXVLutParam(h);
    }
    // Checks the weighted sum behind the level-40 value: (30037 x 256 + 13653 x 512) / 43690
    // truncates to 335.
    EXPECT_EQ((30037u * 256 + 13653u * 512) / 43690, 335u);
    XV_LUT_HANDLE h = LinearTable(false);
    EXPECT_EQ(AdjustBrightness(h, 0, 0), XV_ERR_BRIGHTNESS);
    EXPECT_EQ(AdjustBrightness(h, 0, 41), XV_ERR_BRIGHTNESS);
    EXPECT_EQ(AdjustBrightness(h, 1, 10), XV_ERR_BRIGHTNESS);  // layout mismatch
    EXPECT_EQ(AdjustBrightness(XV_INVALID_LUT, 0, 10), XV_ERR_BRIGHTNESS);
    EXPECT_EQ(AdjustBrightness(h, 0, 10), 0);
    CloseXVLutParam(h);
}

TEST(Saturation, IdentityCurveKeepsColoursAndGreys)
{
    XV_LUT_HANDLE h = LinearTable(true);
    auto before = Snapshot(h);
    auto c = CurveOf(Identity);
    ASSERT_EQ(XVAdjustChromaWithCurves(h, c.data(), nullptr), 0);
    auto after = Snapshot(h);
    int worst = 0;
    for (size_t n = 0; n < before.size(); ++n)
        worst = std::max(worst, std::abs(int(after[n]) - int(before[n])));
    // A tolerance of 48 allows three 8-bit steps, each 16 in table units.
    EXPECT_LE(worst, 16 * 3);  // the colour-space round trip rounds by a few 8-bit steps
    // The grey diagonal (i, i, i) must come back exact in all five channels.
    for (int i = 0; i < 17; ++i)
        for (int c2 = 0; c2 < 5; ++c2)
            EXPECT_EQ(Point(h, i, i, i)[c2], before[((i * 17 + i) * 17 + i) * 5 + c2]);
    CloseXVLutParam(h);
}

TEST(Saturation, StrongerCurveRaisesChromaAndKeepsTheTop)
{
    auto strong = CurveOf([](int i) { return std::min(1020, 8 * i); });
    // With colour off both curves are applied, one per pass.
    XV_LUT_HANDLE h = LinearTable(true, true);  // colour off: two passes
    auto before = Snapshot(h);
    ASSERT_EQ(XVAdjustChromaWithCurves(h, strong.data(), strong.data()), 0);
    // Grid index 16 keeps its maximum through both passes.
    EXPECT_EQ(Point(h, 16, 8, 8)[0], 4080);
    EXPECT_EQ(Point(h, 16, 0, 4)[0], 4080);
    // A dull red gets more saturated: red up or green and blue down.
    const uint16_t *p = Point(h, 10, 6, 6);
    const uint16_t *q = &before[((10 * 17 + 6) * 17 + 6) * 5];
    EXPECT_GT(int(p[0]) - int(p[1]), int(q[0]) - int(q[1]));
    // Grey point 7 keeps its linear K of 16 x 112 = 1792.
    EXPECT_EQ(Point(h, 7, 7, 7)[0], 16 * 112);  // greys unchanged
    CloseXVLutParam(h);
    EXPECT_EQ(XVAdjustChromaWithCurves(XV_INVALID_LUT, strong.data(), nullptr), XV_ERR_CHROMA_LEVEL);
}

TEST(Saturation, LevelsAndTheGeneratedFile)
{
    XV_LUT_HANDLE h = LinearTable(false);
    EXPECT_EQ(AdjustChroma(h, 41), XV_ERR_CHROMA_LEVEL);
    EXPECT_EQ(AdjustChroma(XV_INVALID_LUT, 10), XV_ERR_CHROMA_LEVEL);
    // Valid levels need the generated chroma file. Level 41 and an invalid handle are refused
    // before any file is read.
    if (!DriverFile("ZTQ510.xvcp").empty()) {
        EXPECT_EQ(AdjustChroma(h, 25), 0);
        XV_LUT_HANDLE off = LinearTable(true, true);
        EXPECT_EQ(AdjustChroma(off, 40), 0);
        EXPECT_EQ(Point(off, 16, 0, 0)[0], 4080);
        CloseXVLutParam(off);
    }
    CloseXVLutParam(h);
}

TEST(CurveFiles, ImproveBlendAndCodes)
{
    TempDir dir;
    Bytes good = Header("Xevron Improve File", 7, 10);
    std::vector<uint16_t> all;
    for (int n = 0; n < 5; ++n)
        for (int i = 0; i < 256; ++i)
            all.push_back(uint16_t(4 * i + 10 * n));
    PutU16s(good, all);
    struct Case {
        int level;
        int at100;  // curve value at index 100
    } levels[] = {{0, 400}, {10, 410}, {25, 425}, {7, 407}, {40, 440}, {39, 439}};
    for (const auto &t : levels) {
        int err = 1;
        XV_IMPROVE_HANDLE h = OpenXVImproveColorParam(dir.Write("i.xvia", good).c_str(), t.level, &err);
        ASSERT_EQ(err, 0);
        const uint16_t *c = GetTable(h, &err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(c[100], t.at100) << t.level;
        const uint8_t rgb[3] = {0, 100, 255};
        uint16_t out[3];
        // The green input 100 is read through the same blended curve, so it gives the value at
        // index 100.
        EXPECT_EQ(XVImproveColor(h, rgb, out, 1), 0);
        EXPECT_EQ(out[1], t.at100);
        EXPECT_EQ(CloseXVImproveColorParam(h), 0);
    }
    Bytes kind = good;
    // Byte 32 holds the file kind and byte 36 the bit depth, and either mismatch is a header
    // error.
    kind[32] = 8;
    Bytes bits = good;
    bits[36] = 12;
    struct Code {
        Bytes file;
        int code;
    } codes[] = {{kind, XV_ERR_IMPROVE_HEADER},
                 {bits, XV_ERR_IMPROVE_HEADER},
                 {Bytes(good.begin(), good.end() - 2), XV_ERR_IMPROVE_SHORT},
                 {Bytes(good.begin(), good.begin() + 115), XV_ERR_IMPROVE_HEADER}};
    for (const auto &t : codes) {
        int err = 0;
        EXPECT_EQ(OpenXVImproveColorParam(dir.Write("i.xvia", t.file).c_str(), 10, &err), XV_INVALID_IMPROVE);
        EXPECT_EQ(err, t.code);
    }
    int err = 0;
    EXPECT_EQ(OpenXVImproveColorParam((dir.path + "/none").c_str(), 10, &err), XV_INVALID_IMPROVE);
    EXPECT_EQ(err, XV_ERR_IMPROVE_OPEN);
    EXPECT_EQ(GetTable(XV_INVALID_IMPROVE, &err), nullptr);
    EXPECT_EQ(err, XV_ERR_IMPROVE_TABLE);
    uint16_t out[3];
    EXPECT_EQ(XVImproveColor(nullptr, nullptr, out, 1), XV_ERR_IMPROVE_CONVERT);
}

TEST(CurveFiles, ChromaLevelsAndCodes)
{
    TempDir dir;
    Bytes good = Header("Xevron Chroma File", 1, 99);  // bits are not checked
    std::vector<uint16_t> all;
    for (int n = 0; n < 4; ++n)
        for (int i = 0; i < 256; ++i)
            all.push_back(uint16_t(4 * i + 20 * (n + 1)));
    PutU16s(good, all);
    std::string path = dir.Write("c.xvcp", good);
    struct Case {
        int level, at50;
    } levels[] = {{0, 200}, {10, 220}, {5, (20 * 50 + 5 * 220) / 10}, {15, 230}, {40, 280}};
    for (const auto &t : levels) {
        uint16_t c[256];
        ASSERT_EQ(OpenXvcpFileAt(path.c_str(), c, t.level), 0);
        EXPECT_EQ(c[50], t.at50) << t.level;
    }
    Bytes kind = good;
    kind[32] = 2;
    uint16_t c[256];
    EXPECT_EQ(OpenXvcpFileAt(dir.Write("k.xvcp", kind).c_str(), c, 10), XV_ERR_CHROMA_HEADER);
    // One byte missing at the end is a short file; a wrong kind byte is a header error.
    EXPECT_EQ(OpenXvcpFileAt(dir.Write("s.xvcp", Bytes(good.begin(), good.end() - 1)).c_str(), c, 10),
              XV_ERR_CHROMA_SHORT);
    EXPECT_EQ(OpenXvcpFileAt((dir.path + "/none").c_str(), c, 10), XV_ERR_CHROMA_OPEN);
    EXPECT_EQ(OpenXvcpFileAt(path.c_str(), c, 41), XV_ERR_CHROMA_LEVEL);
}

TEST(ColourFunctions, HueModel)
{
    struct Case {
        int r, g, b;
        double L, C, H;
    } cases[] = {
        {255, 0, 0, 60, 255, 45},    {255, 255, 0, 90, 255, 105},  {0, 255, 0, 30, 255, 165},
        {0, 255, 255, 40, 255, 225}, {0, 0, 255, 10, 255, 285},    {255, 0, 255, 70, 255, 345},
        {128, 128, 128, 50.196, 0, 0}, {255, 0, 128, 65.02, 255, 405 - 60 * 128.0 / 255 - 360},
    };
    for (const auto &t : cases) {
        double L, C, H;
        RGBtoLCH(t.r, t.g, t.b, &L, &C, &H);
        EXPECT_NEAR(L, t.L, 0.01) << t.r << "," << t.g << "," << t.b;
        EXPECT_DOUBLE_EQ(C, t.C);
        EXPECT_NEAR(H, t.H, 1e-9);
    }
    // Inverse: m = e / 100 + 0.5 with e = 255 L + 40 C for red.
    int r, g, b;
    LCHtoRGB(60, 255, 45, &r, &g, &b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 1);
    EXPECT_EQ(b, 1);
    LCHtoRGB(10, 255, 285, &r, &g, &b);
    EXPECT_EQ(b, 255);
}

TEST(ColourFunctions, CieRoundTrip)
{
    double L, C, H;
    sRGB2LCH(255, 255, 255, &L, &C, &H);
    EXPECT_NEAR(L, 100, 0.05);
    EXPECT_LT(C, 0.5);
    sRGB2LCH(0, 0, 0, &L, &C, &H);
    // Black must give a lightness of exactly 0.
    EXPECT_EQ(L, 0);
    const int colours[][3] = {{200, 30, 40}, {20, 60, 180}, {250, 210, 0}, {90, 160, 90}, {128, 128, 128}};
    for (const auto &c : colours) {
        sRGB2LCH(c[0], c[1], c[2], &L, &C, &H);
        EXPECT_GE(H, 0);
        EXPECT_LT(H, 360);
        int r, g, b;
        // The inverse returns 10-bit values, so each channel is compared with 4 times the input
        // within 12 (three 8-bit steps). Red must come back as a multiple of 4.
        LCH2sRGB10(L, C, H, &r, &g, &b);
        EXPECT_NEAR(r, 4 * c[0], 12);
        EXPECT_NEAR(g, 4 * c[1], 12);
        EXPECT_NEAR(b, 4 * c[2], 12);
        EXPECT_EQ(r % 4, 0);
    }
}
