// The pipeline's job records from an option record, and the debug overrides.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ZTQ510PrintInfo.h"
#include "ZTQVersion.h"
#include "zt_config.h"

namespace {

// A record filled by DefaultOption.
_ZTQ510_OPTION Defaults()
{
    _ZTQ510_OPTION o;
    DefaultOption(&o);
    return o;
}

PRINT_INFO PrintInfoOf(const _ZTQ510_OPTION &o)
{
    PRINT_INFO pi;
    // The 0x5A fill exposes any field the converter leaves unwritten; the returned pointer must be
    // the one passed in.
    std::memset(&pi, 0x5A, sizeof pi);
    EXPECT_EQ(ZTQ510_OptionToPrintInfo(&pi, o), &pi);
    return pi;
}

// toFile selects the output kind; the OutputInfo tests show the values.
OUTPUT_INFO OutputInfoOf(const _ZTQ510_OPTION &o, int8_t toFile = 0)
{
    OUTPUT_INFO oi;
    std::memset(&oi, 0x5A, sizeof oi);
    EXPECT_EQ(ZTQ510_OptionToOutputInfo(&oi, toFile, o), &oi);
    return oi;
}

}  // namespace

TEST(PrintInfo, DefaultRecord)
{
    const PRINT_INFO pi = PrintInfoOf(Defaults());
    EXPECT_EQ(pi.iInk, 2);
    EXPECT_STREQ(pi.szPlatenName, "14x16.5");
    EXPECT_EQ(pi.iPlatenWidth, 8400);
    EXPECT_EQ(pi.iPlatenHeight, 9924);
    EXPECT_EQ(pi.iPlatenOffsetX, 0);
    EXPECT_EQ(pi.iPlatenOffsetY, 0);
    for (int r : pi.iPlatenReserved)
        EXPECT_EQ(r, 0);
    // The default record gives compression type 1 with parameter 99, one copy, fast head movement
    // and one white layer.
    EXPECT_EQ(pi.iCompressionType, 1);
    EXPECT_EQ(pi.iCompressionParam, 99);
    EXPECT_EQ(pi.iCopies, 1);
    EXPECT_EQ(pi.bHeadFastMove, 1);
    EXPECT_EQ(pi.iWhiteLayers, 1);
    EXPECT_EQ(pi.iPrintMethod, 0);
    EXPECT_EQ(pi.iQuality, 0);
    EXPECT_EQ(pi.byChecksumMode, 0);
    EXPECT_EQ(pi.bColorToWhite, 0);
    // The gap bytes must come back zero rather than the 0x5A fill.
    for (uint8_t g : pi.byGap)
        ASSERT_EQ(g, 0);
}

TEST(PrintInfo, PlatenTableAndFilmQuality)
{
    struct Row {
        const char *name;
        int w, h, x, y;
    } rows[] = {
        {"16x21", 9600, 12600, -600, -600}, {"16x18", 9600, 10800, -600, -600}, {"14x16", 8400, 9600, 0, 0},
        {"10x12", 6000, 7200, 1200, 1200},  {"7 x 8", 4200, 4800, 2100, 1800},  {"24x24", 14400, 14400, -3000, -1169},
        {"18x22", 10800, 13200, -1200, -694}, {"14x16.5", 8400, 9924, 0, 0},
    };
    // Platen sizes 0 to 7 in table order; sizes 0 and 1 have negative offsets, and 7 is the
    // default 14x16.5.
    for (int i = 0; i < 8; ++i) {
        _ZTQ510_OPTION o = Defaults();
        o.byPlatenSize = static_cast<uint8_t>(i);
        const PRINT_INFO pi = PrintInfoOf(o);
        EXPECT_STREQ(pi.szPlatenName, rows[i].name);
        EXPECT_EQ(pi.iPlatenWidth, rows[i].w);
        EXPECT_EQ(pi.iPlatenHeight, rows[i].h);
        EXPECT_EQ(pi.iPlatenOffsetX, rows[i].x);
        EXPECT_EQ(pi.iPlatenOffsetY, rows[i].y);
    }
    _ZTQ510_OPTION o = Defaults();
    o.byPlatenSize = 99;  // beyond the table: its last row
    EXPECT_STREQ(PrintInfoOf(o).szPlatenName, "14x16.5");
    o.byPrintMethod = 2;
    o.byQuality = 1;
    // Print method 2 with quality 1 yields iQuality 2.
    EXPECT_EQ(PrintInfoOf(o).iQuality, 2);
    std::memset(o.szJobName, 'j', sizeof o.szJobName);  // unterminated
    const PRINT_INFO pi = PrintInfoOf(o);
    // An unterminated job name is copied as 127 characters.
    EXPECT_EQ(strnlen(pi.szJobName, sizeof pi.szJobName), 127u);
}

