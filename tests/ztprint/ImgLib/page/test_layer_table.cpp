/*
 * Checks the layer table's shape and its lookup: the rows up to the -1 terminator, the search that
 * picks a row from a job's keys and whiteness, and the layers one row expands into. The search
 * cases expect, within one key set, the first row whose capacity reaches the whiteness.
 */
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "XVLayerTable.h"

TEST(LayerTable, RowsTerminatorAndIncreasingCapacities)
{
    int rows = 0;
    // The last capacity seen for each key of columns 0, 1, 2 and 4; because capacities must grow
    // within a key, the first row that reaches a whiteness is also the smallest one that does.
    std::map<std::tuple<int, int, int, int>, int> lastCapacity;
    for (const int32_t *row : LayerTbl) {
        if (row[0] == -1)
            break;
        ++rows;
        auto key = std::make_tuple(row[0], row[1], row[2], row[4]);
        auto it = lastCapacity.find(key);
        if (it != lastCapacity.end())
            EXPECT_GT(row[3], it->second) << "row " << rows;
        lastCapacity[key] = row[3];
        EXPECT_TRUE(row[6] == 1 || row[6] == 2) << "row " << rows;
        for (int c = 15; c < 19; ++c)
            EXPECT_EQ(row[c], 0);
    }
    EXPECT_EQ(rows, XV_LAYER_ROWS);
}

struct SearchCase {
    XVLayerKeys keys;
    int32_t whiteness;
    int32_t capacity;  // 0: no row
    int32_t passes;
    int32_t layers;
};

TEST(LayerTable, Search)
{
    // Worked case: whiteness 401 is above the 400 row of its group, so the 800 row with two passes
    // is expected; 801 is above all of them, so no row.
    const SearchCase cases[] = {
        {{1, 3, 0, 0, 2}, 400, 400, 1, 1},    // default garment job
        {{1, 3, 0, 0, 2}, 401, 800, 2, 1},
        {{1, 3, 0, 0, 4}, 450, 500, 1, 1},
        {{1, 3, 0, 0, 2}, 801, 0, 0, 0},      // above every capacity of its group
        {{1, 0, 1, 1, 3}, 800, 900, 2, 2},
        {{1, 0, 0, 1, 2}, 1080, 1080, 3, 2},
        {{0, 0, 0, 1, 4}, 5000, 9999, 0, 1},  // colour only
        {{0, 3, 0, 0, 0}, 0, 9999, 0, 1},
        {{1, 1, 0, 0, 2}, 100, 0, 0, 0},      // unknown resolution key
    };
    for (const SearchCase &c : cases) {
        const int32_t *row = XVFindLayerRow(c.keys, c.whiteness);
        // A capacity of 0 marks an expected miss, such as an unknown resolution key.
        if (!c.capacity) {
            EXPECT_EQ(row, nullptr) << c.whiteness;
            continue;
        }
        ASSERT_NE(row, nullptr) << c.whiteness;
        EXPECT_EQ(row[3], c.capacity);
        EXPECT_EQ(row[5], c.passes);
        EXPECT_EQ(row[6], c.layers);
    }
}

TEST(LayerTable, LayersOfRows)
{
    const int32_t *row = XVFindLayerRow({1, 0, 0, 1, 2}, 1000);  // 1080: [4,4,0] [4,-1,0]
    ASSERT_NE(row, nullptr);
    LAYER_INFO a = XVLayerOfRow(row, 0), b = XVLayerOfRow(row, 1);
    EXPECT_EQ(a.iWhitePlane1, 4);
    EXPECT_EQ(a.iWhitePlane2, -1);  // the same plane twice
    EXPECT_EQ(a.iWhitePasses, 2);
    EXPECT_EQ(b.iWhitePlane2, -1);
    EXPECT_EQ(b.iWhitePasses, 0);
    EXPECT_EQ(b.iRepeat, 1);

    row = XVFindLayerRow({0, 3, 0, 0, 2}, 0);
    LAYER_INFO c = XVLayerOfRow(row, 0);
    EXPECT_EQ(c.iWhitePlane1, -1);
    EXPECT_EQ(c.iWhitePlane2, -1);
    EXPECT_EQ(c.iWhitePasses, 0);
    // A row without white planes gives -1 here, as for the layer above.
    EXPECT_EQ(XVHighestWhitePlane(row), -1);

    row = XVFindLayerRow({1, 0, 0, 0, 0}, 1000);  // names planes 5 and 6
    EXPECT_EQ(XVHighestWhitePlane(row), 6);
    LAYER_INFO d = XVLayerOfRow(row, 1);
    EXPECT_EQ(d.iWhitePlane1, 5);
    EXPECT_EQ(d.iWhitePlane2, 6);
    EXPECT_EQ(d.iWhiteStep, 0);
}
