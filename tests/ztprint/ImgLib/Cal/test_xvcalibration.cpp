// Calibration: curve expansion, white level blend, floor and normalisation,
// colour balance, the reader's codes and the apply functions.
#include <gtest/gtest.h>

#include <cmath>

#include "XVCalibration.h"
#include "xv_test_files.h"

using namespace xvtest;

namespace {

// Curves C, M, Y, K then W0..W40, each distinct so a mix-up shows.
struct Curves {
    // Curve n holds i x (100 + 10 n), so the slope alone tells the curves apart: W20 is curve 6
    // with i x 160. The largest value, 255 x 180 = 45900 on curve 8, still fits 16 bits.
    uint16_t c[9][256];
    Curves()
    {
        for (int n = 0; n < 9; ++n)
            for (int i = 0; i < 256; ++i)
                c[n][i] = uint16_t(i * (100 + 10 * n));
    }
    // Writes the header with the given kind and bit depth, then the first count curves as 256
    // 16-bit values each. The tests pair kind 10 with nine curves for white and kind 6 with four
    // for colour.
    Bytes File(int kind, int count, int bits = 16) const
    {
        Bytes b = Header("Xevron Calibration File", kind, bits);
        for (int n = 0; n < count; ++n)
            PutU16s(b, std::vector<uint16_t>(c[n], c[n] + 256));
        return b;
    }
};

}  // namespace

TEST(Calibration, Make4081Data)
{
    uint16_t s[256], out[4081];
    // With s = i squared, each expanded entry 16 i + j must be ((16 - j) x s[i] + j x s[i+1]) /
    // 16, truncated. The 4081 entries are 255 cells of 16 plus the final entry 4080, which holds
    // s[255].
    for (int i = 0; i < 256; ++i)
        s[i] = uint16_t(i * i);
    Make4081Data(s, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[16 * 3], 9);
    EXPECT_EQ(out[16 * 3 + 5], (11 * 9 + 5 * 16) / 16);  // 11.1875 -> 11
    EXPECT_EQ(out[16 * 254 + 15], (1 * 254 * 254 + 15 * 255 * 255) / 16);
    EXPECT_EQ(out[4080], 255 * 255);
}

TEST(Calibration, ReaderCodes)
{
    if (DriverFile("ZTQ510.xvcb").empty())
        GTEST_SKIP() << "no generated balance file";
    TempDir dir;
    Curves cv;
    Bytes badMagic = cv.File(10, 9);
    // Overwrites one byte inside the header's magic text, so only the magic check can fail for the
    // "magic" case.
    badMagic[23] = '!';
    const Bytes colour = cv.File(6, 4);
    // white is the job's white flag passed to the reader, and code is the error it must report:
    // the file kind has to match that flag.
    struct Case {
        const char *what;
        Bytes file;
        int white;
        int code;
    } cases[] = {
        {"white file, white job", cv.File(10, 9), 1, 0},
        {"colour file, colour job", cv.File(6, 4), 0, 0},
        {"colour file, white job", cv.File(6, 9), 1, XV_ERR_CAL_HEADER},
        {"white file, colour job", cv.File(10, 9), 0, XV_ERR_CAL_HEADER},
        {"12 bits", cv.File(10, 9, 12), 1, XV_ERR_CAL_HEADER},
        {"magic", badMagic, 1, XV_ERR_CAL_HEADER},
        {"eight curves", cv.File(10, 8), 1, XV_ERR_CAL_SHORT},
        {"half a curve", Bytes(colour.begin(), colour.end() - 256), 0, XV_ERR_CAL_SHORT},
        {"header only", cv.File(6, 0), 0, XV_ERR_CAL_SHORT},
        {"short header", Bytes(50, 0), 0, XV_ERR_CAL_HEADER},
    };
    for (const auto &t : cases) {
        // Starting err at 1 means a success must actively write 0.
        int err = 1;
        std::string p = dir.Write("t.xvc", t.file);
        // Only the job's white flag changes between cases. Each file is written to the same path,
        // replacing the one before.
        XV_CALIBRATION_HANDLE h = OpenXVCalibration12Param(p.c_str(), 0, 0, 0, 0, t.white, 20, 0, 0, 0, 0, &err, 1);
        EXPECT_EQ(err, t.code) << t.what;
        // Only a successful open yields a handle to close; every failure must return
        // XV_INVALID_CALIBRATION as well as set its code.
        if (t.code == 0)
            EXPECT_EQ(CloseXVCalibration12Param(h), 0);
        else
            EXPECT_EQ(h, XV_INVALID_CALIBRATION) << t.what;
    }
    int err = 0;
    // A path that does not exist is reported as an open failure, not as a header or length fault.
    EXPECT_EQ(OpenXVCalibration12Param((dir.path + "/none.xvc").c_str(), 0, 0, 0, 0, 1, 20, 0, 0, 0, 0, &err, 1),
              XV_INVALID_CALIBRATION);
    EXPECT_EQ(err, XV_ERR_CAL_OPEN);
}

