// Lookup tables: weight tables, tetrahedral interpolation, the line
// conversions and the ".xvl" reader.
#include <gtest/gtest.h>

#include <random>

#include "XVLut.h"
#include "XVSanTai.h"
#include "xv_test_files.h"

using namespace xvtest;

namespace {

// Weights for 0 to 16 sixteenths of a cell, each close to n x 43690 / 16, so kW[8] is 21845 and
// kW[16] is 43690; tests compare table entries against these numbers.
const uint16_t kW[17] = {0,     2730,  5461,  8192,  10922, 13653, 16384, 19114, 21845,
                         24576, 27306, 30037, 32768, 35498, 38229, 40960, 43690};

// Channel c of grid point (i, j, k) of a table whose channels are linear in
// one axis each: K = 16 R, Y = 16 G, C = 16 B, M = 0, W = 4080 - 16 R.
uint16_t Linear(int i, int j, int k, int c)
{
    switch (c) {
    case 0: return uint16_t(16 * GridValue(i));
    case 1: return uint16_t(16 * GridValue(j));
    case 2: return uint16_t(16 * GridValue(k));
    case 3: return 0;
    // GridValue(16) is 255, so every channel tops out at 16 x 255 = 4080 on the last grid point,
    // where W falls to 0.
    default: return uint16_t(4080 - 16 * GridValue(i));
    }
}

// Builds a whole ".xvl" image: the 116-byte header with this kind and 16 bits, then 17 x 17 x 17
// points with i (R) slowest and k fastest, channels interleaved per point, each a little-endian
// uint16_t. Here kind 3 goes with 5 channels and kind 2 with 4; ReaderCodes shows a mismatch
// against the white flag is refused.
Bytes LutFile(int kind, int channels, uint16_t (*value)(int, int, int, int))
{
    Bytes b = Header("Xevron LUT File", kind, 16);
    std::vector<uint16_t> v;
    for (int i = 0; i < 17; ++i)
        for (int j = 0; j < 17; ++j)
            for (int k = 0; k < 17; ++k)
                for (int c = 0; c < channels; ++c)
                    v.push_back(value(i, j, k, c));
    PutU16s(b, v);
    return b;
}

// Five output planes of n samples each, prefilled with fill so a test can see which samples a
// conversion left alone; ptr has the uint16_t *[5] shape the conversion calls take. The vectors
// must not grow after construction, or ptr would point at freed storage.
struct Planes {
    std::vector<uint16_t> p[5];
    uint16_t *ptr[5];
    explicit Planes(int n, uint16_t fill = 0)
    {
        for (int c = 0; c < 5; ++c) {
            p[c].assign(n, fill);
            ptr[c] = p[c].data();
        }
    }
};

}  // namespace

// For every fraction triple, e[0] is the divisor and e[1..8] the weights of the eight cube
// corners. Only one path of four corners carries weight, so at most four are nonzero. Rounded
// weights leave the sum slightly under 43690: kW[6] + kW[4] + kW[4] + kW[2] is 43689.
TEST(SanTaiTbl, DivisorIsTheSumOfFourPathWeights)
{
    for (int fB = 0; fB <= 16; ++fB)
        for (int fG = 0; fG <= 16; ++fG)
            for (int fR = 0; fR <= 16; ++fR) {
                // The first index is fB and the second packs fR + 17 fG; fR 10, fG 6 gives entry
                // 112.
                const uint16_t *e = SanTaiTbl[fB][fR + 17 * fG];
                uint32_t sum = 0;
                int nonzero = 0;
                for (int c = 1; c <= 8; ++c) {
                    sum += e[c];
                    nonzero += e[c] != 0;
                }
                ASSERT_EQ(sum, e[0]);
                ASSERT_GE(e[0], 43688);
                ASSERT_LE(e[0], 43690);
                ASSERT_LE(nonzero, 4);
                // Corner (0,0,0) takes W(16 - max), corner (1,1,1) W(min).
                int hi = std::max({fR, fG, fB}), lo = std::min({fR, fG, fB});
                // With fR 10, fG 6 and fB 2, hi is 10, so (0,0,0) takes kW[6] and (1,1,1) takes
                // kW[2].
                ASSERT_EQ(e[1], kW[16 - hi]);
                ASSERT_EQ(e[8], kW[lo]);
            }
    // The per-blue arrays alias slices of SanTaiTbl: the address is the same, not a copy.
    EXPECT_EQ(&SanTaiTbl_B07[0][0], &SanTaiTbl[7][0][0]);
}

