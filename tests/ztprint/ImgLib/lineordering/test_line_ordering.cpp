/*
 * Tests the line-ordering and point-ordering buffers. These are arrays of per-line entries,
 * allocated zeroed, each with a plane count, a plane size and 8-bit or 16-bit storage, plus flags
 * for blank and invalid lines. Lines is an RAII holder that frees its array with the same count it
 * was allocated with. The tests fix the copy rules: the blank flag is copied first, and when it is
 * set in the source nothing else is copied; planes are copied only when the shapes match; the
 * invalid flag is never carried over. Failures return negative codes from -221 to -230.
 */
#include <gtest/gtest.h>

#include "XVLineOrdering.h"

namespace {

struct Lines {
    _LINE_ORDERING_DATA *p;
    int32_t n;
    Lines(int32_t count, int32_t size, int32_t colors, bool is16) : p(XVAlloc_N_LineOrderingData(count, size, colors, is16)), n(count) {}
    // The free call needs the entry count, so n must match the count used at allocation.
    ~Lines() { if (p) XVFree_N_LineOrderingData(p, n); }
};

} // namespace

TEST(LineOrdering, AllocZeroedAndShaped)
{
    Lines b(2, 5, 3, false), w(1, 4, 5, true);
    ASSERT_TRUE(b.p && w.p);
    EXPECT_EQ(XVGetColorNum_LineOrdering(&b.p[1]), 3);
    EXPECT_EQ(XVGetDataSize_LineOrdering(&b.p[1]), 5);
    // An entry has storage of one width only, and the getter for the other width returns null.
    EXPECT_EQ(XVGet16bitData_LineOrdering(&b.p[0]), nullptr);
    EXPECT_EQ(XVGetByteData_LineOrdering(&w.p[0]), nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w.p[0].pp16bitData[4][i], 0);
    EXPECT_EQ(XVGetB16bit_LineOrderingData(&w.p[0]), 1);
    EXPECT_EQ(XVGetBNULL_LineOrderingData(&w.p[0]), 0);
}

TEST(LineOrdering, EmptyArrayAndNullArguments)
{
    _LINE_ORDERING_DATA *empty = XVAlloc_N_LineOrderingData(0, 10, 5, 1);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(XVFree_N_LineOrderingData(empty, 0), 0);
    EXPECT_EQ(XVAlloc_N_LineOrderingData(-1, 10, 5, 1), nullptr);
    // A null array gets its own code for each call: -221 from free and -226 from reset.
    EXPECT_EQ(XVFree_N_LineOrderingData(nullptr, 1), -221);
    EXPECT_EQ(XVReset_N_LineOrderingData(nullptr, 1), -226);
    Lines a(1, 4, 2, true);
    EXPECT_EQ(XVCopyLineOrderingData(a.p, nullptr), -225);
    // The range form of copy reports a null source as -230, not -225.
    EXPECT_EQ(XVCopyLineOrderingData(a.p, nullptr, 0, 1), -230);
}

TEST(LineOrdering, CopyPlanesButNotInvalidFlag)
{
    Lines s(1, 3, 2, true), d(1, 3, 2, true);
    s.p[0].pp16bitData[1][2] = 65280;
    XVSetInvalid_LineOrderingData(&s.p[0], 1);
    EXPECT_EQ(XVCopyLineOrderingData(d.p, s.p), 0);
    EXPECT_EQ(d.p[0].pp16bitData[1][2], 65280);
    // The planes are copied but the invalid flag is not, so the destination keeps its 0.
    EXPECT_EQ(XVGetInvalid_LineOrderingData(&d.p[0]), 0);
}