TEST(Calibration, TablesFromCurves)
{
    Curves cv;
    // Colour job: K, Y, C, M from the curves K, Y, C, M.
    XV_CALIBRATION_HANDLE h = XVCalibrationFromCurves(cv.c, 0, 20, 0, 0, 0, 1);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->table[0][16 * 10], cv.c[3][10]);  // K
    EXPECT_EQ(h->table[1][16 * 10], cv.c[2][10]);  // Y
    EXPECT_EQ(h->table[2][16 * 10], cv.c[0][10]);  // C
    EXPECT_EQ(h->table[3][16 * 10], cv.c[1][10]);  // M
    CloseXVCalibration12Param(h);
}

TEST(Calibration, WhiteLevelBlend)
{
    Curves cv;
    struct Case {
        // Level 0 takes W0 alone. A level in 10 n + 1 .. 10 n + 10 mixes W n and W n+1 with weight
        // level - 10 n on the upper one, and 41 falls back to W0. For level 14 at k = 100: (6 x
        // 15000 + 4 x 16000) / 10 = 15400.
        int level, lo, hi, wlo, whi;  // blend = (wlo x W[lo] + whi x W[hi]) / 10
    } cases[] = {{0, 0, 1, 10, 0},  {5, 0, 1, 5, 5},   {10, 0, 1, 0, 10}, {14, 1, 2, 6, 4},
                 {25, 2, 3, 5, 5},  {31, 3, 4, 9, 1},  {40, 3, 4, 0, 10}, {41, 0, 1, 10, 0}};
    for (const auto &t : cases) {
        // Material black: no floor and no normalisation of table 5.
        XV_CALIBRATION_HANDLE h = XVCalibrationFromCurves(cv.c, 1, t.level, 0, 1, 0, 0);
        for (int k : {1, 100, 255}) {
            int want = (t.wlo * cv.c[4 + t.lo][k] + t.whi * cv.c[4 + t.hi][k]) / 10;
            // Input k sits at entry 16 k, except 255, which is the last entry, 4080. Without floor
            // or normalisation both tables must carry the same blend.
            EXPECT_EQ(GetForTransTable(h)[k == 255 ? 4080 : 16 * k], want) << "level " << t.level;
            EXPECT_EQ(GetForNoTransTable(h)[k == 255 ? 4080 : 16 * k], want) << "level " << t.level;
        }
        CloseXVCalibration12Param(h);
    }
}