TEST(OutputInfo, DefaultRecord)
{
    const OUTPUT_INFO oi = OutputInfoOf(Defaults());
    EXPECT_EQ(oi.iResolutionH, 3);
    EXPECT_EQ(oi.iResolutionV, 3);
    // The default resolution gives 3 in both directions and quality mode 1; output kind is 2 when
    // not writing to a file and 1 when toFile is 1.
    EXPECT_EQ(oi.iQualityMode, 1);
    EXPECT_EQ(oi.iOutputKind, 2);
    EXPECT_EQ(OutputInfoOf(Defaults(), 1).iOutputKind, 1);
    EXPECT_EQ(oi.bAutoSetting, 1);
    EXPECT_EQ(oi.bWhite, 1);
    EXPECT_EQ(oi.bSpare1, 1);
    EXPECT_EQ(oi.bSpare4, 1);
    EXPECT_EQ(oi.iColorLayout, 2);
    EXPECT_EQ(oi.iChokeX, 2);
    EXPECT_EQ(oi.iChokeY, 2);
    // Time 4 and whiteness 400 match what the option tests get for the same default record.
    EXPECT_EQ(oi.iMaskValue, 20);
    EXPECT_EQ(oi.iMask, 3);
    EXPECT_EQ(oi.iPrintTime, 4);
    EXPECT_EQ(oi.iWhiteness, 400);
    EXPECT_EQ(oi.iWhiteLayerMode, 2);
    EXPECT_EQ(oi.iWhitenessNonBleed, 400);
    EXPECT_EQ(oi.iTolerance, 31);
    EXPECT_EQ(oi.iInkVolumeIndex, 0);
    EXPECT_FLOAT_EQ(oi.fWhiteFactor, 0.88f);
    EXPECT_EQ(oi.iNonBleedLevel1, 0);
    EXPECT_EQ(oi.iSpare4, 1);
    EXPECT_EQ(oi.bWhiteScale, 1);
    EXPECT_EQ(oi.cCalFilePath[0], 0);
    EXPECT_EQ(oi.BinarizationType, 0);
    EXPECT_EQ(oi.EnvironData.byKind, 4);
    EXPECT_EQ(oi.EnvironData.uiVersion[0], 0u);
    EXPECT_EQ(oi.EnvironData.uiVersion[1], GetDylibVersion(1024));  // installed by the demo's build
    // Equals the bundle version with its low byte cleared.
    EXPECT_EQ(oi.EnvironData.uiVersion[1], GetBundleVersion() & 0xFFFFFF00u);
    EXPECT_EQ(oi.EnvironData.uiVersion[2], 0u);
    EXPECT_EQ(oi.EnvironData.byOSVersion[0], 1);
}

TEST(OutputInfo, FieldsFromTheOption)
{
    _ZTQ510_OPTION o = Defaults();
    o.byTransLayer = 1;
    // With transparency layer 1 the output kind is 0 whatever toFile says.
    EXPECT_EQ(OutputInfoOf(o, 0).iOutputKind, 0);
    EXPECT_EQ(OutputInfoOf(o, 1).iOutputKind, 0);
    o = Defaults();
    o.byResolution = 4;
    // Resolution 4 gives quality mode 0 and 5 gives 2.
    EXPECT_EQ(OutputInfoOf(o).iQualityMode, 0);
    o.byResolution = 5;
    EXPECT_EQ(OutputInfoOf(o).iQualityMode, 2);

    o = Defaults();
    o.bMaterialBlack = 1;
    // Material black gives colour layout 1; ink 0 gives layout 3 and no white.
    EXPECT_EQ(OutputInfoOf(o).iColorLayout, 1);
    o.byInk = 0;
    OUTPUT_INFO oi = OutputInfoOf(o);
    EXPECT_EQ(oi.iColorLayout, 3);
    EXPECT_EQ(oi.bWhite, 0);
    o.byMask = 77;  // unchecked without white: the table's last entry
    EXPECT_EQ(OutputInfoOf(o).iMaskValue, 40);

    o = Defaults();
    o.byWhiteEnhance = 4;  // whiteness 500: the four-layer mode
    o.byWhiteEnhanceNonBleed = 2;
    o.byInkVolume = 7;
    o.iMagentaBalance = -3;
    oi = OutputInfoOf(o);
    EXPECT_EQ(oi.iWhiteness, 500);
    // Whiteness 500 gives white layer mode 4. Non-bleed enhance 2 gives 400 + 25, and both
    // non-bleed levels are 100. Ink volume 7 maps to index 3, and iBalance[1] takes the magenta
    // balance.
    EXPECT_EQ(oi.iWhiteLayerMode, 4);
    EXPECT_EQ(oi.iWhitenessNonBleed, 400 + 25 * 1);
    EXPECT_EQ(oi.iNonBleedLevel1, 100);
    EXPECT_EQ(oi.iNonBleedLevel2, 100);
    EXPECT_EQ(oi.iInkVolumeIndex, 3);
    EXPECT_EQ(oi.iBalance[1], -3);
    o.bMultiple = 1;
    // Multiple brings the mode back to 2, and pause raises it to 4 again.
    EXPECT_EQ(OutputInfoOf(o).iWhiteLayerMode, 2);
    o.bPause = 1;
    EXPECT_EQ(OutputInfoOf(o).iWhiteLayerMode, 4);

    o = Defaults();
    o.byPrintMethod = 2;
    // Print method 2 raises the white factor from the default 0.88 to 0.95.
    EXPECT_FLOAT_EQ(OutputInfoOf(o).fWhiteFactor, 0.95f);
    std::memset(o.szTransFile, 't', sizeof o.szTransFile);  // unterminated
    oi = OutputInfoOf(o);
    // An unterminated transparency file name is copied as 259 characters.
    EXPECT_EQ(strnlen(oi.szTransFile, sizeof oi.szTransFile), 259u);
}

