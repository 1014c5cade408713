/* Calibration: reading ".xvc", building the six tables, applying them. */
#include "XVCalibration.h"

#include <stdio.h>
#include <stdlib.h>

#include "CallerFiles.h"
#include "XVDataFile.h"

namespace {

// Compared with the file header by XVHeaderHasMagic before any curve is read.
const char kCalMagic[] = "Xevron Calibration File";
enum { kC, kM, kY, kK, kW0 };

/* White curve of level L from the five stored levels; above 40 W0 as it is.
 * Sums are kept within 16 bits for levels outside 0..40. */
void BlendWhite(const uint16_t (*curves)[256], int level, uint16_t *out)
{
    if (level > 40) {
        for (int i = 0; i < 256; ++i)
            out[i] = curves[kW0][i];
        return;
    }
    // Example level 25: lo 2, a is W20, b is W30, top 30, so each entry is (5 a + 5 b) / 10, the
    // midpoint. Level 10 gives exactly W10, and levels below 0 extrapolate from W0 and W10 before
    // the clamp.
    int lo = level <= 10 ? 0 : (level - 1) / 10; /* 11..20 -> 1, 21..30 -> 2, 31..40 -> 3 */
    const uint16_t *a = curves[kW0 + lo], *b = curves[kW0 + lo + 1];
    int64_t top = 10 * (lo + 1);
    for (int i = 0; i < 256; ++i) {
        int64_t v = ((top - level) * a[i] + (level - 10 * lo) * b[i]) / 10;
        out[i] = uint16_t(v < 0 ? 0 : v > 65535 ? 65535 : v);
    }
}

/* Entries 0..4063 scaled so that entry 4064 becomes full ink; 4064..4079
 * full; 4080 keeps its value. */
void Normalise(uint16_t *t)
{
    // Example: t[4064] of 32640 doubles every lower entry, capped at 65535; a zero entry leaves
    // the table untouched.
    uint32_t n = t[4064];
    if (n == 0)
        return;
    for (int j = 0; j < 4064; ++j) {
        uint32_t v = uint32_t(t[j]) * XV_OUT_FULL / n;
        t[j] = uint16_t(v > 65535 ? 65535 : v);
    }
    for (int j = 4064; j < 4080; ++j)
        t[j] = XV_OUT_FULL;
}

// Closes the stream if one is open and returns the invalid handle, so each failure path is a
// single return.
XV_CALIBRATION_HANDLE Fail(int *err, int code, FILE *f)
{
    if (f)
        fclose(f);
    if (err)
        *err = code;
    return XV_INVALID_CALIBRATION;
}

bool Valid(XV_CALIBRATION_HANDLE cal)
{
    return cal && cal != XV_INVALID_CALIBRATION;
}

void Apply(const uint16_t *table, uint16_t *p, int count)
{
    for (int x = 0; x < count; ++x)
        p[x] = table[p[x] < XV_CAL_ENTRIES ? p[x] : XV_CAL_ENTRIES - 1];
}

// Checks run in this order: an invalid handle gives code even for an empty range, then a count of
// 0 or less returns 0 even with null planes, and a null plane pointer is skipped. Plane c always
// uses table c, so the five-plane call puts plane 4 through table 4.
int ApplyPlanes(XV_CALIBRATION_HANDLE cal, uint16_t **planes, int count, int start, int nplanes, int code)
{
    if (!Valid(cal))
        return code;
    if (count <= 0)
        return 0;
    if (!planes || start < 0)
        return code;
    for (int c = 0; c < nplanes; ++c)
        if (planes[c])
            Apply(cal->table[c], planes[c] + start, count);
    return 0;
}

} // namespace

void Make4081Data(const uint16_t *s, uint16_t *out)
{
    // Entry 16k + l for k 0..254 and l 0..15 covers 0..4079; for example k 1, l 4 gives (12 s[1] +
    // 4 s[2]) / 16.
    for (int k = 0; k < 255; ++k)
        for (int l = 0; l < 16; ++l)
            out[16 * k + l] = uint16_t(((16 - l) * uint32_t(s[k]) + l * uint32_t(s[k + 1])) / 16);
    out[4080] = s[255];
}