TEST(Calibration, WhiteFloorAndNormalisation)
{
    Curves cv;  // W20 = i x 160: entry 4064 is 254 x 160 = 40640
    // Floor without normalisation: table 4 never below the floor, table 5 as expanded.
    XV_CALIBRATION_HANDLE h = XVCalibrationFromCurves(cv.c, 1, 20, 5000, 0, 0, 0);
    EXPECT_EQ(GetForNoTransTable(h)[0], 5000);
    EXPECT_EQ(GetForNoTransTable(h)[16 * 31], 5000);             // 31 x 160 = 4960
    EXPECT_EQ(GetForNoTransTable(h)[16 * 32], 32 * 160);        // 5120
    EXPECT_EQ(GetForTransTable(h)[0], 0);
    CloseXVCalibration12Param(h);
    // Pure CMYK: no floor.
    h = XVCalibrationFromCurves(cv.c, 1, 20, 5000, 0, 1, 0);
    EXPECT_EQ(GetForNoTransTable(h)[0], 0);
    CloseXVCalibration12Param(h);
    // Normalised: 0..4063 scaled by 65280 / entry 4064, 4064..4079 full, 4080 kept.
    h = XVCalibrationFromCurves(cv.c, 1, 20, 5000, 0, 0, 1);
    const uint16_t *t4 = GetForNoTransTable(h), *t5 = GetForTransTable(h);
    // The floor is applied before scaling, so entry 0 becomes 5000 x 65280 / 40640 = 8031 in
    // unsigned integer arithmetic; 16000 at grid point 100 becomes 25700 in both tables.
    EXPECT_EQ(t4[0], 5000u * 65280 / 40640);
    EXPECT_EQ(t4[16 * 100], 16000u * 65280 / 40640);
    EXPECT_EQ(t5[16 * 100], 16000u * 65280 / 40640);
    for (int j = 4064; j < 4080; ++j) {
        EXPECT_EQ(t4[j], 65280);
        EXPECT_EQ(t5[j], 65280);
    }
    // Entry 4080 stays at the unscaled 40800 even though 4064..4079 were raised to 65280.
    EXPECT_EQ(t4[4080], 255 * 160);
    EXPECT_EQ(t5[4080], 255 * 160);
    CloseXVCalibration12Param(h);
    // Material black normalises table 4 only.
    h = XVCalibrationFromCurves(cv.c, 1, 20, 0, 1, 0, 1);
    EXPECT_EQ(GetForNoTransTable(h)[4064], 65280);
    // With material black the other table keeps the raw expanded value 254 x 160.
    EXPECT_EQ(GetForTransTable(h)[4064], 40640);
    CloseXVCalibration12Param(h);
}

TEST(Calibration, NormalisationSaturates)
{
    Curves cv;
    for (int i = 0; i < 256; ++i)
        cv.c[6][i] = uint16_t(i < 200 ? 60000 : 100);  // entry 4064 small, earlier ones large
    XV_CALIBRATION_HANDLE h = XVCalibrationFromCurves(cv.c, 1, 20, 0, 1, 0, 1);
    EXPECT_EQ(GetForNoTransTable(h)[0], 65535);
    CloseXVCalibration12Param(h);
}

TEST(Calibration, ApplyAndCodes)
{
    Curves cv;
    // White job at level 40, so plane 4 must use W40 (curve 8) alone; material black and no
    // normalisation keep the tables as expanded.
    XV_CALIBRATION_HANDLE h = XVCalibrationFromCurves(cv.c, 1, 40, 0, 1, 0, 0);
    std::vector<uint16_t> p[5];
    uint16_t *pp[5];
    for (int c = 0; c < 5; ++c) {
        // 160 is grid point 10, 4080 the last table entry, and 65535 lies past the table's end.
        // Plane order is K, Y, C, M, W.
        p[c] = {160, 160, 4080, 65535};
        pp[c] = p[c].data();
    }
    // With start 1, pixel 0 is skipped and pixels 1 to 3 go through the tables.
    ASSERT_EQ(XVCalibration12_16_W(h, pp, 3, 1), 0);
    EXPECT_EQ(p[0][0], 160);                 // before start
    EXPECT_EQ(p[0][1], cv.c[3][10]);         // K
    EXPECT_EQ(p[4][1], cv.c[8][10]);         // W40
    EXPECT_EQ(p[2][2], cv.c[0][255]);        // C at full ink
    EXPECT_EQ(p[1][3], cv.c[2][255]);        // beyond the table: taken as full ink
    p[4] = {160, 160, 160, 160};
    // The CMYK variant works on planes 0 to 3 only, so plane 4 keeps its 160.
    ASSERT_EQ(XVCalibration12_16_CMYK(h, pp, 4, 0), 0);
    EXPECT_EQ(p[4][0], 160);                 // W untouched
    ASSERT_EQ(XVCalibration12_16(h, pp, 0, 0), 0);
    // A null handle and XV_INVALID_CALIBRATION are both refused by every entry point, each with
    // its own code, and both getters return null.
    for (XV_CALIBRATION_HANDLE bad : {static_cast<XV_CALIBRATION_HANDLE>(nullptr), XV_INVALID_CALIBRATION}) {
        EXPECT_EQ(XVCalibration12_16(bad, pp, 1, 0), XV_ERR_CAL_APPLY);
        EXPECT_EQ(XVCalibration12_16_W(bad, pp, 1, 0), XV_ERR_CAL_APPLY_W);
        EXPECT_EQ(XVCalibration12_16_CMYK(bad, pp, 1, 0), XV_ERR_CAL_APPLY_CMYK);
        EXPECT_EQ(CloseXVCalibration12Param(bad), XV_ERR_CAL_CLOSE);
        EXPECT_EQ(GetForTransTable(bad), nullptr);
        EXPECT_EQ(GetForNoTransTable(bad), nullptr);
    }
    EXPECT_EQ(CloseXVCalibration12Param(h), 0);
}