TEST(SanTaiTbl, PathCornersInTheGivenOrder)
{
    // fR 10 > fG 6 > fB 2: path (0,0,0) -> R (1,0,0) -> R,G (1,1,0) -> (1,1,1).
    const uint16_t *e = SanTaiTbl_B02[10 + 17 * 6];
    // Weights are the gaps between the sorted fractions: 16 - 10 = 6, 10 - 6 = 4, 6 - 2 = 4 and 2
    // sixteenths; e[0] is their sum.
    const uint16_t want[9] = {uint16_t(kW[6] + kW[4] + kW[4] + kW[2]), kW[6], 0, 0, 0, kW[4], kW[4], 0, kW[2]};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(e[i], want[i]) << i;
    // fB 9 > fG 5 > fR 1: (0,0,0) -> B (0,0,1) -> G,B (0,1,1) -> (1,1,1).
    const uint16_t *f = SanTaiTbl_B09[1 + 17 * 5];
    // Gaps 16 - 9 = 7, 9 - 5 = 4, 5 - 1 = 4 and 1; here the middle corners sit in e[3] and e[4].
    const uint16_t want2[9] = {uint16_t(kW[7] + kW[4] + kW[4] + kW[1]), kW[7], 0, kW[4], kW[4], 0, 0, 0, kW[1]};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(f[i], want2[i]) << i;
    // Equal fractions use only (0,0,0) and (1,1,1).
    const uint16_t *g = SanTaiTbl_B05[5 + 17 * 5];
    // All three fractions are 5, so the middle gaps are zero: 16 - 5 = 11 sixteenths on (0,0,0)
    // and 5 on (1,1,1).
    EXPECT_EQ(g[1], kW[11]);
    EXPECT_EQ(g[8], kW[5]);
    for (int c = 2; c <= 7; ++c)
        EXPECT_EQ(g[c], 0);
}

// Opens both tables from the linear file once per test: the five-channel one with the white flag 1
// and the four-channel one with 0. TearDown expects each close to return 0.
class LinearLut : public ::testing::Test {
protected:
    TempDir dir;
    XV_LUT_HANDLE five = XV_INVALID_LUT, four = XV_INVALID_LUT;
    void SetUp() override
    {
        int err = 1;
        five = OpenXVLutParam_OutCMYKW(dir.Write("l5.xvl", LutFile(3, 5, Linear)).c_str(), 1, 0, &err);
        ASSERT_EQ(err, 0);
        four = OpenXVLutParam_OutCMYKW(dir.Write("l4.xvl", LutFile(2, 4, Linear)).c_str(), 0, 0, &err);
        ASSERT_EQ(err, 0);
    }
    void TearDown() override
    {
        EXPECT_EQ(CloseXVLutParam(five), 0);
        EXPECT_EQ(CloseXVLutParam(four), 0);
    }
    // Runs one pixel through the five-channel table and returns planes 0 to 4, that is K, Y, C, M
    // and W of the linear table.
    std::vector<uint16_t> Convert(const uint8_t rgb[3])
    {
        Planes p(1);
        EXPECT_EQ(XVLutRGB8toCMYKW16(five, rgb, p.ptr, 1, 0), 0);
        return {p.p[0][0], p.p[1][0], p.p[2][0], p.p[3][0], p.p[4][0]};
    }
};

