// The checks of the sibling models, one table of cases per model, and the
// rules that depend on the model file's "SetupMode".
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "SiblingRules.h"
#include "sibling_records.h"
#include "SpecialInputs.h"

namespace {

using sibtest::Case;

// A trans file whose header carries a resolution (byte 10) and platen (byte 11).
std::string TransFile(int resolution, int platen) {
    // The counter and the process id together give each call its own name, so files from one run,
    // or from test programs run side by side, never share a path.
    static int n = 0;
    std::string path = "/tmp/zt_sib_trans_" + std::to_string(getpid()) + "_" + std::to_string(n++);
    // Sixteen bytes begin with "##", byte 7 is 8, and the bytes after the platen are zero-filled
    // by the aggregate initialiser; both arguments are cut to one byte, so 257 would be written as
    // 1.
    unsigned char head[16] = {0x23, 0x23, 0, 0, 0, 0, 0, 8, 0, 0, static_cast<unsigned char>(resolution),
                              static_cast<unsigned char>(platen)};
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before any check opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(head), sizeof head);
    return path;
}

// Points a record at a trans file: with layer 2 the checks read the file, as the missing-file and
// mismatch cases show, while layer 3 is refused with -1127.
template <typename O>
void SetTrans(O &o, const std::string &path) {
    o.byTransLayer = 2;
    // At most size minus one bytes are copied, so a longer path is cut short, and the last byte
    // keeps whatever the base record held there.
    std::strncpy(o.szTransFile, path.c_str(), sizeof o.szTransFile - 1);
}

// Each case starts from a fresh base record, so no change carries over to the next case; the first
// argument 0 is the "SetupMode" with no relaxing bit set, and the case's name labels any failure.
template <typename O, typename Check>
void RunCases(const std::vector<Case<O>> &cases, O (*base)(), Check check) {
    for (const auto &c : cases) {
        O o = base();
        c.change(o);
        EXPECT_EQ(check(0, o), c.want) << c.what;
    }
}

