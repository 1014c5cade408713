// Auto setting: file choice by print mode and the auto-setting record.
#include <gtest/gtest.h>

#include <cstring>

#include "XVAutoSetting.h"
#include "XVDataFile.h"
#include "xv_test_files.h"

using namespace xvtest;

namespace {

// Output zero-fills the whole OUTPUT_INFO before setting anything, so each path buffer starts as
// an empty string and every field the cases don't set reads as 0; auto setting is switched on so
// the call does its work.
OUTPUT_INFO Output(int res, int white, int layout, int colourOff = 0, int bleed = 0)
{
    OUTPUT_INFO oi;
    std::memset(&oi, 0, sizeof oi);
    oi.bAutoSetting = 1;
    oi.iResolutionH = res;
    oi.bWhite = uint8_t(white);
    oi.iColorLayout = layout;
    oi.bColorOff = uint8_t(colourOff);
    oi.bBleedReduce = uint8_t(bleed);
    return oi;
}

PRINT_INFO Print(int method)
{
    PRINT_INFO pi;
    std::memset(&pi, 0, sizeof pi);
    pi.iPrintMethod = method;
    return pi;
}

// Base keeps what follows the last '/', or the whole text when there is none, so a chosen path can
// be compared with a bare file name whatever folder it sits in.
std::string Base(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Record lays out a 160-byte auto-setting record: the magic text at 0, the format at 32, the
// full-volume limit at 108, the fixed-mode limit at 112, the fixed factor at 116 and ten per-index
// factors from 120 to 159.
Bytes Record(int32_t format, int32_t limit, int32_t fixedLimit, float fixedFactor, float step)
{
    Bytes b(160, 0);
    // The 24 bytes are the 23 characters and their terminating NUL; RecordCodes shows the NUL is
    // part of the check.
    std::memcpy(b.data(), "Xevron AutoSetting File", 24);
    PutI32(b, 32, format);
    PutI32(b, 108, limit);
    PutI32(b, 112, fixedLimit);
    // The float's bit pattern is stored through PutI32, so the record holds its raw four bytes,
    // not a converted integer.
    auto putF = [&](size_t at, float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        PutI32(b, at, int32_t(u));
    };
    putF(116, fixedFactor);
    // Factor i is 1 + step * i; with step 0.25, index 4 gives 2.0 and index 9 gives 3.25, the
    // values InkVolume expects.
    for (int i = 0; i < 10; ++i)
        putF(120 + 4 * i, 1.0f + step * i);
    return b;
}

}  // namespace

TEST(AutoSetting, ChoosesFilesByPrintMode)
{
    if (DriverFile("ZTQ510.xva").empty())
        GTEST_SKIP() << "no generated driver folder";
    // The generated records differ in their full-volume limit, which shows
    // which one was read: ZTQ510 250, _HR 230, _HR_WCMYK 240, _HR_W 220.
    struct Case {
        int res, method, white, layout, colourOff, bleed;
        const char *lut, *cal;
        int limit;
    } cases[] = {
        // Film without white: the film table and the colour-only calibration.
        {3, 1, 0, 3, 0, 1, "ZTQ510R_HR_DTF.xvl", "ZTQ510K_HR_HV.xvc", 230},
        {0, 2, 0, 3, 0, 0, "ZTQ510R_HR_DTF_W0.xvl", "ZTQ510K_HV.xvc", 250},
        // Film with white, layout 2, high resolution: the film calibration.
        {3, 1, 1, 2, 0, 0, "ZTQ510R_HR_DTF_W0.xvl", "ZTQ510R_HR_WCMYK_DTF.xvc", 240},
        {0, 1, 1, 2, 0, 1, "ZTQ510R_HR_DTF.xvl", "ZTQ510R_WCMYK.xvc", 250},
        // Layout 2 wins over colour off.
        {3, 0, 1, 2, 1, 0, "ZTQ510R_HR_WCMYK.xvl", "ZTQ510R_HR_WCMYK.xvc", 240},
        {0, 0, 1, 2, 1, 0, "ZTQ510R_WCMYK.xvl", "ZTQ510R_WCMYK.xvc", 250},
        {3, 0, 1, 1, 1, 0, "ZTQ510R_HR_WCMY_OFF.xvl", "ZTQ510R_HR_WCMY_OFF.xvc", 220},
        {0, 0, 1, 3, 0, 0, "ZTQ510R_WCMY_OFF.xvl", "ZTQ510R_WCMY_OFF.xvc", 250},
        {3, 0, 1, 1, 0, 0, "ZTQ510R_HR_WCMY.xvl", "ZTQ510R_HR_WCMY.xvc", 220},
        {0, 0, 1, 1, 0, 0, "ZTQ510R_WCMY.xvl", "ZTQ510R_WCMY.xvc", 250},
        {3, 0, 0, 3, 0, 0, "ZTQ510R_HR_CO.xvl", "ZTQ510K_HR_HV.xvc", 230},
        {0, 0, 0, 2, 1, 0, "ZTQ510R_CO.xvl", "ZTQ510K_HV.xvc", 250},
    };
    for (const auto &t : cases) {
        OUTPUT_INFO oi = Output(t.res, t.white, t.layout, t.colourOff, t.bleed);
        PRINT_INFO pi = Print(t.method);
        ASSERT_EQ(XVAutoSetting(&oi, &pi), 0) << t.lut;
        EXPECT_EQ(Base(oi.cProfileFilePath), t.lut);
        EXPECT_EQ(Base(oi.cCalFilePath), t.cal) << t.lut;
        EXPECT_EQ(std::string(oi.cImproveFilePath), DriverFile("ZTQ510R.xvia"));
        EXPECT_EQ(oi.iInkLimit, t.limit) << t.lut;
        // Print method 0 leads to binarization type 6 and methods 1 and 2 to type 5.
        EXPECT_EQ(oi.BinarizationType, t.method == 0 ? 6 : 5);
        EXPECT_FLOAT_EQ(oi.fInkLimitFactor, 1.0f);
        // Every chosen file exists in the generated folder.
        EXPECT_FALSE(DriverFile(Base(oi.cProfileFilePath)).empty());
        // Both chosen names must exist in the generated folder, so a case cannot pass on a path
        // that points nowhere.
        EXPECT_FALSE(DriverFile(Base(oi.cCalFilePath)).empty());
    }
}

TEST(AutoSetting, OffChangesNothing)
{
    TempDir dir;  // no files at all
    OUTPUT_INFO oi = Output(3, 1, 2), before;
    // With auto setting off, the whole struct must stay byte for byte as it was, including the
    // marker value 42 and an empty folder.
    oi.bAutoSetting = 0;
    oi.BinarizationType = 42;
    std::memcpy(&before, &oi, sizeof oi);
    PRINT_INFO pi = Print(1);
    EXPECT_EQ(XVAutoSettingIn((dir.path + "/").c_str(), &oi, &pi), 0);
    EXPECT_EQ(std::memcmp(&oi, &before, sizeof oi), 0);
    EXPECT_EQ(XVAutoSetting(&oi, &pi), 0);
    EXPECT_EQ(std::memcmp(&oi, &before, sizeof oi), 0);
}

TEST(AutoSetting, InkVolume)
{
    TempDir dir;
    std::string folder = dir.path + "/";
    dir.Write("ZTQ510.xva", Record(5, 250, 180, 2.5f, 0.25f));
    PRINT_INFO pi = Print(0);
    // In mode 0 the cases expect the limit to fall by 25 per index from the full 250, even outside
    // 0..9: index 10 gives 0 and index -1 gives 275. The factor is taken from the table only
    // inside 0..9. Mode 1 takes the fixed limit 180 and the fixed factor 2.5, whatever the index.
    struct Case {
        int mode, index;
        int limit;
        float factor;
    } cases[] = {
        {0, 0, 250, 1.0f}, {0, 4, 150, 2.0f},   {0, 9, 25, 3.25f},
        {0, 10, 0, -7.0f},  // outside 0..9: the factor keeps its value
        {0, -1, 275, -7.0f}, {1, 4, 180, 2.5f},
    };
    for (const auto &t : cases) {
        OUTPUT_INFO oi = Output(0, 1, 1);
        oi.iInkVolumeMode = t.mode;
        oi.iInkVolumeIndex = t.index;
        // -7 is a marker, so a factor the call leaves alone is visible.
        oi.fInkLimitFactor = -7.0f;
        ASSERT_EQ(XVAutoSettingIn(folder.c_str(), &oi, &pi), 0);
        EXPECT_EQ(oi.iInkLimit, t.limit) << t.index;
        EXPECT_FLOAT_EQ(oi.fInkLimitFactor, t.factor) << t.index;
    }
}

TEST(AutoSetting, RecordCodes)
{
    TempDir dir;
    std::string folder = dir.path + "/";
    Bytes good = Record(5, 250, 200, 1.0f, 0.0f);
    Bytes longer = good;
    longer.push_back(0);
    Bytes badMagic = good;
    badMagic[23] = 'x';  // the NUL is compared too
    struct Case {
        const char *what;
        Bytes file;
        int code;
    } cases[] = {
        {"160 bytes", good, 0},
        {"161 bytes", longer, 0},
        {"159 bytes", Bytes(good.begin(), good.end() - 1), XV_ERR_AUTO_RECORD},
        {"format 4", Record(4, 250, 200, 1.0f, 0.0f), XV_ERR_AUTO_RECORD},
        {"magic", badMagic, XV_ERR_AUTO_RECORD},
    };
    PRINT_INFO pi = Print(0);
    // Each case overwrites the same record file, so only the bytes of that case are read.
    for (const auto &t : cases) {
        dir.Write("ZTQ510.xva", t.file);
        OUTPUT_INFO oi = Output(0, 1, 1);
        EXPECT_EQ(XVAutoSettingIn(folder.c_str(), &oi, &pi), t.code) << t.what;
    }
    // Missing record: the paths are chosen all the same.
    OUTPUT_INFO oi = Output(3, 1, 1);
    // At resolution 3 a different record is looked for, not the ZTQ510.xva written above. The
    // folder lacks it, so the call fails to open it but still fills in the paths and the
    // binarization type.
    EXPECT_EQ(XVAutoSettingIn(folder.c_str(), &oi, &pi), XV_ERR_AUTO_OPEN);
    EXPECT_EQ(std::string(oi.cProfileFilePath), folder + "ZTQ510R_HR_WCMY.xvl");
    EXPECT_EQ(std::string(oi.cCalFilePath), folder + "ZTQ510R_HR_WCMY.xvc");
    EXPECT_EQ(oi.BinarizationType, 6);
    // A folder too long for the path fields: no truncated path is opened.
    std::string deep(300, 'd');
    // The 300-character folder does not fit the path fields, so the call fails to open the record
    // and leaves the profile path empty instead of cutting it short.
    EXPECT_EQ(XVAutoSettingIn(("/" + deep + "/").c_str(), &oi, &pi), XV_ERR_AUTO_OPEN);
    EXPECT_EQ(oi.cProfileFilePath[0], '\0');
}

TEST(DriverPath, RespectsTheBuffer)
{
    char path[300];
    ASSERT_EQ(XVGetDriverPath(path, sizeof path), 0);
    EXPECT_STREQ(path, ZT_DRIVER_FOLDER);
    ASSERT_EQ(XVGetDriverFilePath(path, sizeof path, "ZTQ510.xva"), 0);
    // The file name is joined straight onto the driver folder, with nothing added between them.
    EXPECT_EQ(std::string(path), std::string(ZT_DRIVER_FOLDER) + "ZTQ510.xva");
    // The buffer is filled beforehand so the test can see that the failing call still writes an
    // empty string.
    char small[8] = "xxxxxxx";
    EXPECT_EQ(XVGetDriverFilePath(small, sizeof small, "ZTQ510.xva"), -1);
    EXPECT_EQ(small[0], '\0');
    // A zero-size buffer fails with -1.
    EXPECT_EQ(XVGetDriverPath(small, 0), -1);
}
