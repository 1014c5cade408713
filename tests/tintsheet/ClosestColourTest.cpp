// The closest printable colour in the selected printer mode.
#include <gtest/gtest.h>

#include <vector>

#include "Colour.h"
#include "GridTable.h"
#include "Tintsheet.h"

namespace {

// Each field starts at a value the search would not give, -5 or true, so a field it leaves
// unwritten fails the checks instead of passing by chance.
struct Result {
    int r = -5, g = -5, b = -5;
    double deltaE = -5;
    bool inGamut = true;
};

// The search reads the printer table loaded by the most recent Calc17GridTable call, so each test
// loads its table before calling this.
Result Search(int mode, double L, double a, double b)
{
    Result x;
    CalcConvertedRgbColor(mode, &x.r, &x.g, &x.b, &x.deltaE, &x.inGamut, L, a, b);
    return x;
}

// The answer given when no candidate qualifies: black, a deltaE of 1000, and out of gamut.
void ExpectNothingFound(const Result &x)
{
    EXPECT_EQ(x.r, 0);
    EXPECT_EQ(x.g, 0);
    EXPECT_EQ(x.b, 0);
    EXPECT_EQ(x.deltaE, 1000.0);
    EXPECT_FALSE(x.inGamut);
}

TEST(TintsheetClosest, NoTableOrNoCentreGivesDefinedAnswer)
{
    // White mode 3 is refused and leaves no printer table, yet the search still returns the
    // defined empty answer rather than reading a null table.
    ASSERT_EQ(Calc17GridTable(3, false, 0, true), kTintsheetBadParameter);
    ExpectNothingFound(Search(1, 50, 10, 10));
    // The zero table reads (0, -128, -128) everywhere, at hue 225: nothing
    // within 3 or 6 degrees of a target at hue 45.
    ASSERT_EQ(Calc17GridTable(0, true, 2, true), 0);
    ExpectNothingFound(Search(2, 50, 20, 20));
    ExpectNothingFound(Search(0, 50, 20, 20));
}

TEST(TintsheetClosest, PlainNearestForOtherModes)
{
    ASSERT_EQ(Calc17GridTable(0, false, 0, true), 0);
    // Node (12, 3, 5) of ZTQ_CO sits at RGB (12·16, 3·16, 5·16) = (192, 48, 80), which is why the
    // expected answer is within 16 of those values; bytes 1 to 3 decode to L, a and b as on the
    // next line.
    const unsigned char *n = ZTQ_CO + ((12 * 17 + 3) * 17 + 5) * 4;
    const double L = n[1] / 2.55, a = n[2] / 1.2 - 128, b = n[3] / 1.05 - 128;
    const Result first = Search(1, L, a, b);
    EXPECT_LE(first.deltaE, 1.0);
    EXPECT_NEAR(first.r, 192, 16);
    EXPECT_NEAR(first.g, 48, 16);
    EXPECT_NEAR(first.b, 80, 16);
    // Modes 4 and -7 have no match rule of their own, so they must give exactly the mode 1 answer.
    for (int mode : {4, -7}) {
        const Result x = Search(mode, L, a, b);
        EXPECT_EQ(x.r, first.r);
        EXPECT_EQ(x.g, first.g);
        EXPECT_EQ(x.b, first.b);
        EXPECT_EQ(x.deltaE, first.deltaE);
    }
    // Nothing lies strictly within 5 % of lightness 0.
    EXPECT_FALSE(Search(1, 0, 0, 0).inGamut);
}

TEST(TintsheetClosest, MatchRulesStayNearTheirConstraint)
{
    ASSERT_EQ(Calc17GridTable(0, false, 0, true), 0);
    const double L = 60, a = 30, b = -20;
    // Mode 3 keeps lightness, mode 2 keeps hue and mode 0 keeps chroma, each within 3 of the
    // target, as the checks below show.
    const struct {
        int mode;
    } cases[] = {{0}, {2}, {3}};
    for (const auto &c : cases) {
        const Result x = Search(c.mode, L, a, b);
        SCOPED_TRACE(c.mode);
        ASSERT_GE(x.r, 0);
        ASSERT_LE(x.r, 255);
        double pL, pa, pb;
        int bytes[3];
        tintsheet::ReadThroughTable(tintsheet::ptable_s, x.r, x.g, x.b, bytes);
        // The found RGB is read back through the printer table, and the reported deltaE must match
        // the recomputed one to within 0.006, the size of its rounding to two decimals.
        pL = bytes[0] / 2.55, pa = bytes[1] / 1.2001 - 128, pb = bytes[2] / 1.0501 - 128;
        EXPECT_NEAR(tintsheet::DeltaE(pL, pa, pb, L, a, b), x.deltaE, 0.006);
        if (c.mode == 3) {
            EXPECT_LT(std::fabs(pL - L), 3);
        }
        if (c.mode == 2) {
            EXPECT_LT(std::fabs(cal_h(pa, pb) - cal_h(a, b)), 3);
        }
        if (c.mode == 0) {
            EXPECT_LT(std::fabs(std::hypot(pa, pb) - std::hypot(a, b)), 3);
        }
    }
}

// A table with one distinctive node and grey elsewhere shows the fine
// window: a best node at 0 searches 0..31, one at 256 searches 224..255.
TEST(TintsheetClosest, FineWindowAtTheGridEdges)
{
    // 17³ nodes × 4 elements = 19652; every node is set to grey, so only the node changed below
    // can be the best match.
    std::vector<uint16_t> table(19652);
    for (size_t i = 0; i < table.size(); i += 4)
        table[i] = 128, table[i + 1] = 154, table[i + 2] = 134;
    uint16_t *saved = tintsheet::ptable_s;
    tintsheet::ptable_s = table.data();
    const struct {
        int node; // 0 or 16 on every channel
        int lo, hi;
    } cases[] = {{0, 0, 31}, {16, 224, 255}};
    for (const auto &c : cases) {
        // Node 16 on every channel lies at RGB 16·16 = 256, so its fine window is clipped to
        // 224..255; node 0 gives 0..31.
        uint16_t *e = table.data() + ((c.node * 17 + c.node) * 17 + c.node) * 4;
        e[0] = 20, e[1] = 240, e[2] = 40;
        const Result x = Search(1, 20 / 2.55, 240 / 1.2 - 128, 40 / 1.05 - 128);
        for (int v : {x.r, x.g, x.b}) {
            EXPECT_GE(v, c.lo) << c.node;
            EXPECT_LE(v, c.hi) << c.node;
        }
        EXPECT_FALSE(x.r == 255 && x.g == 255 && x.b == 255); // white reads as zero
        e[0] = 128, e[1] = 154, e[2] = 134;
    }
    // Restores the loaded table for later tests; EXPECT failures do not return early, so this line
    // always runs.
    tintsheet::ptable_s = saved;
}

TEST(TintsheetClosest, GamutJudgement)
{
    // The cases fit a rule where deltaE rounded to two decimals must be at most 5 and the target
    // chroma at most the gamut chroma: 5.004 rounds to 5.00 and is in, 5.006 rounds to 5.01 and is
    // out, 40.5 against 40 is out, and zero chroma is out.
    const struct {
        double gamutC, targetC, deltaE;
        bool inGamut;
    } cases[] = {
        {40, 30, tintsheet::RoundTwo(4.996), true},
        {40, 30, tintsheet::RoundTwo(5.004), true},
        {40, 30, tintsheet::RoundTwo(5.006), false},
        {40, 30, 5.01, false},
        {40, 40, 1, true},
        {40, 40.5, 1, false},
        {0, 0, 0, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tintsheet::JudgedInGamut(c.gamutC, c.targetC, c.deltaE), c.inGamut)
            << c.gamutC << " " << c.targetC << " " << c.deltaE;
    // 0.125 is exact in binary, so this checks the tie rule itself rather than a representation
    // error.
    EXPECT_EQ(tintsheet::RoundTwo(0.125), 0.13); // halves away from zero
    EXPECT_EQ(tintsheet::RoundTwo(-0.125), -0.13);
}

} // namespace