namespace {

// Builds eleven lines for balance -5 to +5, with the caller's text as the sixth line (balance 0).
// The others read "x,g,1.0", where g is 1 + 0.1 b cut to four characters: "0.50" for b = -5,
// "1.10" for b = +1.
std::string BalanceText(const char *zeroLine)
{
    std::string t;
    for (int b = -5; b <= 5; ++b)
        t += b == 0 ? std::string(zeroLine) + "\n" : "x," + std::to_string(1 + 0.1 * b).substr(0, 4) + ",1.0\n";
    return t;
}

}  // namespace

TEST(Balance, GammaBendsAndSmooths)
{
    TempDir dir;
    // On the balance-0 line the second field is the CMY gamma (2.0) and the third is the K gamma
    // (1.00).
    std::string path = dir.WriteText("b.xvcb", BalanceText("zero,2.0,1.00"));
    uint16_t c[256], m[256], y[256], k[256], orig[256];
    for (int i = 0; i < 256; ++i)
        c[i] = m[i] = y[i] = k[i] = orig[i] = uint16_t(i * 256);
    // C, M at balance 0 (CMY gamma 2), Y at +1 (gamma 1.1), K at 0 (K gamma 1: unchanged).
    ASSERT_EQ(OpenBalanceFileAt(path.c_str(), c, m, y, k, 0, 0, 1, 0), 0);
    uint16_t t[256];
    // The expected bent curve keeps both ends and takes entry i from orig at floor(255 x sqrt(i /
    // 255)), so gamma 2 raises the curve.
    t[0] = orig[0];
    t[255] = orig[255];
    for (int i = 1; i < 255; ++i)
        t[i] = orig[int(std::pow(i / 255.0, 1 / 2.0) * 255)];
    for (int i = 1; i < 255; ++i)
        ASSERT_EQ(c[i], (t[i - 1] + t[i + 1]) / 2) << i;
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(c[255], 255 * 256);
    EXPECT_EQ(c[64], (orig[126] + orig[128]) / 2);  // sqrt(63/255) x 255 = 126.7, sqrt(65/255) x 255 = 128.7
    for (int i = 0; i < 256; ++i) {
        // M used the same balance and gamma as C, so it matches C exactly. K gamma 1 leaves K
        // equal to the input.
        ASSERT_EQ(m[i], c[i]);
        ASSERT_EQ(k[i], orig[i]);
    }
    // Y used the +1 line, gamma 1.10, so it has to differ from the input somewhere in the middle.
    EXPECT_NE(y[100], orig[100]);
}