TEST(SiblingCheck, Ztq8) {
    // good agrees with the base record and passes in the last case; badRes differs only in the
    // resolution byte and badPlaten only in the platen byte, giving -1131 and -1132.
    const std::string good = TransFile(1, 1), badRes = TransFile(4, 1), badPlaten = TransFile(1, 2);
    // Only the lambdas that name a file capture anything, and comma expressions set several fields
    // in one case. Platen 0 and 7 fail while 6 passes; the option value is checked only with its
    // flag set, white option 2 is refused only when ink is not 0, and resolution 4 only when ink
    // is 0; uiReserved1 0x20000 applies the film rules to a garment record.
    const std::vector<Case<_ZTQ8_OPTION>> cases = {
        {"valid", [](auto &) {}, 0},
        {"folder as output", [](auto &o) { std::strcpy(o.szFileName, "/tmp"); }, -1101},
        {"copies 0", [](auto &o) { o.uiCopies = 0; }, -1102},
        {"roll method", [](auto &o) { o.byPrintMethod = 1; }, -1148},
        {"platen 0", [](auto &o) { o.byPlatenSize = 0; }, -1105},
        {"platen 7", [](auto &o) { o.byPlatenSize = 7; }, -1105},
        {"platen 6", [](auto &o) { o.byPlatenSize = 6; }, 0},
        {"option value 8 with flag", [](auto &o) { o.byOptionFlag = 1, o.byOptionValue = 8; }, -1139},
        {"option value 8 without flag", [](auto &o) { o.byOptionValue = 8; }, 0},
        {"ink 4", [](auto &o) { o.byInk = 4; }, -1106},
        {"film colour only", [](auto &o) { o.byPrintMethod = 2, o.byInk = 0; }, -1106},
        {"white option 2", [](auto &o) { o.byWhiteOption = 2; }, -1151},
        {"white option 2 colour only", [](auto &o) { o.byWhiteOption = 2, o.byInk = 0; }, 0},
        {"resolution 0", [](auto &o) { o.byResolution = 0; }, -1107},
        {"resolution 4 with white", [](auto &o) { o.byResolution = 4; }, 0},
        {"resolution 4 colour only", [](auto &o) { o.byResolution = 4, o.byInk = 0; }, -1107},
        {"film resolution 2", [](auto &o) { o.byPrintMethod = 2, o.byResolution = 2; }, -1107},
        {"film with its option value", [](auto &o) { o.byPrintMethod = 2, o.byOptionFlag = 1, o.byOptionValue = 18; }, 0},
        {"highlight 4 at resolution 2", [](auto &o) { o.byResolution = 2, o.byHighlight = 4; }, -1108},
        {"highlight 10 at resolution 1", [](auto &o) { o.byHighlight = 10; }, -1108},
        {"highlight 13 with divide", [](auto &o) { o.bDivide = 1, o.byHighlight = 13; }, 0},
        {"film highlight 13", [](auto &o) { o.byPrintMethod = 2, o.byHighlight = 13; }, 0},
        {"film rules highlight 8 at resolution 3", [](auto &o) { o.uiReserved1 = 0x20000, o.byResolution = 3, o.byHighlight = 8; }, -1108},
        {"mask 6", [](auto &o) { o.byMask = 6; }, -1109},
        {"colour only ink volume 0", [](auto &o) { o.byInk = 0, o.byInkVolume = 0; }, -1110},
        {"colour only double print 4", [](auto &o) { o.byInk = 0, o.byDoublePrint = 4; }, -1111},
        {"pause span 61", [](auto &o) { o.bPause = 1, o.byPauseSpan = 61; }, -1135},
        {"divide span 61", [](auto &o) { o.bDivide = 1, o.byDivideSpan = 61; }, -1137},
        {"tolerance 51", [](auto &o) { o.bTransColor = 1, o.byTolerance = 51; }, -1116},
        {"minimum white 0", [](auto &o) { o.byMinWhite = 0; }, -1117},
        {"minimum white 7", [](auto &o) { o.byMinWhite = 7; }, -1117},
        {"choke 11", [](auto &o) { o.byChoke = 11; }, -1118},
        {"saturation 41", [](auto &o) { o.bySaturation = 41; }, -1120},
        {"cyan 6", [](auto &o) { o.iCyanBalance = 6; }, -1123},
        {"black -6", [](auto &o) { o.iBlackBalance = -6; }, -1133},
        {"trans layer 3", [](auto &o) { o.byTransLayer = 3; }, -1127},
        {"trans file missing", [](auto &o) { SetTrans(o, "/nonexistent/zt"); }, -1128},
        {"trans file of another resolution", [&](auto &o) { SetTrans(o, badRes); }, -1131},
        {"trans file of another platen", [&](auto &o) { SetTrans(o, badPlaten); }, -1132},
        {"trans file", [&](auto &o) { SetTrans(o, good); }, 0},
    };
    // ZTQ8_CheckOption is passed as the Check callable, and RunCases calls it as check(0, o).
    RunCases(cases, sibtest::Ztq8, ZTQ8_CheckOption);
    // EXPECT_EQ failures do not leave the test, so the three files are removed even when cases
    // fail.
    for (const auto &p : {good, badRes, badPlaten}) unlink(p.c_str());
}

TEST(SiblingCheck, Ztq8hv) {
    // Ink 1 (white only) lifts the rules on the first option and on the extra balances, and third
    // option 2 is refused only while the first option is set.
    const std::vector<Case<_ZTQ8HV_OPTION>> cases = {
        {"valid", [](auto &) {}, 0},
        {"platen 0", [](auto &o) { o.byPlatenSize = 0; }, -1105},
        {"first option 2", [](auto &o) { o.byOption1 = 2; }, -1140},
        {"first option 2 white only", [](auto &o) { o.byOption1 = 2, o.byInk = 1; }, 0},
        {"third option 2 with first", [](auto &o) { o.byOption1 = 1, o.byOption3 = 2; }, -1141},
        {"third option 2 alone", [](auto &o) { o.byOption3 = 2; }, 0},
        {"white option 2", [](auto &o) { o.byWhiteOption = 2; }, -1151},
        {"black -6", [](auto &o) { o.iBlackBalance = -6; }, -1133},
        {"extra balance 6", [](auto &o) { o.iExtraBalance1 = 6; }, -1142},
        {"second extra balance -6", [](auto &o) { o.iExtraBalance2 = -6; }, -1143},
        {"extra balance white only", [](auto &o) { o.iExtraBalance1 = 6, o.byInk = 1; }, 0},
    };
    RunCases(cases, sibtest::Ztq8hv, ZTQ8HV_CheckOption);
}