TEST_F(LinearLut, HandComputedPoints)
{
    struct Case {
        uint8_t rgb[3];
        uint16_t k, y, c, w;
    } cases[] = {
        {{0, 0, 0}, 0, 0, 0, 4080},
        {{255, 255, 255}, 4080, 4080, 4080, 0},  // grid point 16 exactly
        {{16, 32, 48}, 256, 512, 768, 3824},     // on grid points
        // Half way along R: (21845 x 256) / 43690 = 128.
        {{8, 0, 0}, 128, 0, 0, 3952},
        // A quarter: (10922 x 256) / 43690 = 63.997 -> 63 (truncation).
        {{4, 0, 0}, 63, 0, 0, uint16_t((32768u * 4080 + 10922u * 3824) / 43690)},
        // 254 lies 14 sixteenths into the last cell: (W(2) x 3840 + W(14) x 4080) / 43690.
        {{254, 0, 0}, uint16_t((5461u * 3840 + 38229u * 4080) / 43690), 0, 0,
         uint16_t((5461u * 240 + 38229u * 0) / 43690)},
    };
    // M (o[3]) is checked against 0 in every case because the linear table holds no M.
    for (const auto &t : cases) {
        auto o = Convert(t.rgb);
        EXPECT_EQ(o[0], t.k) << int(t.rgb[0]) << "," << int(t.rgb[1]) << "," << int(t.rgb[2]);
        EXPECT_EQ(o[1], t.y);
        EXPECT_EQ(o[2], t.c);
        EXPECT_EQ(o[3], 0);
        EXPECT_EQ(o[4], t.w);
    }
}

TEST_F(LinearLut, WhiteInkMarkerSetsOnlyWhite)
{
    // The first two pixels are the (254, 254, 254) marker; the third differs by one in blue.
    const uint8_t rgb[] = {254, 254, 254, 254, 254, 254, 254, 254, 253};
    // Filling with 777 shows that the marker writes W = 4080 and leaves the four colour planes
    // unwritten.
    Planes p(3, 777);
    ASSERT_EQ(XVLutRGB8toCMYKW16(five, rgb, p.ptr, 3, 0), 0);
    for (int x = 0; x < 2; ++x) {
        EXPECT_EQ(p.p[4][x], 4080);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(p.p[c][x], 777);
    }
    // (254, 254, 253) is an ordinary colour.
    auto o = Convert(rgb + 6);
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(p.p[c][2], o[c]);
    EXPECT_NE(p.p[4][2], 4080);
}

TEST_F(LinearLut, BlackOnlyFromGrey)
{
    const uint8_t rgb[] = {255, 255, 255, 0, 0, 0, 10, 10, 10, 100, 50, 7};
    Planes p(4, 99);
    ASSERT_EQ(XVLutRGB8toK16(five, rgb, p.ptr, 4, 0), 0);
    // Grey is (3 R + 6 G + B) / 10, truncated, and K is 4080 - 16 x grey. For (100, 50, 7): 607 /
    // 10 = 60, so K = 4080 - 960 = 3120. For (10, 10, 10): grey 10 gives 3920.
    const uint16_t k[] = {0, 4080, 3920, uint16_t(4080 - ((300 + 300 + 7) / 10) * 16)};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(p.p[0][x], k[x]);
        EXPECT_EQ(p.p[1][x], 0);
        EXPECT_EQ(p.p[2][x], 0);
        EXPECT_EQ(p.p[3][x], 0);
        EXPECT_EQ(p.p[4][x], 99);  // white untouched
    }
}

