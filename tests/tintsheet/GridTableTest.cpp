// Table selection, the working form and the tetrahedral interpolation.
#include <gtest/gtest.h>

#include <vector>

#include "GridTable.h"
#include "Tintsheet.h"

using tintsheet::ptable_s;

namespace {

// 17³ nodes × 4 elements.
constexpr int kElements = 19652;

// Offset of node (r, g, b), with blue varying fastest and four elements per node.
int At(int r, int g, int b)
{
    return ((r * 17 + g) * 17 + b) * 4;
}

// The working form of a stored table: nodes rotated to (L, a, b, pad).
void ExpectWorkingForm(const unsigned char *source)
{
    ASSERT_NE(ptable_s, nullptr);
    for (int i = 0; i < kElements; i += 4) {
        const int zero[4] = {0, 0, 0, 0};
        // Working element k is stored byte k+1 and the fourth element is a zero pad; a null source
        // means every element is zero.
        const int expect[4] = {source ? source[i + 1] : zero[0], source ? source[i + 2] : zero[1],
                               source ? source[i + 3] : zero[2], 0};
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ(ptable_s[i + k], expect[k]) << i + k;
    }
}

TEST(TintsheetGridTable, SelectsPrinterTable)
{
    // With garment set, white mode and hv choose among the ZTQ tables, and tone matters only with
    // hv (0 and 1 each have a table, 2 has none); without garment, modes 0 and 1 share one table
    // when hv is off, and hv tone −1 has none.
    const struct {
        int whiteMode;
        bool hv;
        int tone;
        bool garment;
        const unsigned char *source; // nullptr: the zero table
    } cases[] = {
        {0, false, 5, true, ZTQ_CO},
        {1, false, -3, true, ZTQ_WC},
        {0, true, 0, true, ZTQ_CO_HV_Vi},
        {1, true, 0, true, ZTQ_WC_HV_Vi},
        {0, true, 1, true, ZTQ_CO_HV_Na},
        {1, true, 1, true, ZTQ_WC_HV_Na},
        {0, true, 2, true, nullptr},
        {0, false, 0, false, ZTQ_DTF_R2R_WC},
        {1, false, 7, false, ZTQ_DTF_R2R_WC},
        {1, true, 0, false, ZTQ_DTF_R2R_HV_WC_Vi},
        {0, true, 1, false, ZTQ_DTF_R2R_HV_WC_Na},
        {1, true, -1, false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.whiteMode << c.hv << c.tone << c.garment);
        ASSERT_EQ(Calc17GridTable(c.whiteMode, c.hv, c.tone, c.garment), 0);
        ExpectWorkingForm(c.source);
    }
}

TEST(TintsheetGridTable, BadWhiteModeEmptiesPrinterSlot)
{
    for (int whiteMode : {2, -1}) {
        // A valid table is loaded first, so the refusal is seen to clear the slot and not just
        // leave it empty.
        ASSERT_EQ(Calc17GridTable(0, false, 0, true), 0);
        EXPECT_EQ(Calc17GridTable(whiteMode, false, 0, true), kTintsheetBadParameter);
        EXPECT_EQ(ptable_s, nullptr);
    }
}

TEST(TintsheetGridTable, DisplaySlotsFilledOnce)
{
    // Out-of-range profiles 5 and −1 return 0 but fill no slot; loading profile 1 fills only the
    // Mac display slot.
    EXPECT_EQ(Calc17GridTableIn(5), 0);
    EXPECT_EQ(Calc17GridTableIn(-1), 0);
    EXPECT_EQ(tintsheet::ptable_sRGB, nullptr);
    ASSERT_EQ(Calc17GridTableIn(1), 0);
    uint16_t *first = tintsheet::ptable_MacDisplay;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first[At(8, 8, 8)], MacDiplay[At(8, 8, 8) + 1]);
    // A second load keeps the same buffer, so earlier pointers into it stay valid.
    EXPECT_EQ(Calc17GridTableIn(1), 0);
    EXPECT_EQ(tintsheet::ptable_MacDisplay, first);
    EXPECT_EQ(tintsheet::ptable_sRGB, nullptr);
}

