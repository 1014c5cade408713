/*
 * Checks the white choke against a direct whole-page model. A Page holds one 16-bit plane each for
 * K, Y, C, M and W per line. Feed passes lines into a CutWhite the way the line maker does.
 * Reference computes the expected W plane from per-pixel flags and ellipse point lists. Random
 * pages from Fill are run through both paths and must match exactly. The remaining tests pin down
 * which object Create returns, the ellipse point sets, edge padding, the non-bleed limit and blank
 * or short lines.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "CutWhite.h"
#include "XVLineOrdering.h"

namespace {

// A page of 16-bit planes K, Y, C, M, W.
struct Page {
    int w, h;
    _LINE_ORDERING_DATA *lines;
    // Five planes are allocated, so plane index 4 is always W. The destructor frees exactly the h
    // lines allocated here.
    Page(int width, int height) : w(width), h(height), lines(XVAlloc_N_LineOrderingData(height, width, 5, 1)) {}
    ~Page() { XVFree_N_LineOrderingData(lines, h); }
    // Returns a writable reference into line y's sample array without any bounds check, so callers
    // must keep x below w and y below h.
    uint16_t &At(int plane, int x, int y) { return lines[y].pp16bitData[plane][x]; }
    // Copies the W plane row by row into one row-major vector, the same layout Reference returns,
    // so whole pages compare with a single EXPECT_EQ.
    std::vector<uint16_t> White() const
    {
        std::vector<uint16_t> v;
        for (int y = 0; y < h; ++y)
            v.insert(v.end(), lines[y].pp16bitData[4], lines[y].pp16bitData[4] + w);
        return v;
    }
};

// The memset zeroes every field not set here, bWhiteScale among them. cx and cy are the choke
// radii, nb1 and nb2 the non-bleed radii, and nbLimit becomes iWhitenessNonBleed.
WHITEDATA_TYPE White(int cx, int cy, int nb1, int nb2, int nbLimit = 20000)
{
    WHITEDATA_TYPE wd;
    std::memset(&wd, 0, sizeof wd);
    wd.bWhite = 1;
    wd.iChokeX = cx;
    wd.iChokeY = cy;
    wd.iNonBleedLevel1 = nb1;
    wd.iNonBleedLevel2 = nb2;
    wd.iWhitenessNonBleed = nbLimit;
    wd.fWhiteFactor = 1.0f;
    return wd;
}

// Feeds the page as the line maker does: the middle of the window is cut once
// `my` further lines are in, and null lines finish the page.
void Feed(CutWhite &cw, Page &p, int my)
{
    // Runs h + my steps: real lines are added first, then nullptr pushes the window on. Each line
    // is cut once `my` later lines are in. For h = 3 and my = 1: add 0; add 1, cut 0; add 2, cut
    // 1; add null, cut 2.
    for (int j = 0; j < p.h + my; ++j) {
        cw.AddLine(j < p.h ? &p.lines[j] : nullptr);
        if (j >= my)
            cw.Cut(&p.lines[j - my]);
    }
}

// The choke as the rules state it: whole-page flags, the full point lists,
// and the rim shortcut after an unmarked like neighbour.
std::vector<uint16_t> Reference(Page &p, const WHITEDATA_TYPE &wd)
{
    // The first pair of radii drives the choke of colour-over-white pixels; the second pair drives
    // the non-bleed limit on white-only pixels.
    const int rx1 = wd.iChokeX, ry1 = wd.iChokeY, rx2 = wd.iNonBleedLevel1, ry2 = wd.iNonBleedLevel2;
    // Tests x²/rx² + y²/ry² ≤ 1 multiplied out, in long so radius 100 squared twice does not
    // overflow. With ry = 0 it holds only on row 0, and the loop bounds keep |x| ≤ rx.
    auto inside = [](long rx, long ry, long x, long y) { return rx * rx * ry * ry >= rx * rx * y * y + ry * ry * x * x; };
    // Lists every point of the ellipse except the centre. With arch set, it keeps only points
    // whose right neighbour is outside, one rim point per row. For radii (1,0) the full list is
    // (-1,0),(1,0) and the arch is (1,0).
    auto points = [&](int rx, int ry, bool arch) {
        std::vector<Point2> v;
        for (int y = -ry; y <= ry; ++y)
            for (int x = -rx; x <= rx; ++x)
                if ((x || y) && inside(rx, ry, x, y) && (!arch || x + 1 > rx || !inside(rx, ry, x + 1, y)))
                    v.push_back({x, y});
        return v;
    };
    const auto all1 = points(rx1, ry1, false), arch1 = points(rx1, ry1, true);
    const auto all2 = points(rx2, ry2, false), arch2 = points(rx2, ry2, true);
    // Flag per pixel: 0 means no white, 1 means white only, 2 means white with any colour.
    std::vector<uint8_t> f(static_cast<size_t>(p.w) * p.h);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            if (p.At(4, x, y))
                f[y * p.w + x] = (p.At(0, x, y) | p.At(1, x, y) | p.At(2, x, y) | p.At(3, x, y)) ? 2 : 1;
    // Anything off the page reads as flag 0, so the padding counts as no white.
    auto flag = [&](int x, int y) -> uint8_t { return (x < 0 || y < 0 || x >= p.w || y >= p.h) ? 0 : f[y * p.w + x]; };
    std::vector<uint16_t> out = p.White();
    // Flags are overwritten in place as marks. A left neighbour that was marked no longer equals 1
    // or 2, so the current pixel falls back to the full list. The arch shortcut is taken only
    // after an unmarked neighbour of the same kind, whose own full search already found nothing.
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            uint8_t &s = f[y * p.w + x];
            // A pixel that is not marked still has its white capped at 65280.
            uint16_t lim = 65280;
            if (s == 2) {
                const auto &l = flag(x - 1, y) == 2 ? arch1 : all1;
                for (const Point2 &q : l)
                    if (flag(x + q.x, y + q.y) == 0) {
                        // 130 keeps bit 1, so a colour pixel that lost its white still counts as
                        // colour for the white-only test below.
                        s = 130;
                        lim = 0;
                        break;
                    }
            } else if (s == 1) {
                const auto &l = flag(x - 1, y) == 1 ? arch2 : all2;
                for (const Point2 &q : l)
                    if (flag(x + q.x, y + q.y) & 2) {
                        // 129 keeps bit 0 and has no bit 1, so this mark never makes the pixel
                        // count as colour for its neighbours.
                        s = 129;
                        lim = static_cast<uint16_t>(wd.iWhitenessNonBleed);
                        break;
                    }
            }
            uint16_t &w = out[static_cast<size_t>(y) * p.w + x];
            // The limit only ever lowers white; values already below it are kept.
            if (w > lim)
                w = lim;
        }
    return out;
}

// Blobs of colour over white, white-only areas and bare ground, with noise.
void Fill(Page &p, std::mt19937 &rng)
{
    // R gives blob half-sizes from 1 to 12. K gives 0 to 9 and is used both for blob kind (K % 3)
    // and for the noise odds.
    std::uniform_int_distribution<int> X(0, p.w - 1), Y(0, p.h - 1), R(1, 12), K(0, 9);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            p.At(4, x, y) = 30000;
    // Fourteen square blobs, clipped to the page; later blobs overwrite earlier ones where they
    // overlap.
    for (int b = 0; b < 14; ++b) {
        const int cx = X(rng), cy = Y(rng), r = R(rng), kind = K(rng) % 3;
        for (int y = std::max(0, cy - r); y < std::min(p.h, cy + r); ++y)
            for (int x = std::max(0, cx - r); x < std::min(p.w, cx + r); ++x) {
                if (kind == 0) { // bare ground
                    p.At(4, x, y) = 0;
                    p.At(2, x, y) = 0;
                } else if (kind == 1) { // colour over white
                    p.At(2, x, y) = 40000;
                    p.At(4, x, y) = 50000;
                } else { // colour without white
                    p.At(3, x, y) = 1000;
                    p.At(4, x, y) = 0;
                }
            }
    }
    // One noise pixel per 40 pixels of page. W becomes 0 with odds 3 in 10, otherwise 65280. K
    // becomes 500 with odds 5 in 10, otherwise 0.
    for (int n = 0; n < p.w * p.h / 40; ++n) {
        const int x = X(rng), y = Y(rng);
        p.At(4, x, y) = K(rng) < 3 ? 0 : 65280;
        p.At(0, x, y) = K(rng) < 5 ? 500 : 0;
    }
}

} // namespace

// With all radii zero or bWhite off, Create returns CutWhiteNull, which leaves W untouched. A
// non-bleed radius alone is enough for CutWhiteImpl. A choke radius of 100000 makes Create return
// nullptr.
TEST(CutWhite, CreateChoosesNullWithoutWhiteOrRadius)
{
    Page p(8, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 8; ++x)
            p.At(4, x, y) = static_cast<uint16_t>(1000 + x);
    p.At(0, 4, 1) = 100;
    auto before = p.White();
    auto none = CutWhite::Create(White(0, 0, 0, 0), 8);
    ASSERT_TRUE(none);
    EXPECT_NE(dynamic_cast<CutWhiteNull *>(none.get()), nullptr);
    // A delay of 0 cuts each line right after it is added.
    Feed(*none, p, 0);
    EXPECT_EQ(p.White(), before);
    WHITEDATA_TYPE off = White(3, 3, 0, 0);
    off.bWhite = 0;
    EXPECT_NE(dynamic_cast<CutWhiteNull *>(CutWhite::Create(off, 8).get()), nullptr);
    EXPECT_NE(dynamic_cast<CutWhiteImpl *>(CutWhite::Create(White(0, 0, 0, 1), 8).get()), nullptr);
    EXPECT_EQ(CutWhite::Create(White(100000, 1, 0, 0), 8), nullptr);
}

// At radius 100 the ellipse holds about π·100² points, and the arch has one point for each of rows
// -100 to 100. At radius 300, 2·212² = 89888 ≤ 90000, so (212,212) is inside. 2·213² = 90738 is
// over, so (213,213) is outside.
TEST(CutWhite, EllipsePointsAndRim)
{
    EllipseBitmap e(1, 0);
    auto all = e.PointsOfAll(), arch = e.PointsOfArch();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].x, -1);
    EXPECT_EQ(all[1].x, 1);
    ASSERT_EQ(arch.size(), 1u);
    EXPECT_EQ(arch[0].x, 1);
    EXPECT_EQ(arch[0].y, 0);
    // Radius 100: about 31,000 points, and the rim has one point per row.
    EllipseBitmap big(100, 100);
    EXPECT_NEAR(static_cast<double>(big.PointsOfAll().size()), 31400.0, 200.0);
    EXPECT_EQ(big.PointsOfArch().size(), 201u);
    // Past radius 255 the 32-bit test would wrap; the rim stays round.
    EllipseBitmap huge(300, 300);
    EXPECT_TRUE(huge.Inside(300, 0));
    EXPECT_TRUE(huge.Inside(0, -300));
    EXPECT_FALSE(huge.Inside(300, 1));
    EXPECT_TRUE(huge.Inside(212, 212));
    EXPECT_FALSE(huge.Inside(213, 213));
}

// With radii (2,1), offsets (±2,0) reach the padding from columns 0, 1, 10 and 11. Offsets (0,±1)
// reach it from rows 0 and 8. Feed's delay of 1 matches the vertical radius.
TEST(CutWhite, EdgesCutWhiteUnderColour)
{
    // A colour-over-white area touching every edge loses its white within the
    // radius of each edge; the padding counts as no white.
    Page p(12, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x) {
            p.At(1, x, y) = 100;
            p.At(4, x, y) = 40000;
        }
    auto cw = CutWhite::Create(White(2, 1, 0, 0), 12);
    Feed(*cw, p, 1);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool nearEdge = x < 2 || x > 9 || y < 1 || y > 7;
            EXPECT_EQ(p.At(4, x, y), nearEdge ? 0 : 40000) << x << "," << y;
        }
}

// The non-bleed ellipse is centred on the colour pixel at (120,6). Row 0 is 6 rows up, so the
// offset must satisfy x² ≤ 10000 − 36 = 9964, giving |x| ≤ 99. That is why 219 is limited and 220
// is not. The colour pixel keeps its white because a choke of radius 0 has an empty point list.
TEST(CutWhite, WhiteOnlyBorderKeepsWhiteAndIsLimited)
{
    // White under colour surrounded by white-only pixels: only flag 0 cuts.
    // Choke radius 0 with non-bleed radius 100: nothing is removed, white-only
    // pixels within the big ellipse get the non-bleed limit.
    Page p(240, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 240; ++x)
            p.At(4, x, y) = 65280;
    p.At(0, 120, 6) = 900;
    auto cw = CutWhite::Create(White(0, 0, 100, 100, 12345), 240);
    ASSERT_NE(dynamic_cast<CutWhiteImpl *>(cw.get()), nullptr);
    Feed(*cw, p, 100);
    EXPECT_EQ(p.At(4, 120, 6), 65280);
    EXPECT_EQ(p.At(4, 20, 6), 12345);
    EXPECT_EQ(p.At(4, 19, 6), 65280);
    EXPECT_EQ(p.At(4, 219, 0), 12345);
    EXPECT_EQ(p.At(4, 220, 0), 65280);
    EXPECT_EQ(p.At(4, 221, 6), 65280);
}

TEST(CutWhite, NonBleedLimitScaledAndSaturated)
{
    WHITEDATA_TYPE wd = White(1, 1, 2, 2, 60000);
    wd.bWhiteScale = 1;
    wd.fWhiteFactor = 0.5f;
    auto a = CutWhite::Create(wd, 4);
    // The static_cast relies on nonzero radii making Create return CutWhiteImpl. With scaling on,
    // 60000 × 0.5 gives 30000, and 60000 × 1.5 saturates at 65535.
    EXPECT_EQ(static_cast<CutWhiteImpl *>(a.get())->NonBleedLimit(), 30000);
    wd.fWhiteFactor = 1.5f; // 90000 would wrap to 24464 in 16 bits
    auto b = CutWhite::Create(wd, 4);
    EXPECT_EQ(static_cast<CutWhiteImpl *>(b.get())->NonBleedLimit(), 65535);
}

TEST(CutWhite, MatchesReferenceOnRandomPages)
{
    // The radii are choke x, choke y, non-bleed x and non-bleed y. They include zero on one axis,
    // a non-bleed ellipse larger than the choke, and the reverse.
    const int radii[][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {2, 2, 0, 0}, {3, 1, 6, 4}, {0, 0, 5, 7},
                            {4, 6, 2, 1}, {7, 7, 7, 7}, {1, 3, 9, 2}, {10, 2, 25, 25}};
    // The fixed seed makes failures reproducible. The generator is shared across iterations, so
    // every page differs.
    std::mt19937 rng(5);
    for (const auto &r : radii)
        for (int rep = 0; rep < 3; ++rep) {
            const int w = 30 + rep * 17, h = 20 + rep * 11;
            Page p(w, h);
            Fill(p, rng);
            WHITEDATA_TYPE wd = White(r[0], r[1], r[2], r[3]);
            auto expect = Reference(p, wd);
            auto cw = CutWhite::Create(wd, w);
            // The window must hold as many later lines as the taller of the two vertical radii
            // before a line can be cut.
            Feed(*cw, p, std::max(r[1], r[3]));
            ASSERT_EQ(p.White(), expect) << r[0] << " " << r[1] << " " << r[2] << " " << r[3] << " rep " << rep;
        }
}

TEST(CutWhite, MatchesReferenceAtLargestRadius)
{
    std::mt19937 rng(11);
    // The page is wider and taller than the 201-pixel diameter of the radius-100 ellipse.
    Page p(260, 230);
    Fill(p, rng);
    WHITEDATA_TYPE wd = White(3, 3, 100, 100);
    auto expect = Reference(p, wd);
    auto cw = CutWhite::Create(wd, p.w);
    Feed(*cw, p, 100);
    EXPECT_EQ(p.White(), expect);
}

TEST(CutWhite, BlankAndShortLines)
{
    // A blank line counts as no white; a line shorter than the width is cut
    // only as far as it goes.
    Page p(6, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) {
            p.At(2, x, y) = 1;
            p.At(4, x, y) = 9;
        }
    p.lines[0].bNULL = 1;
    auto cw = CutWhite::Create(White(0, 1, 0, 0), 6);
    Feed(*cw, p, 1);
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(p.At(4, x, 1), 0);
        EXPECT_EQ(p.At(4, x, 2), 0);
    }
    auto wide = CutWhite::Create(White(1, 1, 0, 0), 64);
    // This run has no expectations: it only has to get through 6-sample lines with a cutter made
    // for width 64.
    Feed(*wide, p, 1);
}