// With start 2 and two pixels, only samples 2 and 3 are written; samples 1 and 4 keep the fill
// value 1.
TEST_F(LinearLut, WritesFromStartOnly)
{
    const uint8_t rgb[] = {16, 32, 48, 16, 32, 48};
    Planes p(5, 1);
    ASSERT_EQ(XVLutRGB8toCMYK16(four, rgb, p.ptr, 2, 2), 0);
    EXPECT_EQ(p.p[0][1], 1);
    EXPECT_EQ(p.p[0][2], 256);
    EXPECT_EQ(p.p[2][3], 768);
    EXPECT_EQ(p.p[0][4], 1);
    EXPECT_EQ(p.p[4][2], 1);  // a four-channel table writes no white
    // A zero or negative pixel count is accepted and returns 0.
    EXPECT_EQ(XVLutRGB8toCMYK16(four, rgb, p.ptr, 0, 0), 0);
    EXPECT_EQ(XVLutRGB8toCMYK16(four, rgb, p.ptr, -3, 0), 0);
}

TEST(XVLut, LineAgreesWithSinglePointsOnRandomTables)
{
    // Random ink tables (values up to 4080) and random pixels with runs: the
    // line form (reciprocal division, repeated-pixel shortcut) must give the
    // reference tetrahedral result exactly.
    std::mt19937 rng(7);
    for (int channels : {4, 5}) {
        // One random plane per channel with values 0 to 4080, handed to
        // OpenXVLutParam_RGB8toCMYK16 as planes rather than read from a file.
        std::vector<std::vector<uint16_t>> src(channels, std::vector<uint16_t>(XV_LUT_POINTS));
        uint16_t *srcp[5];
        for (int c = 0; c < channels; ++c) {
            for (auto &v : src[c])
                v = uint16_t(rng() % 4081);
            src[c][0] = 4080;
            srcp[c] = src[c].data();
        }
        int err = 1;
        XV_LUT_HANDLE lut = OpenXVLutParam_RGB8toCMYK16(srcp, channels == 5, &err);
        ASSERT_EQ(err, 0);
        const int n = 20000;
        std::vector<uint8_t> rgb(3 * n);
        // Values at and around grid points 0, 16 and 240, plus 253 to 255, so the special pixel
        // and the last cell (15 wide) come up often.
        const uint8_t edges[] = {0, 1, 15, 16, 17, 239, 240, 241, 253, 254, 255};
        for (int x = 0; x < n; ++x) {
            // A quarter of the pixels repeat the one before, which exercises the repeated-pixel
            // path of the line conversion.
            if (x > 0 && rng() % 4 == 0) {
                std::copy(&rgb[3 * (x - 1)], &rgb[3 * x], &rgb[3 * x]);
                continue;
            }
            for (int c = 0; c < 3; ++c)
                rgb[3 * x + c] = rng() % 2 ? edges[rng() % sizeof edges] : uint8_t(rng());
        }
        Planes p(n);
        if (channels == 5)
            ASSERT_EQ(XVLutRGB8toCMYKW16(lut, rgb.data(), p.ptr, n, 0), 0);
        else
            ASSERT_EQ(XVLutRGB8toCMYK16(lut, rgb.data(), p.ptr, n, 0), 0);
        // The reference reads the handle's own interleaved table, so both sides interpolate the
        // same data.
        const uint16_t *table = static_cast<const uint16_t *>(lut->pTable);
        for (int x = 0; x < n; ++x) {
            const uint8_t *px = &rgb[3 * x];
            uint16_t o[5] = {};
            // The reference repeats the white-marker rule: for five channels, (254, 254, 254)
            // gives W = 4080 and zeros in the other planes.
            if (channels == 5 && px[0] == 254 && px[1] == 254 && px[2] == 254)
                o[4] = 4080;
            else if (channels == 5)
                RGB8ToCMYKW16_Sankaku(px, &o[2], &o[3], &o[1], &o[0], &o[4], table);
            else
                RGB8ToCMYK16_Sankaku(px, &o[2], &o[3], &o[1], &o[0], table);
            for (int c = 0; c < channels; ++c)
                ASSERT_EQ(p.p[c][x], o[c]) << "pixel " << x << " channel " << c;
        }
        EXPECT_EQ(CloseXVLutParam(lut), 0);
    }
}

