// HSV and RGB tint chart layouts.
#include <gtest/gtest.h>

#include <vector>

#include "Tintsheet.h"

namespace {

// Marks slots the generator never wrote, so writes and refusals can be told apart.
constexpr int kUnset = -77;

struct Chart {
    // Room for the widest chart: 7 rows × 13 columns = 91 patches.
    std::vector<ChartPatch> patches = std::vector<ChartPatch>(91, ChartPatch{kUnset, kUnset, kUnset, false});
    std::vector<ChartAxisLabel> rows = std::vector<ChartAxisLabel>(7, ChartAxisLabel{kUnset, false});
    std::vector<ChartAxisLabel> columns = std::vector<ChartAxisLabel>(13, ChartAxisLabel{kUnset, false});
    // Patches are stored column by column, seven to a column.
    const ChartPatch &At(int row, int column) const { return patches[column * 7 + row]; }
};

using Generator = int (*)(int, int, int, int, int, int, int, int, int, int, ChartPatch *, ChartAxisLabel *,
                          ChartAxisLabel *);

Chart Make(Generator gen, int r, int g, int b, int rowStep, int columnStep, int size, int anchor, int rowAxis,
           int columnAxis, int expectResult = 0)
{
    Chart c;
    // The fourth argument is always 0 here; the return code is checked against expectResult.
    EXPECT_EQ(gen(r, g, b, 0, rowStep, columnStep, size, anchor, rowAxis, columnAxis, c.patches.data(), c.rows.data(),
                  c.columns.data()),
              expectResult);
    return c;
}

std::vector<int> RowLabels(const Chart &c)
{
    std::vector<int> v;
    for (const auto &l : c.rows)
        v.push_back(l.valid ? l.value : l.value == kUnset ? kUnset : -1);
    return v;
}

TEST(TintsheetCharts, HsvRows)
{
    const int U = kUnset;
    const struct {
        const char *what;
        int r, g, b, rowStep, rowAxis, columnAxis;
        std::vector<int> labels;
        int baseRow, baseColumn;
    } cases[] = {
        {"hue around red", 255, 0, 0, 10, 0, 1, {330, 340, 350, 360, 10, 20, 30}, 3, 2},
        {"saturation 95 %, pinned last", 255, 12, 12, 10, 1, 0, {45, 55, 65, 75, 85, 95, 100}, 5, 1},
        {"saturation 95 %, pinned first", 255, 12, 12, -10, 1, 0, {100, 95, 85, 75, 65, 55, 45}, 1, 1},
        {"saturation 20 %, one step down", 255, 204, 204, 10, 1, 0, {10, 20, 30, 40, 50, 60, 70}, 1, 1},
        {"value 50 %, rows above 100 cut", 128, 64, 64, 20, 2, 0, {10, 30, 50, 70, 90, U, U}, 2, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Chart chart = Make(MakeTintsheetHSV, c.r, c.g, c.b, c.rowStep, 10, 0, 0, c.rowAxis, c.columnAxis);
        EXPECT_EQ(RowLabels(chart), c.labels);
        const ChartPatch &base = chart.At(c.baseRow, c.baseColumn);
        EXPECT_TRUE(base.isBase);
        EXPECT_EQ(base.r, c.r);
        EXPECT_EQ(base.g, c.g);
        EXPECT_EQ(base.b, c.b);
    }
}

TEST(TintsheetCharts, HsvBaseForcedIntoChart)
{
    // (255, 12, 12) comes back from HSV as (255, 13, 13).
    const Chart c = Make(MakeTintsheetHSV, 255, 12, 12, 10, 10, 1, 1, 1, 2);
    EXPECT_TRUE(c.At(0, 0).isBase);
    EXPECT_EQ(c.At(0, 0).g, 12);
    int bases = 0;
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 7; ++i)
            bases += c.At(i, j).isBase;
    EXPECT_EQ(bases, 1);
}

// The reds are taken from the base column.
struct RgbCase {
    const char *what;
    int red, rowStep, anchor;
    std::vector<int> reds;   // kUnset: row not drawn
    std::vector<int> labels; // kUnset: row not labelled
};

TEST(TintsheetCharts, RgbRedRows)
{
    const int U = kUnset;
    const RgbCase cases[] = {
        {"from 100", 100, 20, 1, {100, 120, 140, 160, 180, 200, 220}, {0, 20, 40, 60, 80, 100, 120}},
        {"from 200, cut at the top", 200, 20, 1, {200, 220, 240, U, U, U, U}, {0, 20, 40, U, U, U, U}},
        {"250 centred, pinned last", 250, 10, 0, {200, 210, 220, 230, 240, 250, 255}, {-50, -40, -30, -20, -10, 0, 5}},
        {"10 centred, pinned first", 10, -10, 0, {255, 60, 50, 40, 30, 20, 10}, {245, 50, 40, 30, 20, 10, 0}},
        {"256 shows as 255", 196, 20, 1, {196, 216, 236, 255, U, U, U}, {0, 20, 40, 59, U, U, U}},
        {"end anchor stops past the base", 30, 20, 4, {10, 30, U, U, U, U, U}, {-20, 0, 20, 40, 60, 80, 100}},
        {"below 0 labelled, not drawn", 30, -20, 1, {30, 10, U, U, U, U, U}, {0, -20, -1, -1, -1, -1, -1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Chart chart = Make(MakeTintsheetRGB, c.red, 40, 60, c.rowStep, 10, 0, c.anchor, 0, 1);
        // The base sits in column 1 for anchor 0, column 2 for anchor 4, and column 0 otherwise.
        const int column = c.anchor == 0 ? 1 : c.anchor == 4 ? 2 : 0;
        std::vector<int> reds;
        for (int i = 0; i < 7; ++i)
            reds.push_back(chart.At(i, column).r);
        EXPECT_EQ(reds, c.reds);
        EXPECT_EQ(RowLabels(chart), c.labels);
    }
}

TEST(TintsheetCharts, RgbPairMovesTogether)
{
    // Row axis 3 moves green and blue by the same step. Centred rows take blue from 210 to 270,
    // and rows at 260 and 270 are left undrawn.
    const Chart c = Make(MakeTintsheetRGB, 100, 50, 240, 10, 10, 0, 0, 3, 0);
    int drawn = 0;
    for (int i = 0; i < 7; ++i) {
        const ChartPatch &p = c.At(i, 1);
        if (p.r == kUnset)
            continue;
        ++drawn;
        EXPECT_EQ(p.g - 50, p.b - 240) << i;
        EXPECT_LT(p.b, 255) << i;
    }
    EXPECT_EQ(drawn, 5); // blue would pass 255 in the last two rows
}

TEST(TintsheetCharts, WidestChart)
{
    // Size 3 is the widest chart: all 13 columns are drawn, labelled −60 to 60, with the base at
    // the centre, (3, 6).
    const Chart c = Make(MakeTintsheetRGB, 128, 128, 128, 10, 10, 3, 0, 0, 1);
    for (const auto &p : c.patches)
        EXPECT_NE(p.r, kUnset);
    for (int j = 0; j < 13; ++j)
        EXPECT_EQ(c.columns[j].value, (j - 6) * 10);
    EXPECT_TRUE(c.At(3, 6).isBase);
}

TEST(TintsheetCharts, RefusesWhatItCannotLayOut)
{
    const struct {
        Generator gen;
        int rowStep, columnStep, size, anchor, rowAxis, columnAxis;
    } cases[] = {
        {MakeTintsheetHSV, 10, 10, 4, 0, 0, 1},      {MakeTintsheetHSV, 10, 10, -1, 0, 0, 1},
        {MakeTintsheetHSV, 10, 10, 0, 5, 0, 1},      {MakeTintsheetHSV, 10, 10, 0, -1, 0, 1},
        {MakeTintsheetHSV, 10, 10, 0, 0, 3, 1},      {MakeTintsheetHSV, 10, 10, 0, 0, 0, -1},
        {MakeTintsheetHSV, 0, 10, 0, 0, 0, 1},       {MakeTintsheetHSV, 10, 0, 0, 0, 0, 1},
        {MakeTintsheetRGB, 10, 10, 7, 0, 0, 1},      {MakeTintsheetRGB, 10, 10, 0, 9, 0, 1},
        {MakeTintsheetRGB, 10, 10, 0, 0, 6, 1},      {MakeTintsheetRGB, 10, 10, 0, 0, 0, -2},
        {MakeTintsheetRGB, 0, 10, 0, 0, 0, 1},       {MakeTintsheetRGB, 10, 0, 0, 0, 0, 1},
        {MakeTintsheetRGB, 1 << 30, 10, 0, 0, 0, 1},
    };
    for (const auto &c : cases) {
        const Chart chart = Make(c.gen, 100, 100, 100, c.rowStep, c.columnStep, c.size, c.anchor, c.rowAxis,
                                 c.columnAxis, kTintsheetBadParameter);
        for (const auto &p : chart.patches)
            ASSERT_EQ(p.r, kUnset);
        for (const auto &l : chart.rows)
            ASSERT_EQ(l.value, kUnset);
        for (const auto &l : chart.columns)
            ASSERT_EQ(l.value, kUnset);
    }
    std::vector<ChartAxisLabel> labels(13);
    // A null patch array is refused too, before any label is written.
    EXPECT_EQ(MakeTintsheetRGB(1, 2, 3, 0, 10, 10, 0, 0, 0, 1, nullptr, labels.data(), labels.data()),
              kTintsheetBadParameter);
}

} // namespace