TEST(Balance, Codes)
{
    TempDir dir;
    // Only the return codes are checked, so zeroed curves are enough.
    uint16_t c[256] = {}, m[256] = {}, y[256] = {}, k[256] = {};
    struct Case {
        const char *what;
        std::string text;
        int bal;
        int code;
    } cases[] = {
        {"good", BalanceText("0,1.0,1.0"), 0, 0},
        {"limits", BalanceText("0,0.1,10"), 0, 0},
        {"too small", BalanceText("0,0.09,1.0"), 0, XV_ERR_CAL_SHORT},
        {"too large", BalanceText("0,1.0,10.5"), 0, XV_ERR_CAL_SHORT},
        {"negative", BalanceText("0,-1.0,1.0"), 0, XV_ERR_CAL_SHORT},
        {"not a number", BalanceText("0,abc,1.0"), 0, XV_ERR_CAL_SHORT},
        {"no comma", BalanceText("0 1.0 1.0"), 0, XV_ERR_CAL_SHORT},
        // 32 bytes of buffer: 30 characters and the line end fit, 31 do not.
        {"30 characters", BalanceText("zero-balance-label-xxxxx,1,1.0"), 0, 0},
        {"31 characters", BalanceText("zero-balance-label-xxxxxx,1,1.0"), 0, XV_ERR_CAL_SHORT},
        {"ten lines", BalanceText("0,1.0,1.0").substr(BalanceText("0,1.0,1.0").find('\n') + 1), 0,
         XV_ERR_CAL_SHORT},
        {"balance beyond +5", BalanceText("0,1.0,1.0"), 6, XV_ERR_CAL_SHORT},
        {"balance beyond -5", BalanceText("0,1.0,1.0"), -6, XV_ERR_CAL_SHORT},
    };
    for (const auto &t : cases) {
        std::string p = dir.WriteText("b.xvcb", t.text);
        // Out-of-range values, malformed numbers, a missing comma, an overlong line, too few lines
        // and a balance outside -5..+5 all report XV_ERR_CAL_SHORT. CMY gamma 0.1 and K gamma 10
        // are still accepted.
        EXPECT_EQ(OpenBalanceFileAt(p.c_str(), c, m, y, k, t.bal, 0, 0, 0), t.code) << t.what;
    }
    EXPECT_EQ(OpenBalanceFileAt((dir.path + "/none").c_str(), c, m, y, k, 0, 0, 0, 0), XV_ERR_CAL_OPEN);
}

TEST(Balance, GeneratedFileKeepsBalanceZero)
{
    if (DriverFile("ZTQ510.xvcb").empty())
        GTEST_SKIP() << "no generated balance file";
    uint16_t c[256], m[256], y[256], k[256];
    for (int i = 0; i < 256; ++i)
        c[i] = m[i] = y[i] = k[i] = uint16_t(i * 256);
    // Reads the generated driver file by its default location. At balance 0 the four curves
    // together must still add up to four copies of the input.
    ASSERT_EQ(OpenBalanceFile(c, m, y, k, 0, 0, 0, 0), 0);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(c[i] + m[i] + y[i] + k[i], 4 * i * 256);
    // This call works on the curves the first call produced; Y, at balance 0, must keep its mid
    // value while C at +5 and M at -5 move.
    ASSERT_EQ(OpenBalanceFile(c, m, y, k, 5, -5, 0, 3), 0);
    EXPECT_NE(c[128], 128 * 256);
    EXPECT_NE(m[128], 128 * 256);
    EXPECT_EQ(y[128], 128 * 256);
}

TEST(Calibration, GeneratedFilesOpen)
{
    const char *white[] = {"ZTQ510R_WCMYK.xvc",    "ZTQ510R_HR_WCMYK.xvc",    "ZTQ510R_HR_WCMYK_DTF.xvc",
                           "ZTQ510R_WCMY_OFF.xvc", "ZTQ510R_HR_WCMY_OFF.xvc", "ZTQ510R_WCMY.xvc",
                           "ZTQ510R_HR_WCMY.xvc"};
    const char *colour[] = {"ZTQ510K_HV.xvc", "ZTQ510K_HR_HV.xvc"};
    if (DriverFile("ZTQ510.xvcb").empty())
        GTEST_SKIP() << "no generated driver folder";
    for (int w = 0; w < 2; ++w)
        for (const char *name : w ? std::vector<const char *>(white, white + 7)
                                  : std::vector<const char *>(colour, colour + 2)) {
            int err = 1;
            XV_CALIBRATION_HANDLE h = OpenXVCalibration12Param(DriverFile(name).c_str(), 1, -1, 0, 2, int8_t(w), 20,
                                                               3000, 0, 0, 0, &err, 1);
            ASSERT_EQ(err, 0) << name;
            // Monotone curves from no ink to full ink (the white floor of 3000 aside).
            for (int c = 0; c < (w ? 5 : 4); ++c) {
                if (c == 4)
                    EXPECT_GE(h->table[c][0], 3000) << name;
                else
                    EXPECT_EQ(h->table[c][0], 0) << name;
                EXPECT_GT(h->table[c][4080], 60000) << name;
                for (int j = 1; j <= 4080; ++j)
                    ASSERT_GE(h->table[c][j], h->table[c][j - 1]) << name << " table " << c << " entry " << j;
            }
            CloseXVCalibration12Param(h);
        }
}