TEST(XVLut, ReaderCodes)
{
    TempDir dir;
    Bytes good5 = LutFile(3, 5, Linear), good4 = LutFile(2, 4, Linear);
    Bytes badMagic = good5;
    // The magic is 15 characters, so byte 15 is its terminating NUL; replacing it must fail the
    // header check.
    badMagic[15] = 'X';  // the NUL is part of the magic
    Bytes shortTable(good5.begin(), good5.end() - 1);
    // 100 of the 116 header bytes.
    Bytes shortHeader(good5.begin(), good5.begin() + 100);
    struct Case {
        const char *what;
        Bytes file;
        int white;
        int code;
    } cases[] = {
        {"five for white", good5, 1, 0},
        {"four without white", good4, 0, 0},
        {"four for white", good4, 1, XV_ERR_LUT_HEADER},
        {"five without white", good5, 0, XV_ERR_LUT_HEADER},
        {"magic", badMagic, 1, XV_ERR_LUT_HEADER},
        {"short table", shortTable, 1, XV_ERR_LUT_SHORT},
        {"short header", shortHeader, 1, XV_ERR_LUT_HEADER},
        {"empty", Bytes(), 0, XV_ERR_LUT_HEADER},
    };
    for (const auto &t : cases) {
        // err starts nonzero so that a call which leaves it untouched cannot pass a success case.
        int err = 1;
        XV_LUT_HANDLE h = OpenXVLutParam_OutCMYKW(dir.Write("t.xvl", t.file).c_str(), t.white, 0, &err);
        EXPECT_EQ(err, t.code) << t.what;
        if (t.code == 0)
            EXPECT_EQ(CloseXVLutParam(h), 0);
        else
            EXPECT_EQ(h, XV_INVALID_LUT) << t.what;
    }
    int err = 0;
    // A path with no file gives XV_ERR_LUT_OPEN and the invalid handle.
    EXPECT_EQ(OpenXVLutParam_OutCMYKW((dir.path + "/missing.xvl").c_str(), 1, 0, &err), XV_INVALID_LUT);
    EXPECT_EQ(err, XV_ERR_LUT_OPEN);
}

TEST(XVLut, OverlargeValuesSaturate)
{
    TempDir dir;
    Bytes f = LutFile(3, 5, [](int, int, int, int) -> uint16_t { return 65535; });
    int err = 1;
    // The third argument 1 is what sets bColorOff, as the next line checks.
    XV_LUT_HANDLE h = OpenXVLutParam_OutCMYKW(dir.Write("big.xvl", f).c_str(), 1, 1, &err);
    ASSERT_EQ(err, 0);
    EXPECT_TRUE(h->bFiveChannel && h->bColorOff && !h->bFourChannel);
    const uint8_t rgb[3] = {100, 200, 30};
    Planes p(1);
    ASSERT_EQ(XVLutRGB8toCMYKW16(h, rgb, p.ptr, 1, 0), 0);
    // Every table value of 65535 comes out as 4080 in all five planes.
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(p.p[c][0], 4080);
    EXPECT_EQ(CloseXVLutParam(h), 0);
}

