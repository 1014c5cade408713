// Properties of the built-in halftone tables that the methods rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "XVDitherTables.h"
#include "XVHalftoneTables.h"

namespace {

// Counts how often each value occurs in the first n entries.
std::map<int, int> Histogram(const int16_t *v, int n)
{
    std::map<int, int> h;
    for (int i = 0; i < n; ++i)
        ++h[v[i]];
    return h;
}

// Smallest toroidal distance between two of the positions whose value is
// at most `upTo`: blue noise spreads the first thresholds evenly.
double MinSpacing(const int16_t *m, int upTo)
{
    // Collects the cells as (column, row) = (i & 255, i >> 8).
    std::vector<std::pair<int, int>> pts;
    for (int i = 0; i < 65536; ++i)
        if (m[i] <= upTo)
            pts.push_back({i & 255, i >> 8});
    // The comparison is over all pairs. The result stays at 1e9 when fewer than two cells qualify.
    double best = 1e9;
    for (size_t a = 0; a < pts.size(); ++a)
        for (size_t b = a + 1; b < pts.size(); ++b) {
            int dx = std::abs(pts[a].first - pts[b].first), dy = std::abs(pts[a].second - pts[b].second);
            // Distances wrap around the 256-cell tile in both axes, so columns 2 and 254 are 4
            // apart.
            dx = std::min(dx, 256 - dx);
            dy = std::min(dy, 256 - dy);
            best = std::min(best, std::sqrt(double(dx * dx + dy * dy)));
        }
    return best;
}

}  // namespace

// Values span 0..255. Values 0, 1 and 2 together take 128 + 128 + 512 = 768 cells, the share of
// three values, and every other value is near 65536 / 256 = 256.
TEST(HalftoneTables, ThresholdMatrixHistogram)
{
    auto h = Histogram(BN_p256, 65536);
    EXPECT_EQ(h.begin()->first, 0);
    EXPECT_EQ(h.rbegin()->first, 255);
    EXPECT_EQ(h[0], 128);
    EXPECT_EQ(h[1], 128);
    EXPECT_EQ(h[2], 512);
    for (int v = 3; v <= 255; ++v)
        EXPECT_NEAR(h[v], 256, 8) << v;
}

// All 512 values from -256 to 255 occur, each near 65536 / 512 = 128 times.
TEST(HalftoneTables, ModulationMatrixHistogram)
{
    auto h = Histogram(BN_pm256, 65536);
    EXPECT_EQ(h.begin()->first, -256);
    EXPECT_EQ(h.rbegin()->first, 255);
    EXPECT_EQ(h.size(), 512u);
    for (auto &kv : h)
        EXPECT_NEAR(kv.second, 128, 4) << kv.first;
}

TEST(HalftoneTables, LowThresholdsAreSpreadLikeBlueNoise)
{
    // 256 points on 65536 cells: a random pattern would put some side by side.
    EXPECT_GE(MinSpacing(BN_p256, 1), 6.0);
    // Values at most -255 are -256 and -255, about 256 cells.
    EXPECT_GE(MinSpacing(BN_pm256, -255), 6.0);
}

// The first 256 entries range from -45 to 6, and entries 256..1023 are all zero.
TEST(HalftoneTables, InitialErrors)
{
    int lo = 0, hi = 0;
    for (int i = 0; i < 256; ++i) {
        lo = std::min<int>(lo, INITERR[i]);
        hi = std::max<int>(hi, INITERR[i]);
    }
    EXPECT_EQ(lo, -45);
    EXPECT_EQ(hi, 6);
    for (int i = 256; i < 1024; ++i)
        ASSERT_EQ(INITERR[i], 0) << i;
}

TEST(HalftoneTables, InputScale)
{
    EXPECT_EQ(BN_in1023[0], 0);
    EXPECT_EQ(BN_in1023[32], 1);  // 32 * 1023 / 65280 = 0.50
    EXPECT_EQ(BN_in1023[31], 0);
    EXPECT_EQ(BN_in1023[32640], 512);
    EXPECT_EQ(BN_in1023[65280], 1023);
    for (int v = 65281; v < 65288; ++v)
        EXPECT_EQ(BN_in1023[v], 0);
    for (int v = 0; v <= 65280; v += 97)
        ASSERT_EQ(BN_in1023[v], int(std::floor(v * 1023.0 / 65280 + 0.5))) << v;
}

