// Ordered dither: matrix rows and shifts down the page, bit packing.
#include <gtest/gtest.h>

#include <random>

#include "XVDither.h"
#include "XVDitherTables.h"
#include "halftone_test_util.h"

namespace {

// Checks the ordered dither XVDither16. Each plane compares the top byte of each sample with a
// threshold from that plane's own matrix. The matrix row is the page line modulo the matrix
// height. The starting column moves on by width minus interval for each full matrix height of
// lines, wrapping at the width. Resolution 0 writes one bit per sample and resolution 3 writes
// two, packed from the top bit. The Threshold helper repeats this lookup so that the test can
// predict every bit, and the Dither wrapper closes its handle when it goes out of scope.
struct Dither {
    XV_DITHER_PARAM *h;
    explicit Dither(int resH) : h(OpenXVDitherParam(RESOLUTION{resH, resH})) {}
    ~Dither() { CloseXVDitherParam(h); }
};

// Threshold of plane p for sample i on page line `line` (one bit per sample).
int Threshold(int p, int line, int i)
{
    int w = iDitherSizeX600[p], h = iDitherSizeY600[p], s = iDitherInterval600[p];
    int col = ((line / h) * (w - s) + i) % w;
    return pDitherPointer600[p][(line % h) * w + col];
}

}  // namespace

TEST(Dither, RowAndShiftFollowTheLine)
{
    Dither d(0);
    std::mt19937 rng(7);
    const int count = 100;
    Planes16 in(5, count);
    for (auto &plane : in.data)
        for (auto &v : plane)
            v = uint16_t(rng() & 0xFFFF);
    for (int line : {0, 5, 12, 13, 47, 1000}) {
        // 100 samples need 13 bytes, so the last byte holds only four bits.
        Planes8 out(5, (count + 7) / 8);
        ASSERT_EQ(XVDither16(d.h, in.get(), out.get(), count, line, 0, 5), 0);
        for (int p = 0; p < 5; ++p)
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(PixelAt(out.data[p], i, 1), (in.data[p][i] >> 8) > Threshold(p, line, i) ? 1 : 0)
                    << "plane " << p << " line " << line << " sample " << i;
    }
}

TEST(Dither, Line12OfBlackStartsAtColumn12OfRow0)
{
    Dither d(0);
    Planes16 in(1, 24);
    // Each sample sits exactly on row 0's threshold at column 12 + i: no dot;
    // one more and it prints.
    for (int i = 0; i < 24; ++i)
        in.data[0][i] = uint16_t(K600Dither[(12 + i) % 24] << 8);
    // The 0xFF fill shows that zero bits are really written, not skipped.
    Planes8 out(1, 3, 0xFF);
    ASSERT_EQ(XVDither16(d.h, in.get(), out.get(), 24, 12, 0, 1), 0);
    EXPECT_EQ(CountOnes(out.data[0], 3), 0);
    for (int i = 0; i < 24; ++i)
        in.data[0][i] = uint16_t((K600Dither[(12 + i) % 24] + 1) << 8);
    ASSERT_EQ(XVDither16(d.h, in.get(), out.get(), 24, 12, 0, 1), 0);
    EXPECT_EQ(CountOnes(out.data[0], 3), 24);
}

TEST(Dither, TwoBitsPerSampleAndPartialByte)
{
    // At resolution 3 each sample becomes two dots, so 10 samples make 20 bits.
    Dither d(3);
    Planes16 in(1, 10, 0xFFFF);
    Planes8 out(1, 4, 0x5A);
    ASSERT_EQ(XVDither16(d.h, in.get(), out.get(), 10, 0, 0, 1), 0);
    EXPECT_EQ(out.data[0][0], 0xFF);
    EXPECT_EQ(out.data[0][1], 0xFF);
    EXPECT_EQ(out.data[0][2], 0xF0);  // 20 bits: the last byte's top four
    EXPECT_EQ(out.data[0][3], 0x5A);  // nothing past the line
    // The two dots of a sample meet two neighbouring thresholds.
    for (int i = 0; i < 10; ++i)
        in.data[0][i] = uint16_t(std::max(K600Dither[2 * i], K600Dither[2 * i + 1]) << 8);
    ASSERT_EQ(XVDither16(d.h, in.get(), out.get(), 10, 0, 0, 1), 0);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(PixelAt(out.data[0], 2 * i, 1), K600Dither[2 * i] < K600Dither[2 * i + 1] ? 1 : 0) << i;
        EXPECT_EQ(PixelAt(out.data[0], 2 * i + 1, 1), K600Dither[2 * i + 1] < K600Dither[2 * i] ? 1 : 0) << i;
    }
}

TEST(Dither, FullAndEmptySamples)
{
    Dither d(0);
    for (int line = 0; line < 20; ++line) {
        // The top byte 255 is expected to beat every threshold and the top byte 0 to beat none.
        // The 0xFF fill on b shows that zeros are written.
        Planes16 full(5, 77, 0xFFFF), low(5, 77, 0x00FF);
        Planes8 a(5, 10), b(5, 10, 0xFF);
        ASSERT_EQ(XVDither16(d.h, full.get(), a.get(), 77, line, 0, 5), 0);
        ASSERT_EQ(XVDither16(d.h, low.get(), b.get(), 77, line, 0, 5), 0);
        for (int p = 0; p < 5; ++p) {
            EXPECT_EQ(CountOnes(a.data[p], 10), 77);
            EXPECT_EQ(CountOnes(b.data[p], 10), 0);
        }
    }
}

TEST(Dither, Handles)
{
    EXPECT_EQ(CloseXVDitherParam(nullptr), XV_ERR_DITHER_CLOSE);
    // Both a null handle and a handle of -1 are refused with the close error.
    EXPECT_EQ(CloseXVDitherParam(reinterpret_cast<XV_DITHER_PARAM *>(intptr_t(-1))), XV_ERR_DITHER_CLOSE);
    Planes16 in(5, 8);
    Planes8 out(5, 1);
    EXPECT_EQ(XVDither16(nullptr, in.get(), out.get(), 8, 0, 0, 5), XV_ERR_DITHER_LINE);
    Dither d(0);
    // The last argument is the plane count, and the test expects 6 planes to be refused.
    EXPECT_EQ(XVDither16(d.h, in.get(), out.get(), 8, 0, 0, 6), XV_ERR_DITHER_LINE);
}