TEST(SiblingCheck, Ztq950hm) {
    // The resolution byte 9 differs from the base record, yet the last case still expects 0.
    const std::string other = TransFile(9, 0);
    // With the flag set, option value 0 (the base) and 21 give -1146 and option word 99 gives
    // -1147, while value 20 with word 400 passes; without the flag even word 5000 is not checked.
    const std::vector<Case<_ZTQ950HM_OPTION>> cases = {
        {"valid", [](auto &) {}, 0},
        {"copies 1000", [](auto &o) { o.uiCopies = 1000; }, -1102},
        {"platen 7", [](auto &o) { o.byPlatenSize = 7; }, -1105},
        {"ink 4", [](auto &o) { o.byInk = 4; }, -1106},
        {"level 3", [](auto &o) { o.byLevel = 3; }, -1145},
        {"option value 0 with flag", [](auto &o) { o.byOptionFlag = 1, o.iOptionWord = 200; }, -1146},
        {"option value 21 with flag", [](auto &o) { o.byOptionFlag = 1, o.byOptionValue = 21, o.iOptionWord = 200; }, -1146},
        {"option word 99 with flag", [](auto &o) { o.byOptionFlag = 1, o.byOptionValue = 5, o.iOptionWord = 99; }, -1147},
        {"option word 400 with flag", [](auto &o) { o.byOptionFlag = 1, o.byOptionValue = 20, o.iOptionWord = 400; }, 0},
        {"option word without flag", [](auto &o) { o.iOptionWord = 5000; }, 0},
        {"highlight 10", [](auto &o) { o.byHighlight = 10; }, -1108},
        {"film rules highlight 13", [](auto &o) { o.uiReserved1 = 0x20000, o.byHighlight = 13; }, 0},
        {"black only double print 3", [](auto &o) { o.byInk = 3, o.byDoublePrint = 3; }, -1111},
        {"minimum white 0", [](auto &o) { o.byMinWhite = 0; }, -1117},
        {"yellow -6", [](auto &o) { o.iYellowBalance = -6; }, -1125},
        {"trans file: resolution byte not read", [&](auto &o) { SetTrans(o, other); }, 0},
    };
    // sibtest::Ztq950 supplies the base _ZTQ950HM_OPTION for every case.
    RunCases(cases, sibtest::Ztq950, ZTQ950HM_CheckOption);
    unlink(other.c_str());
}

TEST(SiblingCheck, Ztqlux) {
    // Method 3 is refused. Roll (method 1) refuses platen 1 and caps quality, where 2 passes and 3
    // fails. Cut sheet (method 2) skips the pause-span check and refuses resolution 2.
    const std::vector<Case<_ZTQlux_OPTION>> cases = {
        {"valid", [](auto &) {}, 0},
        {"roll", [](auto &o) { o.byPrintMethod = 1, o.byQuality = 2; }, 0},
        {"method 3", [](auto &o) { o.byPrintMethod = 3; }, -1148},
        {"roll on platen 1", [](auto &o) { o.byPrintMethod = 1, o.byPlatenSize = 1; }, -1105},
        {"platen 4", [](auto &o) { o.byPlatenSize = 4; }, 0},
        {"platen 5", [](auto &o) { o.byPlatenSize = 5; }, -1105},
        {"roll quality 3", [](auto &o) { o.byPrintMethod = 1, o.byQuality = 3; }, -1145},
        {"roll colour only", [](auto &o) { o.byPrintMethod = 1, o.byInk = 0; }, -1106},
        {"cut sheet resolution 2", [](auto &o) { o.byPrintMethod = 2, o.byResolution = 2; }, -1107},
        {"white option 2", [](auto &o) { o.byWhiteOption = 2; }, -1151},
        {"highlight 10", [](auto &o) { o.byHighlight = 10; }, -1108},
        {"pause span 61", [](auto &o) { o.bPause = 1, o.byPauseSpan = 61; }, -1135},
        {"cut sheet pause span 61", [](auto &o) { o.byPrintMethod = 2, o.bPause = 1, o.byPauseSpan = 61; }, 0},
    };
    RunCases(cases, sibtest::Lux, ZTQlux_CheckOption);
}

