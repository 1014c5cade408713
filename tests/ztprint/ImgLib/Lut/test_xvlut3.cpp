// The three-channel table family: conversion by value bits, the saturated
// maximum and grey rules, the input-curve adjustment.
#include <gtest/gtest.h>

#include "XVLut.h"
#include "xv_test_files.h"

using namespace xvtest;

namespace {

// Channel c of point (i, j, k) is scale x the grid value of axis c.
Bytes ThreeChannel(int bits, double scale)
{
    Bytes b = Header("Xevron LUT File", 1, bits);
    std::vector<uint16_t> v;
    for (int i = 0; i < 17; ++i)
        for (int j = 0; j < 17; ++j)
            for (int k = 0; k < 17; ++k) {
                const int g[3] = {GridValue(i), GridValue(j), GridValue(k)};
                for (int c = 0; c < 3; ++c)
                    v.push_back(uint16_t(g[c] * scale));
            }
    if (bits == 8)
        b.insert(b.end(), v.begin(), v.end());
    else
        PutU16s(b, v);
    return b;
}

XV_LUT_HANDLE Open(const TempDir &dir, int bits, double scale, bool weights = true)
{
    int err = 1;
    XV_LUT_HANDLE h = OpenXVLutParam(dir.Write("t.xvl", ThreeChannel(bits, scale)).c_str(), weights, &err);
    EXPECT_EQ(err, 0);
    return h;
}

}  // namespace

TEST(XVLut3, EightBitTrilinear)
{
    TempDir dir;
    for (bool weights : {true, false}) {
        XV_LUT_HANDLE h = Open(dir, 8, 1.0, weights);
        // Linear table: trilinear interpolation gives the input back, the
        // last cell (15 wide) included.
        const uint8_t in[] = {100, 50, 20, 250, 241, 3, 100, 100, 100, 100, 100, 100, 0, 16, 255};
        uint8_t out[15];
        ASSERT_EQ(XVLut(h, in, out, 5), 0);
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(out[i], in[i]) << i;
        CloseXVLutParam(h);
    }
    XV_LUT_HANDLE h = Open(dir, 8, 0.5);
    // Saturated maximum: a component at 255, not all equal: the largest output
    // becomes 255; ties go to channel 2, then to 1 over 0.
    const uint8_t in[] = {255, 100, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};
    uint8_t out[12];
    ASSERT_EQ(XVLut(h, in, out, 4), 0);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 50);
    EXPECT_EQ(out[3], 127);
    EXPECT_EQ(out[4], 255);
    EXPECT_EQ(out[7], 127);
    EXPECT_EQ(out[8], 255);
    EXPECT_EQ(out[9], 127);  // all equal: no rule
    EXPECT_EQ(out[11], 127);
    CloseXVLutParam(h);
}

TEST(XVLut3, WiderModes)
{
    TempDir dir;
    XV_LUT_HANDLE h12 = Open(dir, 12, 16.0);
    const uint8_t in[] = {100, 50, 20, 100, 50, 20};
    uint16_t out[6];
    ASSERT_EQ(XVLut(h12, in, out, 2), 0);
    EXPECT_EQ(out[0], 1600);
    EXPECT_EQ(out[1], 800);
    EXPECT_EQ(out[2], 320);
    EXPECT_EQ(out[3], 1600);  // repeated pixel
    CloseXVLutParam(h12);

    XV_LUT_HANDLE h10 = Open(dir, 10, 4.0);
    const uint8_t in10[] = {16, 32, 48, 200, 10, 255};
    ASSERT_EQ(XVLut(h10, in10, out, 2), 0);
    EXPECT_EQ(out[0], 64);
    EXPECT_EQ(out[2], 192);
    EXPECT_EQ(out[5], 1020);  // saturated maximum of the 10-bit mode
    CloseXVLutParam(h10);

    XV_LUT_HANDLE h16 = Open(dir, 16, 257.0);
    const uint16_t in16[] = {25700, 1000, 65535, 30000, 30000, 30000};
    uint16_t out16[6];
    ASSERT_EQ(XVLut(h16, in16, out16, 2), 0);
    EXPECT_EQ(out16[0], 25700);
    EXPECT_EQ(out16[1], 1000);
    EXPECT_EQ(out16[2], 65535);
    EXPECT_EQ(out16[3], 30000);  // grey axis
    EXPECT_EQ(out16[5], 30000);
    CloseXVLutParam(h16);
}