TEST(OutputInfo, EnvironmentKindAndVersions)
{
    _ZTQ510_OPTION o = Defaults();
    // The low bits of uiReserved1 give the environment kind: 3 here, 5 below.
    o.uiReserved1 = 0x00020003;
    o.uiReserved2 = 0x01020300;
    OUTPUT_INFO oi = OutputInfoOf(o);
    EXPECT_EQ(oi.EnvironData.byKind, 3);
    // Kind 3 puts the bundle version in slot 0 and uiReserved2 in slot 2; kind 5 moves uiReserved2
    // to slot 0 and leaves slot 2 zero.
    EXPECT_EQ(oi.EnvironData.uiVersion[0], GetBundleVersion());
    EXPECT_EQ(oi.EnvironData.uiVersion[1], 0u);
    EXPECT_EQ(oi.EnvironData.uiVersion[2], 0x01020300u);
    o.uiReserved1 = 5;
    oi = OutputInfoOf(o);
    EXPECT_EQ(oi.EnvironData.byKind, 5);
    EXPECT_EQ(oi.EnvironData.uiVersion[0], 0x01020300u);
    EXPECT_EQ(oi.EnvironData.uiVersion[2], 0u);
    // The reserved bytes stay zero.
    EXPECT_EQ(oi.EnvironData.byZero1[0] | oi.EnvironData.byZero2[0] | oi.EnvironData.byZero2[1], 0);
}

TEST(DebugToInfo, OverridesAndOutputKind)
{
    PRINT_INFO pi = PrintInfoOf(Defaults());
    OUTPUT_INFO oi = OutputInfoOf(Defaults(), 1);
    // Numbers are cut to integers (5.7 -> 5), and flags become 1 for any non-zero value (257 -> 1,
    // true -> 1). Unknown keys are ignored, and bFileOutput false sets output kind 2 over the 1
    // the record had.
    ParseDebugToInfoA("{\"BinarizationType\":5.7,\"bPureCMYK\":257,\"bColorToWhite\":true,"
                      "\"iWidthCMYK\":640,\"iHeightCMYK\":-1,\"iColorType\":15,\"iColorSize\":7,"
                      "\"bInputCMYK\":1,\"bInputKQ13TBL\":1,\"bFileOutput\":false,\"unknown\":1}",
                      &pi, &oi);
    EXPECT_EQ(oi.BinarizationType, 5);
    EXPECT_EQ(oi.bPureCMYK, 1);
    EXPECT_EQ(pi.bColorToWhite, 1);
    EXPECT_EQ(oi.iWidthCMYK, 640);
    EXPECT_EQ(oi.iHeightCMYK, -1);
    EXPECT_EQ(oi.iColorType, 15);
    EXPECT_EQ(oi.iColorSize, 7);
    EXPECT_EQ(oi.bInputCMYK, 1);
    EXPECT_EQ(oi.bInputKQ13TBL, 1);
    EXPECT_EQ(oi.iOutputKind, 2);
    // bFileOutput 1 gives output kind 1.
    ParseDebugToInfoA("{\"bFileOutput\":1}", &pi, &oi);
    EXPECT_EQ(oi.iOutputKind, 1);

    _ZTQ510_OPTION trans = Defaults();
    trans.byTransLayer = 1;
    oi = OutputInfoOf(trans, 1);
    // A transparency record keeps output kind 0 whatever bFileOutput says.
    ParseDebugToInfoA("{\"bFileOutput\":false}", &pi, &oi);
    EXPECT_EQ(oi.iOutputKind, 0);
}