TEST(SiblingCheck, N4qz) {
    // Only the resolution byte differs from the base record, and the last case expects -1131.
    const std::string badRes = TransFile(2, 0);
    // Mode 1 turns on the ink-volume and double-print checks that mode 0 skips, and it lets
    // highlight 13 through where 10 fails in mode 0; uiReserved1 0x20000 brings in the film limits
    // on pause span and minimum white, and 0x10000 a choke check that refuses 3.
    const std::vector<Case<_N4QZ_OPTION>> cases = {
        {"valid", [](auto &) {}, 0},
        {"option value 8 with flag", [](auto &o) { o.byOptionFlag = 1, o.byOptionValue = 8; }, -1139},
        {"first option 9", [](auto &o) { o.byOption1 = 9; }, -1140},
        {"third option 2 with first 1", [](auto &o) { o.byOption1 = 1, o.byOption3 = 2; }, -1141},
        {"third option 2 white only", [](auto &o) { o.byOption1 = 1, o.byOption3 = 2, o.byInk = 1; }, 0},
        {"resolution 5", [](auto &o) { o.byResolution = 5; }, -1107},
        {"white, mode 0: ink volume not checked", [](auto &o) { o.byInkVolume = 0; }, 0},
        {"mode 1: ink volume 0", [](auto &o) { o.byMode = 1, o.byInkVolume = 0; }, -1110},
        {"mode 1: double print 4", [](auto &o) { o.byMode = 1, o.byDoublePrint = 4; }, -1111},
        {"mode 1: highlight 13", [](auto &o) { o.byMode = 1, o.byHighlight = 13; }, 0},
        {"highlight 10", [](auto &o) { o.byHighlight = 10; }, -1108},
        {"mask 0", [](auto &o) { o.byMask = 0; }, -1109},
        {"pause span 61 under film rules", [](auto &o) { o.uiReserved1 = 0x20000, o.bPause = 1, o.byPauseSpan = 61; }, -1135},
        {"minimum white 0 under film rules", [](auto &o) { o.uiReserved1 = 0x20000, o.byMinWhite = 0; }, -1117},
        {"minimum white 6", [](auto &o) { o.byMinWhite = 6; }, 0},
        {"choke 3 with choke bit", [](auto &o) { o.uiReserved1 = 0x10000, o.byChoke = 3; }, -1118},
        {"extra balance -6", [](auto &o) { o.iExtraBalance1 = -6; }, -1142},
        {"trans file of another resolution", [&](auto &o) { SetTrans(o, badRes); }, -1131},
    };
    RunCases(cases, sibtest::N4qz, N4QZ_CheckOption);
    unlink(badRes.c_str());
}

// A FIFO or a device named as the trans file does not open: the check answers
// at once and never opens it.
TEST(SiblingCheck, SpecialTransFileDoesNotOpen) {
    // ASSERT stops the test at once if no folder was made, because every later name is built
    // inside it.
    zttest::TempFolder dir("ztsib-trans");
    ASSERT_FALSE(dir.path().empty());
    auto o = sibtest::Ztq8();
    // The name lies in the fresh folder; the helper runs the check against it and expects -1128,
    // the code a missing trans file also gets.
    SetTrans(o, dir / "trans");
    zttest::ExpectSpecialInputRefused("trans file", dir / "trans", [&] { return ZTQ8_CheckOption(0, o); }, -1128);
}

// "SetupMode": bit 1 lets the ZTQ8 garment resolution be 0, bit 2 the
// minimum white be 0; so does a non-zero flag.
TEST(SiblingCheck, SetupModeAndFlag) {
    // With "SetupMode" 1, a garment resolution of 0 passes the record-level check as well.
    auto zeroRes = sibtest::Ztq8();
    zeroRes.byResolution = 0;
    zeroRes.byHighlight = 1;
    EXPECT_EQ(ZTQ8_CheckOption(1, zeroRes), 0);
    // Fields is filled by hand with resolution left at its default; the -1107 under mode 0 shows
    // that this default fails the resolution rule, and mode 1 lifts it.
    ztsib::Fields f;
    f.copies = 1, f.platen = 1, f.ink = 2, f.highlight = 1, f.mask = 3, f.inkVolume = 10, f.minWhite = 1;
    EXPECT_EQ(ztsib::Check(ztsib::Model::ZTQ8, 0, f, 0), -1107);
    EXPECT_EQ(ztsib::Check(ztsib::Model::ZTQ8, 0, f, 1), 0);
    // With resolution 1 and highlight 5 set, minimum white 0 gives -1117 under mode 0, and gives 0
    // both with mode bit 2 and with the flag (the second argument) set to 1.
    f.resolution = 1;
    f.highlight = 5;
    f.minWhite = 0;
    EXPECT_EQ(ztsib::Check(ztsib::Model::N4QZ, 0, f, 0), -1117);
    EXPECT_EQ(ztsib::Check(ztsib::Model::N4QZ, 0, f, 2), 0);
    EXPECT_EQ(ztsib::Check(ztsib::Model::N4QZ, 1, f, 0), 0);
}

}  // namespace