// The 4096-entry sequence ranges from 2 to 222 and is mostly 2. Each of the four band tables spans
// exactly its own 64 values.
TEST(HalftoneTables, ThresholdSequences)
{
    int twos = 0, lo = 255, hi = 0;
    for (int i = 0; i < 4096; ++i) {
        twos += xvht::THREOK[i] == 2;
        lo = std::min<int>(lo, xvht::THREOK[i]);
        hi = std::max<int>(hi, xvht::THREOK[i]);
    }
    EXPECT_EQ(twos, 2869);
    EXPECT_EQ(lo, 2);
    EXPECT_EQ(hi, 222);
    const uint8_t *bands[4] = {xvht::THREOK1, xvht::THREOK2, xvht::THREOK3, xvht::THREOK4};
    for (int b = 0; b < 4; ++b) {
        auto [mn, mx] = std::minmax_element(bands[b], bands[b] + 4096);
        EXPECT_EQ(*mn, 64 * b);
        EXPECT_EQ(*mx, 64 * b + 63);
    }
}

TEST(HalftoneTables, DitherMatrices)
{
    // Width, height and row-to-row column shift of each plane's 600-dpi dither tile.
    const int w[5] = {24, 16, 68, 68, 24}, h[5] = {12, 16, 4, 4, 12}, s[5] = {12, 0, 16, 52, 12};
    for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(iDitherSizeX600[p], w[p]);
        EXPECT_EQ(iDitherSizeY600[p], h[p]);
        EXPECT_EQ(iDitherInterval600[p], s[p]);
        std::vector<int> seen(256, 0);
        // Every value 0..254 appears in each tile, and 255 never does.
        for (int i = 0; i < w[p] * h[p]; ++i)
            ++seen[pDitherPointer600[p][i]];
        for (int v = 0; v <= 254; ++v)
            EXPECT_GT(seen[v], 0) << "plane " << p << " value " << v;
        EXPECT_EQ(seen[255], 0) << p;
    }
    // The first entries of the K and W one-dimensional dither tables.
    const uint8_t k[] = {248, 247, 211, 151, 51, 9, 5, 12, 55, 154, 204, 240};
    const uint8_t wt[] = {3, 10, 52, 152, 202, 237, 250, 245};
    EXPECT_TRUE(std::equal(k, k + 12, K600Dither));
    EXPECT_TRUE(std::equal(wt, wt + 8, W600Dither));
}

TEST(HalftoneTables, DitherMatricesAreClustered)
{
    // A clustered-dot screen grows its dots from a few centres: the cells of
    // the lowest thresholds touch one another.
    for (int p = 0; p < 5; ++p) {
        const int w = iDitherSizeX600[p], h = iDitherSizeY600[p], s = iDitherInterval600[p];
        auto at = [&](int x, int y) {
            // The tile index is floored for negative y too, so row -1 falls in tile -1, last row.
            int tile = (y >= 0 ? y / h : (y - h + 1) / h);
            int row = y - tile * h;
            // Each tile further down shifts columns by w - s and wraps. Plane 0 (w 24, s 12)
            // shifts by 12 per tile, and plane 1 (w 16, s 0) shifts by 16, which is no shift.
            int col = ((x + tile * (w - s)) % w + w) % w;
            return pDitherPointer600[p][row * w + col];
        };
        int isolated = 0, low = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Only cells below 64 are checked; a cell is isolated when none of its 8
                // neighbours is also below 64.
                if (at(x, y) >= 64)
                    continue;
                ++low;
                bool neighbour = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if ((dx || dy) && at(x + dx, y + dy) < 64)
                            neighbour = true;
                isolated += !neighbour;
            }
        EXPECT_GT(low, 0);
        EXPECT_EQ(isolated, 0) << "plane " << p;
    }
}