TEST(DebugToInfo, BadTextsChangeNothing)
{
    const PRINT_INFO pi0 = PrintInfoOf(Defaults());
    const OUTPUT_INFO oi0 = OutputInfoOf(Defaults());
    // Broken JSON, an array, null, and an object whose values all have the wrong types must leave
    // both records byte for byte as they were.
    for (const char *text : {"{", "[1]", "null", "{\"iColorType\":\"x\",\"cCalFilePath\":5,\"bFileOutput\":null}"}) {
        PRINT_INFO pi = pi0;
        OUTPUT_INFO oi = oi0;
        ParseDebugToInfoA(text, &pi, &oi);
        EXPECT_EQ(std::memcmp(&pi, &pi0, sizeof pi), 0) << text;
        EXPECT_EQ(std::memcmp(&oi, &oi0, sizeof oi), 0) << text;
    }
    // Null text or null records: called only to show they return.
    ParseDebugToInfoA(nullptr, nullptr, nullptr);
    ParseDebugToInfoA("{\"bColorToWhite\":1,\"iColorType\":1}", nullptr, nullptr);
}

TEST(DebugToInfo, FileNamesStayInsideTheDriverFolder)
{
    const std::string folder = ZT_DRIVER_FOLDER;
    struct Case {
        std::string name;
        std::string expected;  // empty: refused
    } cases[] = {
        {"ZTQ510.xvc", folder + "ZTQ510.xvc"},
        {"sub/table.xvl", folder + "sub/table.xvl"},
        {folder + "ZTQ510.xvl", folder + "ZTQ510.xvl"},
        {"/etc/passwd", ""},
        {"../../etc/passwd", ""},
        {folder + "../x", ""},
        {"a/../../b", ""},
        {"", ""},
        {std::string(300, 'x'), ""},
    };
    // Relative names and absolute names inside ZT_DRIVER_FOLDER become the folder path plus the
    // name. Absolute names elsewhere, any .. that climbs out, empty names and a 300-character name
    // leave the field empty. Both path fields follow the same rule.
    for (const Case &c : cases) {
        OUTPUT_INFO oi = OutputInfoOf(Defaults());
        PRINT_INFO pi = PrintInfoOf(Defaults());
        const std::string text = "{\"cCalFilePath\":\"" + c.name + "\",\"cKQ13TBLFilePath\":\"" + c.name + "\"}";
        ParseDebugToInfoA(text.c_str(), &pi, &oi);
        EXPECT_EQ(std::string(oi.cCalFilePath), c.expected) << c.name;
        EXPECT_EQ(std::string(oi.cKQ13TBLFilePath), c.expected) << c.name;
    }
}

TEST(DebugToInfo, LinksOutOfTheDriverFolderAreRefused)
{
    const std::string folder = ZT_DRIVER_FOLDER;
    // The driver folder is shared by the tests of this build; use names of our own.
    std::string cmd = "mkdir -p '" + folder + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // The process id keeps the names apart when several runs share the folder.
    const std::string link = folder + "zt_test_debug_link_" + std::to_string(getpid());
    const std::string inside = folder + "zt_test_debug_file_" + std::to_string(getpid());
    // A link inside the folder that points outside it.
    ASSERT_EQ(symlink("/etc/passwd", link.c_str()), 0);
    FILE *f = std::fopen(inside.c_str(), "w");
    ASSERT_TRUE(f);
    std::fclose(f);
    OUTPUT_INFO oi = OutputInfoOf(Defaults());
    PRINT_INFO pi = PrintInfoOf(Defaults());
    const std::string text = "{\"cProfileFilePath\":\"" + link.substr(folder.size()) + "\",\"cImproveFilePath\":\"" +
                             inside.substr(folder.size()) + "\"}";
    ParseDebugToInfoA(text.c_str(), &pi, &oi);
    // The link is refused though its name lies inside the folder; the plain file is accepted with
    // its full path.
    EXPECT_STREQ(oi.cProfileFilePath, "");
    EXPECT_EQ(std::string(oi.cImproveFilePath), inside);
    unlink(link.c_str());
    unlink(inside.c_str());
}
