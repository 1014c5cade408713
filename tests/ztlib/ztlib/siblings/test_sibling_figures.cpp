// Whiteness, print time and its display form, the adjustments and the
// pipeline records of the sibling models, one table per model and figure.
#include <gtest/gtest.h>

#include "SiblingRules.h"
#include "sibling_records.h"

namespace {

using sibtest::Case;

// This has the same shape as RunCases but calls one-argument figure functions; each case starts
// from a fresh base record, and a failure names both the figure and the case.
template <typename O, typename Fn>
void RunFigures(const char *figure, const std::vector<Case<O>> &cases, O (*base)(), Fn fn) {
    for (const auto &c : cases) {
        O o = base();
        c.change(o);
        EXPECT_EQ(fn(o), c.want) << figure << ": " << c.what;
    }
}

// The sizes and two offsets fix each record's byte layout: iOptionWord must begin at 694 and
// byTransLayer at 438, counted back from the record's end.
TEST(SiblingFigures, RecordSizes) {
    EXPECT_EQ(sizeof(_ZTQ8_OPTION), 715u);
    EXPECT_EQ(sizeof(_ZTQ8HV_OPTION), 726u);
    EXPECT_EQ(sizeof(_ZTQ950HM_OPTION), 714u);
    EXPECT_EQ(sizeof(_ZTQlux_OPTION), 715u);
    EXPECT_EQ(sizeof(_N4QZ_OPTION), 726u);
    EXPECT_EQ(offsetof(_ZTQ950HM_OPTION, iOptionWord), 714u - 20u);
    EXPECT_EQ(offsetof(_ZTQ8_OPTION, byTransLayer), 715u - 277u);
}

TEST(SiblingFigures, Ztq8) {
    // Highlight 5 of the base gives 400, and film, whether by method or by the 0x20000 rule bit,
    // gives 150. No white ink gives 0, and so does a highlight past the end of the table.
    RunFigures<_ZTQ8_OPTION>("whiteness", {
        {"garment highlight 5", [](auto &) {}, 400},
        {"film", [](auto &o) { o.byPrintMethod = 2; }, 150},
        {"film rules", [](auto &o) { o.uiReserved1 = 0x20000; }, 150},
        {"colour only", [](auto &o) { o.byInk = 0; }, 0},
        {"highlight beyond the table", [](auto &o) { o.byHighlight = 40; }, 0},
    }, sibtest::Ztq8, ZTQ8_GetWhiteness);
    // From the base value of 4, pause alone gives 8 and pause with divide gives 12; film gives 8
    // at resolution 4 and 16 with multiple.
    RunFigures<_ZTQ8_OPTION>("print time", {
        {"default", [](auto &) {}, 4},
        {"highlight 8", [](auto &o) { o.byHighlight = 8; }, 6},
        {"white only divided", [](auto &o) { o.byInk = 1, o.bDivide = 1; }, 8},
        {"colour only multiple at resolution 2", [](auto &o) { o.byInk = 0, o.byResolution = 2, o.bMultiple = 1; }, 6},
        {"pause and divide", [](auto &o) { o.bPause = 1, o.bDivide = 1; }, 12},
        {"pause", [](auto &o) { o.bPause = 1; }, 8},
        {"film rules white only multiple", [](auto &o) { o.uiReserved1 = 0x20000, o.byInk = 1, o.byResolution = 2, o.bMultiple = 1; }, 6},
        {"film at resolution 4", [](auto &o) { o.byPrintMethod = 2, o.byResolution = 4; }, 8},
        {"film at resolution 1", [](auto &o) { o.byPrintMethod = 2; }, 4},
        {"film multiple", [](auto &o) { o.byPrintMethod = 2, o.bMultiple = 1; }, 16},
        {"resolution 5: row 4", [](auto &o) { o.byResolution = 5, o.byHighlight = 10; }, 8},
    }, sibtest::Ztq8, ZTQ8_GetPrintTime);
    // The base shows 100, one direction or multiple shows 200, film 150, film with multiple 400,
    // and garment resolution 4 shows 140; highlight 10 leaves the multiple case unchanged.
    RunFigures<_ZTQ8_OPTION>("print time shown", {
        {"default", [](auto &) {}, 100},
        {"one direction", [](auto &o) { o.bUniDirection = 1; }, 200},
        {"multiple", [](auto &o) { o.bMultiple = 1; }, 200},
        {"multiple highlight 10", [](auto &o) { o.bMultiple = 1, o.byHighlight = 10; }, 200},
        {"film", [](auto &o) { o.byPrintMethod = 2; }, 150},
        {"film multiple", [](auto &o) { o.byPrintMethod = 2, o.bMultiple = 1; }, 400},
        {"garment resolution 4", [](auto &o) { o.byResolution = 4; }, 140},
    }, sibtest::Ztq8, ZTQ8_GetPrintTimeDisp);
    // Fields bypasses the record: resolution 4 with both inks and highlight 5 gives 150 when mode
    // bit 4 is set and 140 when it is not.
    ztsib::Fields f;
    f.resolution = 4, f.ink = 2, f.highlight = 5;
    EXPECT_EQ(ztsib::PrintTimeDisp(ztsib::Model::ZTQ8, f, 4), 150);  // "SetupMode" has 4
    EXPECT_EQ(ztsib::PrintTimeDisp(ztsib::Model::ZTQ8, f, 3), 140);
}

TEST(SiblingFigures, Ztq950hm) {
    // The 950HM whiteness keeps the normal table under the 0x20000 bit, unlike ZTQ8, and
    // black-only ink (3) has none.
    RunFigures<_ZTQ950HM_OPTION>("whiteness", {
        {"highlight 5", [](auto &) {}, 400},
        {"film rules: still the normal table", [](auto &o) { o.uiReserved1 = 0x20000; }, 400},
        {"black only", [](auto &o) { o.byInk = 3; }, 0},
    }, sibtest::Ztq950, ZTQ950HM_GetWhiteness);
    // Level 0 gives 7 and level 1 gives 9, and doubling adds 4 at level 0 (11). With white only at
    // level 2, the figure jumps from 9 at highlight 3 to 13 at highlight 4.
    RunFigures<_ZTQ950HM_OPTION>("print time", {
        {"white and colour, level 0", [](auto &) {}, 7},
        {"white and colour, level 0, doubling", [](auto &o) { o.byDoubling = 1; }, 11},
        {"white and colour, level 1", [](auto &o) { o.byLevel = 1; }, 9},
        {"white and colour, level 2, doubling", [](auto &o) { o.byLevel = 2, o.byDoubling = 1; }, 17},
        {"colour only", [](auto &o) { o.byInk = 0; }, 5},
        {"black only, doubling", [](auto &o) { o.byInk = 3, o.byDoubling = 1; }, 9},
        {"white only, level 0", [](auto &o) { o.byInk = 1; }, 7},
        {"white only, level 1", [](auto &o) { o.byInk = 1, o.byLevel = 1; }, 9},
        {"white only, level 2, highlight 3", [](auto &o) { o.byInk = 1, o.byLevel = 2, o.byHighlight = 3; }, 9},
        {"white only, level 2, highlight 4", [](auto &o) { o.byInk = 1, o.byLevel = 2, o.byHighlight = 4; }, 13},
    }, sibtest::Ztq950, ZTQ950HM_GetPrintTime);
    // One direction doubles the figure, 78 to 156, while 5 units give 55, so the shown figure is
    // not a fixed multiple of the units.
    RunFigures<_ZTQ950HM_OPTION>("print time shown", {
        {"7 units", [](auto &) {}, 78},
        {"7 units, one direction", [](auto &o) { o.bUniDirection = 1; }, 156},
        {"5 units", [](auto &o) { o.byInk = 0; }, 55},
    }, sibtest::Ztq950, ZTQ950HM_GetPrintTimeDisp);
}

TEST(SiblingFigures, Ztqlux) {
    RunFigures<_ZTQlux_OPTION>("whiteness", {
        {"garment", [](auto &) {}, 400},
        {"roll", [](auto &o) { o.byPrintMethod = 1; }, 150},
    }, sibtest::Lux, ZTQlux_GetWhiteness);
    // Roll time rises with quality, 5 at quality 0 and 8 at quality 2; cut sheet at resolution 4
    // gives 8 against 4 for the garment base.
    RunFigures<_ZTQlux_OPTION>("print time", {
        {"garment", [](auto &) {}, 4},
        {"roll quality 0", [](auto &o) { o.byPrintMethod = 1, o.byQuality = 0; }, 5},
        {"roll quality 2", [](auto &o) { o.byPrintMethod = 1, o.byQuality = 2; }, 8},
        {"cut sheet resolution 4", [](auto &o) { o.byPrintMethod = 2, o.byResolution = 4; }, 8},
    }, sibtest::Lux, ZTQlux_GetPrintTime);
    // Fast mode lowers the garment's 100 to 90 and one direction doubles it to 200; roll quality 0
    // shows 83 and cut sheet shows 150.
    RunFigures<_ZTQlux_OPTION>("print time shown", {
        {"garment", [](auto &) {}, 100},
        {"garment fast", [](auto &o) { o.bFastMode = 1; }, 90},
        {"roll quality 0", [](auto &o) { o.byPrintMethod = 1, o.byQuality = 0; }, 83},
        {"cut sheet resolution 1", [](auto &o) { o.byPrintMethod = 2; }, 150},
        {"garment one direction", [](auto &o) { o.bUniDirection = 1; }, 200},
    }, sibtest::Lux, ZTQlux_GetPrintTimeDisp);
}

TEST(SiblingFigures, N4qz) {
    RunFigures<_N4QZ_OPTION>("whiteness", {
        {"mode 1: normal table", [](auto &o) { o.byMode = 1; }, 400},
        {"film rules", [](auto &o) { o.uiReserved1 = 0x20000; }, 150},
    }, sibtest::N4qz, N4QZ_GetWhiteness);
    // Mode 1 uses a flat table, so highlight 10 gives 4; the film bit does not, and it keeps 8.
    RunFigures<_N4QZ_OPTION>("print time", {
        {"highlight 10", [](auto &o) { o.byHighlight = 10; }, 8},
        {"mode 1, highlight 10: flat table", [](auto &o) { o.byMode = 1, o.byHighlight = 10; }, 4},
        {"film rules, highlight 10: not flat", [](auto &o) { o.uiReserved1 = 0x20000, o.byHighlight = 10; }, 8},
    }, sibtest::N4qz, N4QZ_GetPrintTime);
    RunFigures<_N4QZ_OPTION>("print time shown", {
        {"resolution 1", [](auto &) {}, 100},
        {"resolution 4", [](auto &o) { o.byResolution = 4; }, 140},
    }, sibtest::N4qz, N4QZ_GetPrintTimeDisp);
}

TEST(SiblingModify, Ztq8AndZtq8hv) {
    // With the base inks, ink volume 5 comes back as 10 and double print 2 comes back as 0.
    auto o = sibtest::Ztq8();
    o.byInkVolume = 5, o.byDoublePrint = 2;
    ZTQ8_ModifyOption(&o);
    EXPECT_EQ(o.byInkVolume, 10);
    EXPECT_EQ(o.byDoublePrint, 0);

    // With ink 0, choke, bySpare1 and the colour key are cleared and colorTrans becomes
    // 0x00FFFFFF; the cast compares it as unsigned whatever its declared type.
    o = sibtest::Ztq8();
    o.byInk = 0, o.byChoke = 3, o.bySpare1 = 1, o.bTransColor = 1, o.colorTrans = 0x123456;
    ZTQ8_ModifyOption(&o);
    EXPECT_EQ(o.byChoke, 0);
    EXPECT_EQ(o.bySpare1, 0);
    EXPECT_EQ(o.bTransColor, 0);
    EXPECT_EQ(static_cast<uint32_t>(o.colorTrans), 0x00FFFFFFu);

    // Film forces resolution 1 and sets the flag with option value 18, the pair the film check
    // case accepts; it also clears divide, pause, material black and double print, and the sum
    // tests all four at once.
    o = sibtest::Ztq8();
    o.byPrintMethod = 2, o.byResolution = 2, o.bDivide = 1, o.bPause = 1, o.bMaterialBlack = 1, o.byDoublePrint = 1;
    ZTQ8_ModifyOption(&o);
    EXPECT_EQ(o.byResolution, 1);
    EXPECT_EQ(o.byOptionFlag, 1);
    EXPECT_EQ(o.byOptionValue, 18);
    EXPECT_EQ(o.bDivide + o.bPause + o.bMaterialBlack + o.byDoublePrint, 0);

    // Garment resolution 2 drops pause, multiple, one direction and divide.
    o = sibtest::Ztq8();
    o.byResolution = 2, o.bPause = 1, o.bMultiple = 1, o.bUniDirection = 1, o.bDivide = 1;
    ZTQ8_ModifyOption(&o);
    EXPECT_EQ(o.bPause + o.bMultiple + o.bUniDirection + o.bDivide, 0);

    // ZTQ8HV clears the third option when the first is off, and keeps it and bySpare1 when the
    // first is on, clearing bySpare2 in both cases; for white only it resets first option 2 and
    // bySpare1.
    auto h = sibtest::Ztq8hv();
    h.byOption3 = 1, h.bySpare2 = 1;
    ZTQ8HV_ModifyOption(&h);
    EXPECT_EQ(h.byOption3, 0);
    EXPECT_EQ(h.bySpare2, 0);
    h = sibtest::Ztq8hv();
    h.byOption1 = 1, h.byOption3 = 1, h.bySpare1 = 1, h.bySpare2 = 1;
    ZTQ8HV_ModifyOption(&h);
    EXPECT_EQ(h.byOption3, 1);
    EXPECT_EQ(h.bySpare1, 1);
    EXPECT_EQ(h.bySpare2, 0);
    h = sibtest::Ztq8hv();
    h.byInk = 1, h.byOption1 = 2, h.bySpare1 = 1;
    ZTQ8HV_ModifyOption(&h);
    EXPECT_EQ(h.byOption1, 0);
    EXPECT_EQ(h.bySpare1, 0);
}

TEST(SiblingModify, Ztq950hmLuxN4qz) {
    // With ink 0 the 950HM record is forced to level 1 without doubling, bySpare2 is set to 1, and
    // choke and colour key are cleared. Black only at level 2 turns doubling on. The film bit
    // leaves ink volume and doubling as they were set.
    auto z = sibtest::Ztq950();
    z.byInk = 0, z.byChoke = 4, z.bTransColor = 1;
    ZTQ950HM_ModifyOption(&z);
    EXPECT_EQ(z.byLevel, 1);
    EXPECT_EQ(z.byDoubling, 0);
    EXPECT_EQ(z.bySpare2, 1);
    EXPECT_EQ(z.byChoke, 0);
    EXPECT_EQ(z.bTransColor, 0);
    z = sibtest::Ztq950();
    z.byInk = 3, z.byLevel = 2;
    ZTQ950HM_ModifyOption(&z);
    EXPECT_EQ(z.byDoubling, 1);
    z = sibtest::Ztq950();
    z.uiReserved1 = 0x20000, z.byInkVolume = 5, z.byDoubling = 1;
    ZTQ950HM_ModifyOption(&z);
    EXPECT_EQ(z.byInkVolume, 5);
    EXPECT_EQ(z.byDoubling, 1);

    // Lux roll at quality 2 sets multiple and fast mode, clears eco mode and forces resolution 1;
    // cut sheet clears material black but keeps resolution 4.
    auto l = sibtest::Lux();
    l.byPrintMethod = 1, l.byQuality = 2, l.byResolution = 4, l.bEcoMode = 1;
    ZTQlux_ModifyOption(&l);
    EXPECT_EQ(l.bMultiple, 1);
    EXPECT_EQ(l.bEcoMode, 0);
    EXPECT_EQ(l.byResolution, 1);
    EXPECT_EQ(l.bFastMode, 1);
    l = sibtest::Lux();
    l.byPrintMethod = 2, l.bMaterialBlack = 1, l.byResolution = 4;
    ZTQlux_ModifyOption(&l);
    EXPECT_EQ(l.bMaterialBlack, 0);
    EXPECT_EQ(l.byResolution, 4);

    // N4QZ at resolution 2 turns multiple on and clears one direction and divide. Multiple with
    // bySpare1 set is cleared along with bySpare3. Mode 1 keeps the ink volume, and black only
    // clears choke, bySpare1 and the colour key.
    auto n = sibtest::N4qz();
    n.byResolution = 2, n.bUniDirection = 1, n.bDivide = 1;
    N4QZ_ModifyOption(&n);
    EXPECT_EQ(n.bMultiple, 1);
    EXPECT_EQ(n.bUniDirection + n.bDivide, 0);
    n = sibtest::N4qz();
    n.bMultiple = 1, n.bySpare1 = 1, n.bySpare3 = 1;
    N4QZ_ModifyOption(&n);
    EXPECT_EQ(n.bMultiple, 0);
    EXPECT_EQ(n.bySpare3, 0);
    n = sibtest::N4qz();
    n.byMode = 1, n.byInkVolume = 5;
    N4QZ_ModifyOption(&n);
    EXPECT_EQ(n.byInkVolume, 5);
    n = sibtest::N4qz();
    n.byInk = 3, n.byChoke = 2, n.bySpare1 = 1, n.bTransColor = 1;
    N4QZ_ModifyOption(&n);
    EXPECT_EQ(n.byChoke + n.bySpare1 + n.bTransColor, 0);
}

struct PlatenWant {
    const char *name;
    int32_t w, h, x, y;
};

void ExpectPlaten(const PRINT_INFO &pi, const PlatenWant &p) {
    EXPECT_STREQ(pi.szPlatenName, p.name);
    EXPECT_EQ(pi.iPlatenWidth, p.w);
    EXPECT_EQ(pi.iPlatenHeight, p.h);
    EXPECT_EQ(pi.iPlatenOffsetX, p.x);
    EXPECT_EQ(pi.iPlatenOffsetY, p.y);
}

// One PRINT_INFO is reused, so each call must write every platen field checked after it. For ZTQ8,
// 950HM and N4QZ, the sizes are the name's two numbers times 600 (16x21 gives 9600 by 12600); for
// Lux they are times 100 (7 x 8 gives 700 by 800).
TEST(SiblingRecords, PlatenRowsAndOutputRecord) {
    PRINT_INFO pi;
    auto a = sibtest::Ztq8();
    a.byPlatenSize = 0;
    ExpectPlaten(*ZTQ8_OptionToPrintInfo(&pi, a), {"16x21", 9600, 12600, -600, -591});
    a.byPlatenSize = 6;
    ExpectPlaten(*ZTQ8_OptionToPrintInfo(&pi, a), {"18x22", 10800, 13200, -1200, -694});
    auto z = sibtest::Ztq950();
    z.byPlatenSize = 5;
    ExpectPlaten(*ZTQ950HM_OptionToPrintInfo(&pi, z), {"24x24", 14400, 14400, -3000, -1169});
    auto l = sibtest::Lux();
    l.byPlatenSize = 4;
    ExpectPlaten(*ZTQlux_OptionToPrintInfo(&pi, l), {"7 x 8", 700, 800, 350, 300});
    l.byPlatenSize = 0;
    ExpectPlaten(*ZTQlux_OptionToPrintInfo(&pi, l), {"16x21", 1600, 2100, -100, -100});
    auto n = sibtest::N4qz();
    ExpectPlaten(*N4QZ_OptionToPrintInfo(&pi, n), {"22x23", 13200, 13800, -2329, -2100});
    n.byPlatenSize = 1;
    ExpectPlaten(*N4QZ_OptionToPrintInfo(&pi, n), {"16x18", 9600, 10800, -600, -600});
    // These three values come from the last call, the N4QZ one.
    EXPECT_EQ(pi.iCompressionType, 1);
    EXPECT_EQ(pi.iCompressionParam, 99);
    EXPECT_EQ(pi.bHeadFastMove, 1);
    // A null PRINT_INFO gives null back.
    EXPECT_EQ(ZTQ8_OptionToPrintInfo(nullptr, a), nullptr);

    OUTPUT_INFO oi;
    auto h = sibtest::Ztq8hv();
    h.byResolution = 4, h.byMask = 5;
    // The call returns the record it filled. With argument 1 the kind is 1, mask 5 at resolution 4
    // gives a mask value of 40, and whiteness is 400; setting byTransLayer to 1 turns the kind to
    // 0.
    ASSERT_EQ(ZTQ8HV_OptionToOutputInfo(&oi, 1, h), &oi);
    EXPECT_EQ(oi.iOutputKind, 1);
    EXPECT_EQ(oi.iQualityMode, 0);
    EXPECT_EQ(oi.iWhiteness, 400);
    EXPECT_EQ(oi.iPrintTime, ZTQ8HV_GetPrintTime(h));
    EXPECT_EQ(oi.iMaskValue, 40);
    EXPECT_EQ(oi.iColorLayout, 2);
    EXPECT_FLOAT_EQ(oi.fWhiteFactor, 0.88f);
    EXPECT_EQ(oi.EnvironData.byKind, 4);
    h.byTransLayer = 1;
    ZTQ8HV_OptionToOutputInfo(&oi, 1, h);
    EXPECT_EQ(oi.iOutputKind, 0);
    // The 950HM call reports kind 2 even with argument 0; highlight 9 gives whiteness 600 and
    // white layer mode 4.
    auto w = sibtest::Ztq950();
    w.byHighlight = 9;
    ZTQ950HM_OptionToOutputInfo(&oi, 0, w);
    EXPECT_EQ(oi.iOutputKind, 2);
    EXPECT_EQ(oi.iWhiteness, 600);
    EXPECT_EQ(oi.iWhiteLayerMode, 4);
}

}  // namespace