TEST(XVLut3, AdjustAndCodes)
{
    TempDir dir;
    XV_LUT_HANDLE h = Open(dir, 12, 16.0);
    std::vector<uint16_t> identity(256), half(256);
    for (int i = 0; i < 256; ++i) {
        identity[i] = uint16_t(16 * i);
        half[i] = uint16_t(8 * i);
    }
    const uint16_t *t = static_cast<const uint16_t *>(h->pTable);
    std::vector<uint16_t> before(t, t + 3 * XV_LUT_POINTS);
    ASSERT_EQ(XVAdjustLUT(h, identity.data(), 12), 0);
    t = static_cast<const uint16_t *>(h->pTable);
    EXPECT_EQ(std::vector<uint16_t>(t, t + 3 * XV_LUT_POINTS), before);
    ASSERT_EQ(XVAdjustLUT(h, half.data(), 12), 0);
    t = static_cast<const uint16_t *>(h->pTable);
    EXPECT_EQ(t[((4 * 17 + 2) * 17 + 8) * 3 + 0], 16 * 32);  // grid 4 -> input 32
    EXPECT_EQ(XVAdjustLUT(h, half.data(), 10), XV_ERR_LUT_ADJUST_BITS);
    EXPECT_EQ(XVAdjustLUT(XV_INVALID_LUT, half.data(), 12), XV_ERR_LUT_ADJUST);
    CloseXVLutParam(h);
    XV_LUT_HANDLE h8 = Open(dir, 8, 1.0);
    EXPECT_EQ(XVAdjustLUT(h8, half.data(), 8), XV_ERR_LUT_ADJUST_KIND);
    CloseXVLutParam(h8);

    double a, b, c;
    GetDoubleIndexFromUS(64, 960, 1020, &a, &b, &c, 4);
    EXPECT_DOUBLE_EQ(a, 1);
    EXPECT_DOUBLE_EQ(b, 15);
    EXPECT_DOUBLE_EQ(c, 16);
    GetDoubleIndexFromUS(65535, 61680, 0, &a, &b, &c, 257);
    EXPECT_DOUBLE_EQ(a, 16);
    EXPECT_DOUBLE_EQ(b, 15);

    // A table built from planes is not for XVLut, nor is an ink table.
    std::vector<uint16_t> z(XV_LUT_POINTS);
    uint16_t *zp[5] = {z.data(), z.data(), z.data(), z.data(), z.data()};
    int err;
    XV_LUT_HANDLE planes = OpenXVLutParam_RGB8toCMYK16(zp, 0, &err);
    uint8_t in[3] = {1, 2, 3}, out[3] = {7, 7, 7};
    EXPECT_EQ(XVLut(planes, in, out, 1), XV_ERR_LUT_PLANES);
    EXPECT_EQ(out[0], 7);
    planes->bFromPlanes = 0;  // as an ink table read from a file
    EXPECT_EQ(XVLut(planes, in, out, 1), XV_ERR_LUT_CONVERT);
    CloseXVLutParam(planes);
    EXPECT_EQ(XVLut(XV_INVALID_LUT, in, out, 1), XV_ERR_LUT_CONVERT);
    // Kind 1 files only.
    EXPECT_EQ(OpenXVLutParam(dir.Write("k.xvl", Header("Xevron LUT File", 2, 16)).c_str(), 0, &err),
              XV_INVALID_LUT);
    EXPECT_EQ(err, XV_ERR_LUT_HEADER);
    Bytes short8 = ThreeChannel(8, 1.0);
    short8.pop_back();
    EXPECT_EQ(OpenXVLutParam(dir.Write("s.xvl", short8).c_str(), 0, &err), XV_INVALID_LUT);
    EXPECT_EQ(err, XV_ERR_LUT_SHORT);
}
