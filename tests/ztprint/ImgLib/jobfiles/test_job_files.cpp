// The data files a job's record names (trans file, lookup tables, improvement
// and chroma curves, calibration, balance, white volume, halftone table, the
// auto-setting record) are read only when they are regular files: a FIFO
// named there answers at once with the reader's open code instead of
// blocking the page, and a folder is no file either.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "Errdiff_KQ13.h"
#include "XVAutoSetting.h"
#include "XVCalibration.h"
#include "XVImproveColor.h"
#include "XVLut.h"
#include "XVTransFile.h"
#include "XVW400.h"
#include "special_files.h"

namespace {

struct Reader {
    const char *name;
    /* The reader's code for `path`; the auto-setting record is looked for
     * under the name its mode gives inside the folder `path` ends in. */
    std::function<int32_t(const std::string &path)> open;
    int32_t openCode;
    const char *fileName; /* the name the reader looks for, when it chooses it */
};

int32_t TransFile(const std::string &path)
{
    int32_t err = 0;
    _APPLY_TRANS_FILE_PARAM *p = OpenXVApplyTransFileParam(path.c_str(), 0, &err);
    if (p != nullptr)
        CloseXVApplyTransFileParam(p);
    return err;
}

int32_t Lut(const std::string &path, bool white)
{
    int err = 0;
    XV_LUT_HANDLE h = white ? OpenXVLutParam_OutCMYKW(path.c_str(), 1, 0, &err) : OpenXVLutParam(path.c_str(), 0, &err);
    if (h != nullptr)
        CloseXVLutParam(h);
    return err;
}

int32_t Improve(const std::string &path)
{
    int err = 0;
    XV_IMPROVE_HANDLE h = OpenXVImproveColorParam(path.c_str(), 0, &err);
    if (h != nullptr)
        CloseXVImproveColorParam(h);
    return err;
}

int32_t Chroma(const std::string &path)
{
    uint16_t curve[256];
    return OpenXvcpFileAt(path.c_str(), curve, 0);
}

int32_t Calibration(const std::string &path)
{
    int err = 0;
    XV_CALIBRATION_HANDLE h = OpenXVCalibration12Param(path.c_str(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, &err, 0);
    if (h != nullptr)
        CloseXVCalibration12Param(h);
    return err;
}

int32_t Balance(const std::string &path)
{
    uint16_t c[256] = {}, m[256] = {}, y[256] = {}, k[256] = {};
    return OpenBalanceFileAt(path.c_str(), c, m, y, k, 0, 0, 0, 0);
}

int32_t WhiteVolume(const std::string &path)
{
    int32_t err = 0;
    _XVW400_PARAM *h = OpenXVW400ParamFile(path.c_str(), 8, 0, 0, 0, 0, 0, &err);
    CloseXVW400Param(h);
    return err;
}

/* 0 when the table was read, -1 when not. */
int32_t Halftone(const std::string &path)
{
    std::string text = path;
    void *h = OpenErrdiff_KQ13v2(1, &text[0], RESOLUTION{0, 0}, 0, 0, 8, 5, 0, nullptr);
    if (h != nullptr)
        CloseErrdiff_KQ13v2(h);
    return h != nullptr ? 0 : -1;
}

int32_t AutoSetting(const std::string &path)
{
    OUTPUT_INFO oi;
    std::memset(&oi, 0, sizeof oi);
    oi.bAutoSetting = 1;
    PRINT_INFO pi;
    std::memset(&pi, 0, sizeof pi);
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    return XVAutoSettingIn(folder.c_str(), &oi, &pi);
}

const Reader kReaders[] = {
    {"trans file", TransFile, XV_ERR_TRANS_OPEN, nullptr},
    {"colour table", [](const std::string &p) { return Lut(p, false); }, XV_ERR_LUT_OPEN, nullptr},
    {"white colour table", [](const std::string &p) { return Lut(p, true); }, XV_ERR_LUT_OPEN, nullptr},
    {"improvement", Improve, XV_ERR_IMPROVE_OPEN, nullptr},
    {"chroma", Chroma, XV_ERR_CHROMA_OPEN, nullptr},
    {"calibration", Calibration, XV_ERR_CAL_OPEN, nullptr},
    {"balance", Balance, XV_ERR_CAL_OPEN, nullptr},
    {"white volume", WhiteVolume, XV_ERR_W400_OPEN, nullptr},
    {"halftone table", Halftone, -1, nullptr},
    {"auto setting", AutoSetting, XV_ERR_AUTO_OPEN, "ZTQ510.xva"},
};

TEST(JobFiles, FifoAnsweredAtOnce)
{
    zttest::TempFolder dir("ztjobfiles");
    ASSERT_FALSE(dir.path().empty());
    for (const Reader &r : kReaders) {
        const std::string fifo = dir / (r.fileName != nullptr ? r.fileName : "named.fifo");
        ASSERT_TRUE(specialfiles::MakeFifo(fifo)) << r.name;
        EXPECT_EQ(specialfiles::Bounded(r.name, [&] { return r.open(fifo); }), r.openCode) << r.name;
        EXPECT_TRUE(specialfiles::IsFifo(fifo)) << r.name;
        ::unlink(fifo.c_str());
    }
}

TEST(JobFiles, FolderIsNoFile)
{
    zttest::TempFolder dir("ztjobfiles");
    ASSERT_FALSE(dir.path().empty());
    for (const Reader &r : kReaders) {
        const std::string folder = dir / (r.fileName != nullptr ? r.fileName : "named.folder");
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0) << r.name;
        EXPECT_EQ(r.open(folder), r.openCode) << r.name;
        ::rmdir(folder.c_str());
    }
}

} // namespace
