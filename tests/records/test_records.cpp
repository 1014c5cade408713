// The records that cross the pipeline keep the sizes and offsets that stored
// files and callers rely on.
#include <gtest/gtest.h>

#include "XVRecords.h"
#include "ZTQ510Option.h"
#include "ZTQ510PrintInfo.h"

TEST(Records, SizesAndOffsets)
{
    EXPECT_EQ(sizeof(_ZTQ510_OPTION), 718u);
    EXPECT_EQ(sizeof(ENVIRON_DATA), 76u);
    EXPECT_EQ(sizeof(BAND_INFO), 40u);
    EXPECT_EQ(offsetof(OUTPUT_INFO, bWhite), 24u);
    EXPECT_EQ(offsetof(PRINT_INFO, szJobName) - offsetof(PRINT_INFO, iCopies), 4u + 129u);
}

TEST(Records, WhiteDataMirrorsOutputInfo)
{
    OUTPUT_INFO oi{};
    oi.bWhite = 1;
    oi.iChokeX = 7;
    oi.iWhiteness = 400;
    oi.fWhiteFactor = 0.88f;
    WHITEDATA_TYPE w = ZTWhiteDataOf(oi);
    EXPECT_EQ(w.bWhite, 1);
    EXPECT_EQ(w.iChokeX, 7);
    EXPECT_EQ(w.iWhiteness, 400);
    EXPECT_FLOAT_EQ(w.fWhiteFactor, 0.88f);
}