TEST(LineOrdering, BlankSourceCopiesOnlyTheFlag)
{
    // The shapes differ in size, plane count and width, yet both copies succeed, because a blank
    // source passes only its flag and leaves the destination's data (the 9) alone.
    Lines s(1, 3, 2, true), d(1, 7, 4, false);
    d.p[0].ppByteData[0][0] = 9;
    XVSetBNULL_LineOrderingData(&s.p[0], 1);
    EXPECT_EQ(XVCopyLineOrderingData(d.p, s.p), 0);
    EXPECT_EQ(XVCopyLineOrderingData(d.p, s.p, 0, 1), 0);
    EXPECT_EQ(XVGetBNULL_LineOrderingData(&d.p[0]), 1);
    EXPECT_EQ(d.p[0].ppByteData[0][0], 9);
}

TEST(LineOrdering, ShapeMismatchAfterBlankFlagCopied)
{
    Lines s(1, 3, 2, true), d(1, 3, 2, false);
    XVSetBNULL_LineOrderingData(&d.p[0], 1);
    // The blank flag is copied before the shape check, so the destination's 1 becomes the source's
    // 0 even though the call fails with -228.
    EXPECT_EQ(XVCopyLineOrderingData(d.p, s.p), -228);
    EXPECT_EQ(XVGetBNULL_LineOrderingData(&d.p[0]), 0);
    // The range form reports the same mismatch as -229.
    EXPECT_EQ(XVCopyLineOrderingData(d.p, s.p, 0, 1), -229);
}

TEST(LineOrdering, RangeCopy)
{
    Lines s(1, 2, 5, false), d(1, 2, 2, false);
    for (int i = 0; i < 5; ++i)
        s.p[0].ppByteData[i][1] = static_cast<uint8_t>(10 + i);
    // The range is inclusive: planes 3 and 4 of the source land in planes 0 and 1 of the
    // destination, giving 13 and 14.
    EXPECT_EQ(XVCopyLineOrderingData(d.p, s.p, 3, 4), 0);
    EXPECT_EQ(d.p[0].ppByteData[0][1], 13);
    EXPECT_EQ(d.p[0].ppByteData[1][1], 14);
    EXPECT_EQ(XVCopyLineOrderingData(d.p, s.p, 2, 4), -229);  // three planes into two
    EXPECT_EQ(XVCopyLineOrderingData(d.p, s.p, 4, 5), -229);  // past the source
}

TEST(LineOrdering, ResetClearsFlagsAndPlanes)
{
    Lines a(2, 3, 2, false);
    a.p[1].ppByteData[1][2] = 7;
    XVSetBNULL_LineOrderingData(&a.p[1], 1);
    XVSetInvalid_LineOrderingData(&a.p[1], 1);
    EXPECT_EQ(XVReset_N_LineOrderingData(a.p, 2), 0);
    EXPECT_EQ(a.p[1].ppByteData[1][2], 0);
    EXPECT_EQ(XVGetBNULL_LineOrderingData(&a.p[1]), 0);
    EXPECT_EQ(XVGetInvalid_LineOrderingData(&a.p[1]), 0);
}

TEST(PointOrdering, AllocAndFree)
{
    _POINT_ORDERING_DATA *p = XVAlloc_NLine_PointOrderingData(3, 4, 5);
    ASSERT_NE(p, nullptr);
    // The byte size is size times colours, 4 * 5 = 20, so index 19 is the last byte, still zero.
    EXPECT_EQ(XVGetByteSize_PointOrdering(&p[2]), 20);
    EXPECT_EQ(XVGetByteData_PointOrdering(&p[2])[19], 0);
    EXPECT_EQ(XVGetBNULL_PointOrderingData(&p[2]), 0);
    EXPECT_EQ(XVFree_NLine_PointOrderingData(p, 3), 0);
    // A null array passed to free returns -223.
    EXPECT_EQ(XVFree_NLine_PointOrderingData(nullptr, 3), -223);

    p = XVAlloc_NLine_PointOrderingData(2, 4, 1);
    std::free(p[1].pByteData);
    p[1].pByteData = nullptr;  // an entry without a buffer ends the walk
    EXPECT_EQ(XVFree_NLine_PointOrderingData(p, 2), -222);
}