XV_CALIBRATION_HANDLE XVCalibrationFromCurves(const uint16_t (*curves)[256], int8_t white, int whiteLevel,
                                              uint16_t whiteFloor, int8_t layoutMaterialBlack, int8_t pureCMYK,
                                              int8_t normalise)
{
    auto *cal = static_cast<_XV_CALIBRATION_PARAM *>(calloc(1, sizeof(_XV_CALIBRATION_PARAM)));
    if (!cal)
        return nullptr;
    // The file order C, M, Y, K becomes the table order K, Y, C, M here.
    Make4081Data(curves[kK], cal->table[0]);
    Make4081Data(curves[kY], cal->table[1]);
    Make4081Data(curves[kC], cal->table[2]);
    Make4081Data(curves[kM], cal->table[3]);
    // Without white, tables 4 and 5 stay zero from calloc.
    if (!white)
        return cal;
    uint16_t w[256];
    BlendWhite(curves, whiteLevel, w);
    Make4081Data(w, cal->table[5]);
    // Table 5 is always the blended curve; table 4 is either the same curve or a copy lifted to
    // the floor.
    if (layoutMaterialBlack || pureCMYK) {
        Make4081Data(w, cal->table[4]);
    } else {
        /* Every white amount gets at least the floor. */
        for (int j = 0; j < XV_CAL_ENTRIES; ++j)
            cal->table[4][j] = cal->table[5][j] < whiteFloor ? whiteFloor : cal->table[5][j];
    }
    // Table 4 is always normalised here; table 5 only when layoutMaterialBlack is off.
    if (normalise) {
        Normalise(cal->table[4]);
        if (!layoutMaterialBlack)
            Normalise(cal->table[5]);
    }
    return cal;
}

XV_CALIBRATION_HANDLE OpenXVCalibration12Param(const char *path, int cyanBal, int magentaBal, int yellowBal,
                                               int blackBal, int8_t white, int whiteLevel, uint16_t whiteFloor,
                                               int spare, int8_t layoutMaterialBlack, int8_t pureCMYK, int *err,
                                               int8_t normalise)
{
    (void)spare;
    if (err)
        *err = 0;
    FILE *f = ztfile::OpenRegularStream(path);
    if (!f)
        return Fail(err, XV_ERR_CAL_OPEN, nullptr);
    XV_FILE_HEADER h;
    // A white file must be kind 10 and holds nine curves (C, M, Y, K and five white levels); a
    // plain one must be kind 6 with four. Either way, samples are 16 bits.
    if (XVReadFileHeader(f, &h) != 0 || !XVHeaderHasMagic(&h, kCalMagic) || h.kind != (white ? 10 : 6) || h.bits != 16)
        return Fail(err, XV_ERR_CAL_HEADER, f);
    uint16_t curves[9][256];
    // Rows 4..8 are filled only when white is set, the only case in which XVCalibrationFromCurves
    // reads them.
    int count = white ? 9 : 4;
    for (int c = 0; c < count; ++c)
        if (XVReadU16LE(f, curves[c], 256) != 0)
            return Fail(err, XV_ERR_CAL_SHORT, f);
    // The stream is closed before the balance file is opened, and the balance bends C, M, Y and K
    // before they are expanded to 4081 entries.
    fclose(f);
    int rc = OpenBalanceFile(curves[kC], curves[kM], curves[kY], curves[kK], cyanBal, magentaBal, yellowBal, blackBal);
    if (rc != 0)
        return Fail(err, rc, nullptr);
    XV_CALIBRATION_HANDLE cal =
        XVCalibrationFromCurves(curves, white, whiteLevel, whiteFloor, layoutMaterialBlack, pureCMYK, normalise);
    if (!cal)
        return Fail(err, XV_ERR_CAL_OPEN, nullptr);
    return cal;
}

int CloseXVCalibration12Param(XV_CALIBRATION_HANDLE cal)
{
    if (!Valid(cal))
        return XV_ERR_CAL_CLOSE;
    free(cal);
    return 0;
}

int XVCalibration12_16(XV_CALIBRATION_HANDLE cal, uint16_t **planes, int count, int start)
{
    // The plain and _CMYK entries differ only in the code they return for an invalid handle; _W
    // also runs plane 4 through table 4.
    return ApplyPlanes(cal, planes, count, start, 4, XV_ERR_CAL_APPLY);
}

int XVCalibration12_16_CMYK(XV_CALIBRATION_HANDLE cal, uint16_t **planes, int count, int start)
{
    return ApplyPlanes(cal, planes, count, start, 4, XV_ERR_CAL_APPLY_CMYK);
}

int XVCalibration12_16_W(XV_CALIBRATION_HANDLE cal, uint16_t **planes, int count, int start)
{
    return ApplyPlanes(cal, planes, count, start, 5, XV_ERR_CAL_APPLY_W);
}

const uint16_t *GetForTransTable(XV_CALIBRATION_HANDLE cal)
{
    return Valid(cal) ? cal->table[5] : nullptr;
}

const uint16_t *GetForNoTransTable(XV_CALIBRATION_HANDLE cal)
{
    return Valid(cal) ? cal->table[4] : nullptr;
}
