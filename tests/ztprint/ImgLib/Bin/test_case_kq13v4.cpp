// Four-level direct quantiser: levels from the top two bits, packing.
#include <gtest/gtest.h>

#include "Case_KQ13v4.h"
#include "halftone_test_util.h"

// Checks a quantiser that maps each 16-bit sample to one of four levels by its top two bits and
// packs four 2-bit pixels into each byte, first pixel in the top bits. Opening with flag 0 gives a
// null handle, and that null handle can be passed to every writer. Opening with flag 1 writes each
// pixel twice. Each group writer fills only its own output planes: KY fills planes 0 and 1, CM
// fills planes 2 and 3, and WHITE fills plane 4. A line that ends inside a byte fills that byte
// from the top and clears the bits below.
TEST(CaseKQ13v4, LevelBoundaries)
{
    void *h = OpenCase_KQ13v4(0);
    EXPECT_EQ(h, nullptr);  // the handle is the flag itself
    EXPECT_EQ(OpenCase_KQ13v4(0), h);
    // These values sit on each side of every level boundary. 16383 is 0x3FFF with top bits 00,
    // 16384 is 0x4000 with top bits 01, and 65280 is 0xFF00 with top bits 11.
    const uint16_t values[8] = {0, 16383, 16384, 32767, 32768, 49151, 49152, 65280};
    const int levels[8] = {0, 0, 1, 1, 2, 2, 3, 3};
    Planes16 in(5, 8);
    for (int i = 0; i < 8; ++i)
        in.data[0][i] = values[i];
    Planes8 out(5, 2);
    WriteCase_KQ13v4_CMYK(h, in.get(), out.get(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(PixelAt(out.data[0], i, 2), levels[i]) << values[i];
    EXPECT_EQ(out.data[0][0], 0x05);  // 0 0 1 1
    EXPECT_EQ(out.data[0][1], 0xAF);  // 2 2 3 3
    ResetCase_KQ13v4(h);
    CloseCase_KQ13v4(h);
}

TEST(CaseKQ13v4, HighResolutionDoublesEachPixel)
{
    void *h = OpenCase_KQ13v4(1);
    ASSERT_NE(h, nullptr);
    Planes16 in(5, 4);
    // The top bits give levels 3, 1, 2 and 0, and each level is written twice, so eight 2-bit
    // pixels fill two bytes. For example, 11 11 01 01 makes 0xF5.
    in.data[4] = {65535, 16384, 32768, 0};
    Planes8 out(5, 2);
    WriteCase_KQ13v4_WHITE(h, in.get(), out.get(), 4);
    EXPECT_EQ(out.data[4][0], 0xF5);  // 3 3 1 1
    EXPECT_EQ(out.data[4][1], 0xA0);  // 2 2 0 0
}

TEST(CaseKQ13v4, GroupsTouchOnlyTheirPlanes)
{
    // Every sample is 65280, which is level 3, so a written byte reads 0xFF. The 0x11 fill marks
    // the bytes that were left alone.
    Planes16 in(5, 4, 65280);
    Planes8 out(5, 1, 0x11);
    WriteCase_KQ13v4_KY(nullptr, in.get(), out.get(), 4);
    EXPECT_EQ(out.data[0][0], 0xFF);
    EXPECT_EQ(out.data[1][0], 0xFF);
    EXPECT_EQ(out.data[2][0], 0x11);
    WriteCase_KQ13v4_CM(nullptr, in.get(), out.get(), 4);
    EXPECT_EQ(out.data[2][0], 0xFF);
    EXPECT_EQ(out.data[3][0], 0xFF);
    EXPECT_EQ(out.data[4][0], 0x11);
}

TEST(CaseKQ13v4, LastPartialByteIsWrittenFromTheTop)
{
    // Sample 49152 is level 3. Six pixels make 12 bits, and the 0x5A fill shows that the low
    // nibble of the second byte is cleared rather than kept.
    Planes16 in(5, 6, 49152);
    Planes8 out(5, 2, 0x5A);
    WriteCase_KQ13v4_CMYK(nullptr, in.get(), out.get(), 6);
    EXPECT_EQ(out.data[0][0], 0xFF);
    EXPECT_EQ(out.data[0][1], 0xF0);  // pixels 4 and 5, zeros below
}
