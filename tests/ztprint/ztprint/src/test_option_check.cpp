// Model rules of the ZTQ510: the checks in their order, the adjustments,
// whiteness and print time.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "OptionRules.h"
#include "ZTQ510Option.h"

namespace {

// A record filled by DefaultOption; the table cases start from a copy of it.
_ZTQ510_OPTION Defaults()
{
    _ZTQ510_OPTION o;
    DefaultOption(&o);
    return o;
}

// Print method 2 with minimum white 0 and choke 3 passes as it stands. On this base minimum white
// 3 fails, while on the default record minimum white 0 fails.
_ZTQ510_OPTION CutSheet()
{
    _ZTQ510_OPTION o = Defaults();
    o.byPrintMethod = 2;
    o.byMinWhite = 0;
    o.byChoke = 3;
    return o;
}

// Runs the checker with flag and setupMode both 0 unless a test passes others; these two change
// the minimum-white rule.
int Check(const _ZTQ510_OPTION &o, int8_t flag = 0, int setupMode = 0)
{
    return ztoption::CheckOption(flag, o, setupMode);
}

std::string TempDir()
{
    // mkdtemp replaces the X's in place; on failure the tests fall back to /tmp itself.
    char tmpl[] = "/tmp/zt_check_XXXXXX";
    const char *d = mkdtemp(tmpl);
    return d ? d : "/tmp";
}

void WriteFile(const std::string &path, const std::string &bytes)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace

TEST(OptionCheck, DefaultRecordPasses)
{
    // The exported two-argument check and the namespaced one agree on the default record.
    EXPECT_EQ(ZTQ510_CheckOption(0, Defaults()), 0);
    EXPECT_EQ(Check(CutSheet()), 0);
}

// Each case edits a fresh copy of its base record and expects the code of the first failing rule,
// or 0.
TEST(OptionCheck, EachRuleGivesItsCode)
{
    using Edit = std::function<void(_ZTQ510_OPTION &)>;
    // Limits the cases pin down: copies 1 to 999. Highlight 10 fails on the default record but
    // passes with divide on and enhance 0; on print method 2, 13 passes and 14 fails. White
    // enhance goes up to 8, 16 with divide, 24 with resolution 0 and highlight 2. Non-bleed
    // enhance is at most the enhance value and at most 3. Pause span 61 fails except on method 2.
    struct Case {
        const char *what;
        // uiReserved1 bits change rules: 0x20000 rejects ink volume 11, and 0x10000 moves the
        // choke range so 3 fails and 14 passes.
        _ZTQ510_OPTION (*base)();
        // Balance checks follow the ink: with ink 3 a cyan balance of 6 passes but black 6 still
        // fails, and with ink 1 black 6 passes.
        Edit edit;
        // A missing transparency file or a folder gives -1128, a folder as file name gives -1101,
        // while a file name that does not exist passes. The tolerance limit applies only when
        // bTransColor is set.
        int code;
    } cases[] = {
        {"copies 0", Defaults, [](auto &o) { o.uiCopies = 0; }, -1102},
        {"copies 1000", Defaults, [](auto &o) { o.uiCopies = 1000; }, -1102},
        {"copies 999", Defaults, [](auto &o) { o.uiCopies = 999; }, 0},
        {"roll method", Defaults, [](auto &o) { o.byPrintMethod = 1; }, -1148},
        {"method 3", Defaults, [](auto &o) { o.byPrintMethod = 3; }, -1148},
        {"garment platen 5", Defaults, [](auto &o) { o.byPlatenSize = 5; }, -1105},
        {"garment platen 4", Defaults, [](auto &o) { o.byPlatenSize = 4; }, 0},
        {"garment ink 4", Defaults, [](auto &o) { o.byInk = 4; }, -1106},
        {"sheet platen 1", CutSheet, [](auto &o) { o.byPlatenSize = 1; }, -1105},
        {"sheet ink 0", CutSheet, [](auto &o) { o.byInk = 0; }, -1106},
        {"sheet ink 3", CutSheet, [](auto &o) { o.byInk = 3; }, -1106},
        {"sheet resolution 2", CutSheet, [](auto &o) { o.byResolution = 2; }, -1107},
        {"sheet resolution 5", CutSheet, [](auto &o) { o.byResolution = 5; }, 0},
        {"colour ink volume 0", Defaults, [](auto &o) { o.byInk = 0; o.byInkVolume = 0; }, -1110},
        {"black double print 4", Defaults, [](auto &o) { o.byInk = 3; o.byDoublePrint = 4; }, -1111},
        {"film bit volume 11", Defaults, [](auto &o) { o.uiReserved1 = 0x20000; o.byInkVolume = 11; }, -1110},
        {"garment white volume 0", Defaults, [](auto &o) { o.byInkVolume = 0; }, 0},
        {"sheet white+colour volume 0", CutSheet, [](auto &o) { o.byInkVolume = 0; }, -1110},
        {"highlight 0", Defaults, [](auto &o) { o.byHighlight = 0; }, -1108},
        {"highlight 10", Defaults, [](auto &o) { o.byHighlight = 10; }, -1108},
        {"highlight 10 divide", Defaults, [](auto &o) { o.byHighlight = 10; o.bDivide = 1; o.byWhiteEnhance = 0; }, 0},
        {"highlight 13 film", CutSheet, [](auto &o) { o.byHighlight = 13; }, 0},
        {"highlight 14 film", CutSheet, [](auto &o) { o.byHighlight = 14; }, -1108},
        {"mask 0", Defaults, [](auto &o) { o.byMask = 0; }, -1109},
        {"mask 6", Defaults, [](auto &o) { o.byMask = 6; }, -1109},
        {"colour ink mask 0", Defaults, [](auto &o) { o.byInk = 0; o.byMask = 0; }, 0},
        {"pause span 61", Defaults, [](auto &o) { o.bPause = 1; o.byPauseSpan = 61; }, -1135},
        {"pause span 61 film", CutSheet, [](auto &o) { o.bPause = 1; o.byPauseSpan = 61; }, 0},
        {"divide span 61", Defaults, [](auto &o) { o.bDivide = 1; o.byDivideSpan = 61; }, -1137},
        {"tolerance 51", Defaults, [](auto &o) { o.bTransColor = 1; o.byTolerance = 51; }, -1116},
        {"tolerance 51 unused", Defaults, [](auto &o) { o.byTolerance = 51; }, 0},
        {"min white 0", Defaults, [](auto &o) { o.byMinWhite = 0; }, -1117},
        {"min white 7", Defaults, [](auto &o) { o.byMinWhite = 7; }, -1117},
        {"min white 3 film", CutSheet, [](auto &o) { o.byMinWhite = 3; }, -1117},
        {"choke 11", Defaults, [](auto &o) { o.byChoke = 11; }, -1118},
        {"choke 3 with bit", Defaults, [](auto &o) { o.uiReserved1 = 0x10000; o.byChoke = 3; }, -1118},
        {"choke 14 with bit", Defaults, [](auto &o) { o.uiReserved1 = 0x10000; o.byChoke = 14; }, 0},
        {"saturation 41", Defaults, [](auto &o) { o.bySaturation = 41; }, -1120},
        {"brightness 41", Defaults, [](auto &o) { o.byBrightness = 41; }, -1121},
        {"contrast 41", Defaults, [](auto &o) { o.byContrast = 41; }, -1122},
        {"cyan 6", Defaults, [](auto &o) { o.iCyanBalance = 6; }, -1123},
        {"magenta -6", Defaults, [](auto &o) { o.iMagentaBalance = -6; }, -1124},
        {"yellow 6", Defaults, [](auto &o) { o.iYellowBalance = 6; }, -1125},
        {"black 6", Defaults, [](auto &o) { o.iBlackBalance = 6; }, -1133},
        {"black ink cyan 6", Defaults, [](auto &o) { o.byInk = 3; o.iCyanBalance = 6; }, 0},
        {"black ink black 6", Defaults, [](auto &o) { o.byInk = 3; o.iBlackBalance = 6; }, -1133},
        {"white ink black 6", Defaults, [](auto &o) { o.byInk = 1; o.iBlackBalance = 6; }, 0},
        {"enhance 8", Defaults, [](auto &o) { o.byWhiteEnhance = 8; }, 0},
        {"enhance 9", Defaults, [](auto &o) { o.byWhiteEnhance = 9; }, -1147},
        {"enhance 16 divide", Defaults, [](auto &o) { o.bDivide = 1; o.byWhiteEnhance = 16; }, 0},
        {"enhance 17 divide", Defaults, [](auto &o) { o.bDivide = 1; o.byWhiteEnhance = 17; }, -1147},
        {"res 0 highlight 2 enhance 24", Defaults,
         [](auto &o) { o.byResolution = 0; o.byHighlight = 2; o.byWhiteEnhance = 24; }, 0},
        {"res 0 highlight 2 enhance 25", Defaults,
         [](auto &o) { o.byResolution = 0; o.byHighlight = 2; o.byWhiteEnhance = 25; }, -1147},
        {"non-bleed above enhance", Defaults, [](auto &o) { o.byWhiteEnhance = 2; o.byWhiteEnhanceNonBleed = 3; }, -1149},
        {"non-bleed above 3", Defaults, [](auto &o) { o.byWhiteEnhance = 8; o.byWhiteEnhanceNonBleed = 4; }, -1149},
        {"non-bleed 3", Defaults, [](auto &o) { o.byWhiteEnhance = 8; o.byWhiteEnhanceNonBleed = 3; }, 0},
        {"trans layer 3", Defaults, [](auto &o) { o.byTransLayer = 3; }, -1127},
        {"trans file missing", Defaults,
         [](auto &o) { o.byTransLayer = 2; std::strcpy(o.szTransFile, "/nonexistent/zt.trans"); }, -1128},
        {"trans file is a folder", Defaults,
         [](auto &o) { o.byTransLayer = 2; std::strcpy(o.szTransFile, "/tmp"); }, -1128},
        {"file name is a folder", Defaults, [](auto &o) { std::strcpy(o.szFileName, "/tmp"); }, -1101},
        {"file name is a file", Defaults, [](auto &o) { std::strcpy(o.szFileName, "/tmp/zt-no-such-file"); }, 0},
        // First failure wins: copies come before everything after them.
        {"order", Defaults, [](auto &o) { o.uiCopies = 0; o.byPrintMethod = 1; o.bySaturation = 99; }, -1102},
        {"order 2", Defaults, [](auto &o) { o.byMask = 0; o.byMinWhite = 0; }, -1109},
    };
    // The order cases set several bad fields; the expected code is the earliest check's, so copies
    // (-1102) beat print method and saturation, and mask (-1109) beats minimum white.
    for (const Case &c : cases) {
        _ZTQ510_OPTION o = c.base();
        c.edit(o);
        EXPECT_EQ(Check(o), c.code) << c.what;
    }
}

TEST(OptionCheck, MinimumWhiteZeroNeedsFlagSetupOrFilm)
{
    // Minimum white 0 on the default record passes with flag 1, with setup mode 2, or with
    // uiReserved1 bit 0x20000, but not with setup mode 1.
    _ZTQ510_OPTION o = Defaults();
    o.byMinWhite = 0;
    EXPECT_EQ(Check(o), -1117);
    EXPECT_EQ(Check(o, 1), 0);
    EXPECT_EQ(Check(o, 0, 2), 0);
    EXPECT_EQ(Check(o, 0, 1), -1117);
    o.uiReserved1 = 0x20000;
    EXPECT_EQ(Check(o), 0);
}

TEST(OptionCheck, TransFileHeader)
{
    const std::string dir = TempDir();
    // 16 bytes: '##', code 0, payload length 8, then the payload, whose byte 3 (file byte 11) is
    // 7.
    const std::string good = std::string("##\0\0\0\0\0\x08", 8) + std::string("\0\0\0\x07\0\0\0\0", 8);
    // Anything shorter than 16 bytes, empty included, gives -1129; a wrong mark gives -1130; file
    // byte 11 set to 2 instead of 7 gives -1132.
    struct Case {
        std::string bytes;
        int code;
    } cases[] = {
        {good, 0},
        {good.substr(0, 15), -1129},
        {"", -1129},
        {std::string("#$") + good.substr(2), -1130},
        {good.substr(0, 11) + std::string(1, '\x02') + good.substr(12), -1132},
    };
    int n = 0;
    for (const Case &c : cases) {
        // A new name per case inside the fresh folder, removed afterwards so rmdir can succeed.
        const std::string path = dir + "/t" + std::to_string(n++);
        WriteFile(path, c.bytes);
        _ZTQ510_OPTION o = Defaults();
        o.byTransLayer = 2;
        std::snprintf(o.szTransFile, sizeof o.szTransFile, "%s", path.c_str());
        EXPECT_EQ(Check(o), c.code) << n;
        unlink(path.c_str());
    }
    // A FIFO would block a reader; it is refused as not a file.
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    _ZTQ510_OPTION o = Defaults();
    o.byTransLayer = 2;
    std::snprintf(o.szTransFile, sizeof o.szTransFile, "%s", fifo.c_str());
    // The same code as for a missing file or a folder.
    EXPECT_EQ(Check(o), -1128);
    unlink(fifo.c_str());
    // rmdir removes only empty folders, hence the unlinks before it.
    rmdir(dir.c_str());
}

TEST(OptionCheck, UnterminatedTextsAreReadWithinTheirFields)
{
    _ZTQ510_OPTION o = Defaults();
    // Both texts fill their whole field with no terminator, so the check must stop at the field
    // size. The file name passes as a path that does not exist, so the result comes from the
    // transparency file check.
    std::memset(o.szFileName, 'a', sizeof o.szFileName);
    o.byTransLayer = 2;
    std::memset(o.szTransFile, 'b', sizeof o.szTransFile);
    EXPECT_EQ(Check(o), -1128);
}

TEST(OptionModify, ResetsWhatTheMethodAndInkDoNotUse)
{
    _ZTQ510_OPTION o = Defaults();
    o.byInk = 0;
    o.bTransColor = 1;
    o.colorTrans = 0x123456;
    o.bDivide = 1;
    o.byResolution = 3;
    o.bFastMode = 1;
    // With ink 0 the transparency colour becomes 0x00FFFFFF and the transparency, divide, choke
    // and fast-mode settings are cleared; resolution 3 becomes 1.
    ZTQ510_ModifyOption(&o);
    EXPECT_EQ(o.colorTrans, 0x00FFFFFFu);
    EXPECT_EQ(o.bTransColor, 0);
    EXPECT_EQ(o.bDivide, 0);
    EXPECT_EQ(o.byChoke, 0);
    EXPECT_EQ(o.byResolution, 1);
    EXPECT_EQ(o.bFastMode, 0);

    o = Defaults();
    o.byWhiteEnhance = 2;
    o.byWhiteEnhanceNonBleed = 3;
    o.bBleedReduce = 1;
    // Non-bleed enhance above the enhance value is lowered to it (3 -> 2); ink volume becomes 10,
    // and double print and bleed reduce are cleared.
    ZTQ510_ModifyOption(&o);
    EXPECT_EQ(o.byInkVolume, 10);
    EXPECT_EQ(o.byDoublePrint, 0);
    EXPECT_EQ(o.bBleedReduce, 0);
    EXPECT_EQ(o.byWhiteEnhanceNonBleed, 2);

    o = CutSheet();
    o.byWhiteEnhance = 4;
    o.bMaterialBlack = 1;
    o.byResolution = 5;
    // On print method 2 fast mode is turned on, white enhance and material black are cleared, and
    // resolution 5 is kept.
    ZTQ510_ModifyOption(&o);
    EXPECT_EQ(o.bFastMode, 1);
    EXPECT_EQ(o.byWhiteEnhance, 0);
    EXPECT_EQ(o.bMaterialBlack, 0);
    EXPECT_EQ(o.byResolution, 5);

    o = Defaults();
    o.byPrintMethod = 1;
    o.byQuality = 2;
    o.bEcoMode = 1;
    // Print method 1 with quality 2 turns multiple on and eco mode off.
    ZTQ510_ModifyOption(&o);
    EXPECT_EQ(o.bMultiple, 1);
    EXPECT_EQ(o.bEcoMode, 0);

    o = Defaults();
    o.byInk = 1;
    o.bMultiple = 1;
    o.bEcoMode = 1;
    // Ink 1 turns fast mode on and clears multiple and eco mode.
    ZTQ510_ModifyOption(&o);
    EXPECT_EQ(o.bFastMode, 1);
    EXPECT_EQ(o.bMultiple, 0);
    EXPECT_EQ(o.bEcoMode, 0);
    // A null record must be handled without a crash; the test only calls it.
    ZTQ510_ModifyOption(nullptr);
}

TEST(OptionFigures, Whiteness)
{
    _ZTQ510_OPTION o = Defaults();
    // 400 for the default record; white enhance 4 raises it to 500, and print method 2 gives 150.
    EXPECT_EQ(ZTQ510_GetWhiteness(o), 400);
    o.byWhiteEnhance = 4;
    EXPECT_EQ(ZTQ510_GetWhiteness(o), 500);
    o.byPrintMethod = 2;
    EXPECT_EQ(ZTQ510_GetWhiteness(o), 150);
    o = Defaults();
    o.byInk = 0;
    // Ink 0 gives no white.
    EXPECT_EQ(ZTQ510_GetWhiteness(o), 0);
    o.byInk = 1;
    o.byWhiteEnhance = 4;  // counts only with colour
    EXPECT_EQ(ZTQ510_GetWhiteness(o), 400);
    // Beyond the tables: their last entry.
    o.byHighlight = 200;
    // Highlight 200 is beyond the table and reads its last entry, 0; with bit 0x20000 the other
    // table's last entry is 350.
    EXPECT_EQ(ZTQ510_GetWhiteness(o), 0);
    o.uiReserved1 = 0x20000;
    EXPECT_EQ(ZTQ510_GetWhiteness(o), 350);
}

TEST(OptionFigures, PrintTime)
{
    _ZTQ510_OPTION o = Defaults();
    // The display figure is derived from the time: the expressions below multiply by a factor and
    // 100, then divide by 10 and a divisor, e.g. 12 * 9 * 100 / 10 / 4 = 270. Unidirectional
    // printing doubles the default display from 100 to 200.
    EXPECT_EQ(ZTQ510_GetPrintTime(o), 4);
    EXPECT_EQ(ZTQ510_GetPrintTimeDisp(o), 100);
    o.bUniDirection = 1;
    EXPECT_EQ(ZTQ510_GetPrintTimeDisp(o), 200);
    o = Defaults();
    o.byWhiteEnhance = 4;
    // White enhance 4 adds one to the time (4 -> 5), and pause raises it to 9.
    EXPECT_EQ(ZTQ510_GetPrintTime(o), 5);
    o.bPause = 1;
    EXPECT_EQ(ZTQ510_GetPrintTime(o), 9);
    o.bDivide = 1;  // white index 0: C + 2W
    EXPECT_EQ(ZTQ510_GetPrintTime(o), 4 + 2 * 4);

    o = Defaults();
    o.byInk = 1;
    o.bDivide = 1;
    // Ink 1 with divide gives 8.
    EXPECT_EQ(ZTQ510_GetPrintTime(o), 8);
    o = Defaults();
    o.byInk = 0;
    o.bMultiple = 1;
    o.byResolution = 5;
    // Ink 0 with multiple and resolution 5 gives 12, displayed with fast mode as 270.
    EXPECT_EQ(ZTQ510_GetPrintTime(o), 12);
    o.bFastMode = 1;
    EXPECT_EQ(ZTQ510_GetPrintTimeDisp(o), 12 * 9 * 100 / 10 / 4);

    o = CutSheet();
    EXPECT_EQ(ZTQ510_GetPrintTime(o), 4);
    // On method 2 the time is 4 and displays as 4 * 15 * 100 / 10 / 4 = 150; resolution 4 doubles
    // the time, and multiple doubles it again.
    EXPECT_EQ(ZTQ510_GetPrintTimeDisp(o), 4 * 15 * 100 / 10 / 4);
    o.byResolution = 4;
    EXPECT_EQ(ZTQ510_GetPrintTime(o), 8);
    o.bMultiple = 1;
    EXPECT_EQ(ZTQ510_GetPrintTime(o), 16);

    o = Defaults();
    o.byPrintMethod = 1;
    o.byQuality = 2;
    EXPECT_EQ(ZTQ510_GetPrintTime(o), 8);
    // Method 1 with quality 2 gives time 8, displayed as 8 * 10 * 100 / 10 / 6 = 133.
    EXPECT_EQ(ZTQ510_GetPrintTimeDisp(o), 8 * 10 * 100 / 10 / 6);

    // The film-rules table: every column is the row's colour time.
    o = Defaults();
    o.uiReserved1 = 0x20000;
    o.byResolution = 5;
    o.byHighlight = 13;
    // With bit 0x20000 the time is 6 at highlight 13, and ink 1 with multiple gives 12.
    EXPECT_EQ(ZTQ510_GetPrintTime(o), 6);
    o.byInk = 1;
    o.bMultiple = 1;
    EXPECT_EQ(ZTQ510_GetPrintTime(o), 12);
}

TEST(OptionFigures, IndicesBeyondTheTablesAreClamped)
{
    _ZTQ510_OPTION o = Defaults();
    // Resolution 200 lies beyond its table and is clamped to the last row, giving 12.
    o.byResolution = 200;
    o.byHighlight = 13;
    o.byWhiteEnhance = 24;  // white index 25 -> column 13
    EXPECT_EQ(ZTQ510_GetPrintTime(o), 12);
    o.byHighlight = 255;
    o.byWhiteEnhance = 255;  // 255 + 128 taken in 8 bits: 127 -> column 13
    EXPECT_EQ(ZTQ510_GetPrintTime(o), 12);
    o = Defaults();
    o.byPrintMethod = 1;
    o.byQuality = 9;
    // Quality 9 on method 1 gives the same 8 as quality 2.
    EXPECT_EQ(ZTQ510_GetPrintTime(o), 8);
}