// A table whose elements differ from node to node and channel to channel.
std::vector<uint16_t> Synthetic()
{
    // The k·50 term separates the channels, and the mod 256 keeps values byte-sized.
    std::vector<uint16_t> t(kElements);
    for (int r = 0; r < 17; ++r)
        for (int g = 0; g < 17; ++g)
            for (int b = 0; b < 17; ++b)
                for (int k = 0; k < 4; ++k)
                    t[At(r, g, b) + k] = (r * 13 + g * 7 + b * 3 + k * 50) % 256;
    return t;
}

TEST(TintsheetGridTable, Interpolates)
{
    std::vector<uint16_t> table = Synthetic();
    const struct {
        uint16_t r, g, b;
        double out[4];
    } cases[] = {
        {0, 0, 0, {0, 200, 401, 602}},        // node path
        {255, 255, 255, {449, 650, 851, 24}}, // node 16,16,16
        {16, 32, 48, {144, 345, 546, 746}},   // on a node
        {17, 32, 48, {147, 348, 548, 749}},   // beside it
        {255, 0, 8, {840, 14, 214, 415}},     // red 255: cube 15, fraction 16
        {5, 5, 5, {28, 229, 429, 630}},       // equal fractions: case F
        {5, 5, 9, {31, 232, 432, 632}},       // fR = fG < fB: case F
        {3, 9, 6, {30, 230, 430, 630}},       // case E
        {9, 3, 6, {38, 238, 438, 638}},       // case B
        {9, 6, 3, {41, 241, 441, 641}},       // case C
        {6, 9, 3, {37, 237, 437, 637}},       // case D
        {6, 3, 9, {31, 231, 431, 631}},       // case A
        {200, 100, 50, {863, 38, 238, 439}},  {250, 251, 252, {416, 616, 816, 375}},
    };
    for (const auto &c : cases) {
        // Only the first three inputs are read; the 999 must not affect the result.
        uint16_t rgb[4] = {c.r, c.g, c.b, 999};
        double out[4];
        ASSERT_EQ(Hokan_sankakusui(rgb, out, 4, 17, table.data()), 0);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(out[k], c.out[k]) << c.r << "," << c.g << "," << c.b << " k" << k;
    }
}

TEST(TintsheetGridTable, NodeScaleAndRefusals)
{
    std::vector<uint16_t> table(kElements, 0);
    const uint16_t node[4] = {0, 128, 255, 7};
    for (int k = 0; k < 4; ++k)
        table[At(1, 2, 3) + k] = node[k];
    // (16, 32, 48) is exactly node (1, 2, 3), so the output is that node scaled: 128 → 512 + 2 =
    // 514, 255 → 1023, 7 → 28.
    uint16_t rgb[4] = {16, 32, 48, 0};
    double out[4] = {-1, -1, -1, -1};
    ASSERT_EQ(Hokan_sankakusui(rgb, out, 4, 17, table.data()), 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 514);
    EXPECT_EQ(out[2], 1023);
    EXPECT_EQ(out[3], 28);

    double untouched[4] = {-1, -1, -1, -1};
    // A grid other than 17 or a channel count of 5 returns −1 and writes nothing to out.
    EXPECT_EQ(Hokan_sankakusui(rgb, untouched, 4, 16, table.data()), -1);
    EXPECT_EQ(Hokan_sankakusui(rgb, untouched, 5, 17, table.data()), -1);
    for (double v : untouched)
        EXPECT_EQ(v, -1);
}

TEST(TintsheetGridTable, WhiteReadsAsZero)
{
    std::vector<uint16_t> table(kElements, 200);
    int bytes[3];
    tintsheet::ReadThroughTable(table.data(), 255, 255, 255, bytes);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[2], 0);
    // Only the low bytes count: 511 is 255.
    tintsheet::ReadThroughTable(table.data(), 511, 255, 255 + 256, bytes);
    EXPECT_EQ(bytes[1], 0);
    tintsheet::ReadThroughTable(table.data(), 254, 255, 255, bytes);
    EXPECT_EQ(bytes[0], 199); // 802 of 1023
}

} // namespace