TEST(XVLut, InvalidHandles)
{
    const uint8_t rgb[3] = {1, 2, 3};
    Planes p(1);
    // Both nullptr and XV_INVALID_LUT are refused; XVLutRGB8toK16 reports the five-channel error
    // code.
    for (XV_LUT_HANDLE h : {static_cast<XV_LUT_HANDLE>(nullptr), XV_INVALID_LUT}) {
        EXPECT_EQ(CloseXVLutParam(h), XV_ERR_LUT_CLOSE);
        EXPECT_EQ(XVLutRGB8toCMYK16(h, rgb, p.ptr, 1, 0), XV_ERR_LUT_CMYK16);
        EXPECT_EQ(XVLutRGB8toCMYKW16(h, rgb, p.ptr, 1, 0), XV_ERR_LUT_CMYKW16);
        EXPECT_EQ(XVLutRGB8toK16(h, rgb, p.ptr, 1, 0), XV_ERR_LUT_CMYKW16);
    }
    // A four-channel table cannot serve the five-channel lookup, nor back.
    std::vector<uint16_t> z(XV_LUT_POINTS);
    uint16_t *zp[5] = {z.data(), z.data(), z.data(), z.data(), z.data()};
    int err = 1;
    // An all-zero plane table: the second argument 0 gives a four-channel handle and 1 a
    // five-channel one.
    XV_LUT_HANDLE four = OpenXVLutParam_RGB8toCMYK16(zp, 0, &err);
    XV_LUT_HANDLE five = OpenXVLutParam_RGB8toCMYK16(zp, 1, &err);
    EXPECT_EQ(XVLutRGB8toCMYKW16(four, rgb, p.ptr, 1, 0), XV_ERR_LUT_CMYKW16);
    EXPECT_EQ(XVLutRGB8toCMYK16(five, rgb, p.ptr, 1, 0), XV_ERR_LUT_CMYK16);
    EXPECT_EQ(CloseXVLutParam(four), 0);
    EXPECT_EQ(CloseXVLutParam(five), 0);
}

TEST(XVLut, GeneratedTablesOpenAndBehave)
{
    struct Case {
        const char *name;
        int white;
    } cases[] = {{"ZTQ510R_CO.xvl", 0},        {"ZTQ510R_HR_CO.xvl", 0},      {"ZTQ510R_WCMYK.xvl", 1},
                 {"ZTQ510R_HR_WCMYK.xvl", 1},  {"ZTQ510R_WCMY.xvl", 1},       {"ZTQ510R_HR_WCMY.xvl", 1},
                 {"ZTQ510R_WCMY_OFF.xvl", 1},  {"ZTQ510R_HR_WCMY_OFF.xvl", 1}, {"ZTQ510R_HR_DTF.xvl", 1},
                 {"ZTQ510R_HR_DTF_W0.xvl", 1}};
    for (const auto &t : cases) {
        std::string path = DriverFile(t.name);
        // GTEST_SKIP returns from the whole test, so the first missing file skips every case after
        // it.
        if (path.empty())
            GTEST_SKIP() << "no generated driver folder";
        int err = 1;
        XV_LUT_HANDLE h = OpenXVLutParam_OutCMYKW(path.c_str(), t.white, 0, &err);
        ASSERT_EQ(err, 0) << t.name;
        // Paper white takes no colour ink but keeps its underbase (the
        // pipeline drops white under pure-white pixels); black takes ink; a
        // mid grey is balanced with cyan at least as strong as magenta and
        // yellow.
        const uint8_t rgb[] = {255, 255, 255, 0, 0, 0, 128, 128, 128};
        Planes p(3);
        if (t.white)
            ASSERT_EQ(XVLutRGB8toCMYKW16(h, rgb, p.ptr, 3, 0), 0);
        else
            ASSERT_EQ(XVLutRGB8toCMYK16(h, rgb, p.ptr, 3, 0), 0);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(p.p[c][0], 0) << t.name;
        // Paper white gets a W value above zero only in the tables opened with white.
        EXPECT_EQ(p.p[4][0] > 0, t.white == 1) << t.name;
        // In "_OFF" tables, mid grey carries white only: W above 1000 and the four colour planes
        // summing to 0.
        if (std::strstr(t.name, "_OFF")) {
            // White without colour: white follows the lightness, no colour ink.
            EXPECT_GT(p.p[4][2], 1000) << t.name;
            EXPECT_EQ(p.p[0][2] + p.p[1][2] + p.p[2][2] + p.p[3][2], 0) << t.name;
        } else {
            EXPECT_GT(p.p[0][1] + p.p[1][1] + p.p[2][1] + p.p[3][1], 2000) << t.name;
            EXPECT_GE(p.p[2][2], p.p[3][2]) << t.name;
            EXPECT_GE(p.p[2][2], p.p[1][2]) << t.name;
        }
        EXPECT_EQ(CloseXVLutParam(h), 0);
    }
}
