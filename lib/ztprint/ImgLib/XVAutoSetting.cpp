/*
 * Picks the lookup-table, calibration and improvement files for a job's print mode and reads its
 * ink limit from a 160-byte auto-setting record. XVAutoSetting finds the driver folder and hands
 * it to XVAutoSettingIn. That function sets the binarization type, derives a Mode from the output
 * and print settings, and writes the three paths. It then opens the record file chosen by the same
 * Mode, checks its magic and format number, and fills the ink limit and factor. The paths are
 * written before the record is read, so they stay set even when the record fails.
 */
#include "XVAutoSetting.h"

#include <stdio.h>
#include <string.h>

#include "CallerFiles.h"
#include "XVDataFile.h"

namespace {

// The furthest field read, the factor for volume index 9 at offset 156, ends exactly here.
constexpr size_t kRecordSize = 160;
const char kAutoMagic[] = "Xevron AutoSetting File"; /* 24 bytes with the NUL */

/* The job's print mode, as the file choice sees it. */
struct Mode {
    bool hr, film, white;
    int layout;
    bool colourOff, bleedReduce;
};

/* Lookup table: the first matching row. */
const char *LutName(const Mode &m)
{
    // Film printing decides alone, whatever the white and layout settings.
    if (m.film)
        return m.bleedReduce ? "ZTQ510R_HR_DTF.xvl" : "ZTQ510R_HR_DTF_W0.xvl";
    if (m.white && m.layout == 2)
        return m.hr ? "ZTQ510R_HR_WCMYK.xvl" : "ZTQ510R_WCMYK.xvl";
    if (m.white && (m.colourOff || m.layout == 3))
        return m.hr ? "ZTQ510R_HR_WCMY_OFF.xvl" : "ZTQ510R_WCMY_OFF.xvl";
    if (m.white)
        return m.hr ? "ZTQ510R_HR_WCMY.xvl" : "ZTQ510R_WCMY.xvl";
    return m.hr ? "ZTQ510R_HR_CO.xvl" : "ZTQ510R_CO.xvl";
}

const char *CalName(const Mode &m)
{
    // Without white, one calibration per resolution, with film ignored. Film only matters for
    // high-resolution layout 2.
    if (!m.white)
        return m.hr ? "ZTQ510K_HR_HV.xvc" : "ZTQ510K_HV.xvc";
    if (m.layout == 2)
        return !m.hr ? "ZTQ510R_WCMYK.xvc" : m.film ? "ZTQ510R_HR_WCMYK_DTF.xvc" : "ZTQ510R_HR_WCMYK.xvc";
    if (m.colourOff || m.layout == 3)
        return m.hr ? "ZTQ510R_HR_WCMY_OFF.xvc" : "ZTQ510R_WCMY_OFF.xvc";
    return m.hr ? "ZTQ510R_HR_WCMY.xvc" : "ZTQ510R_WCMY.xvc";
}

const char *RecordName(const Mode &m)
{
    // All non-high-resolution modes share one record.
    if (!m.hr)
        return "ZTQ510.xva";
    if (!m.white)
        return "ZTQ510_HR.xva";
    return m.layout == 2 ? "ZTQ510_HR_WCMYK.xva" : "ZTQ510_HR_W.xva";
}

/* folder + name into a path field; an empty field when it does not fit. */
bool Join(char *dst, size_t size, const char *folder, const char *name)
{
    // A return of size or more means snprintf truncated the text.
    int n = snprintf(dst, size, "%s%s", folder, name);
    if (n < 0 || size_t(n) >= size) {
        dst[0] = '\0';
        return false;
    }
    return true;
}

// Little-endian, whatever the host order.
int32_t I32(const uint8_t *p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

float F32(const uint8_t *p)
{
    // Reinterprets the record's bits as a float through memcpy.
    uint32_t u = uint32_t(I32(p));
    float f;
    memcpy(&f, &u, sizeof f);
    return f;
}

} // namespace

int XVAutoSettingIn(const char *folder, OUTPUT_INFO *oi, const PRINT_INFO *pi)
{
    if (!oi->bAutoSetting)
        return 0;
    oi->BinarizationType = pi->iPrintMethod == 0 ? 6 : 5;
    oi->iAutoParam = 0;
    const Mode m{oi->iResolutionH == 3, pi->iPrintMethod != 0, oi->bWhite != 0,
                 oi->iColorLayout,      oi->bColorOff != 0,    oi->bBleedReduce != 0};
    // Each Join runs before "&& fits", so all three paths are written even after one fails.
    bool fits = Join(oi->cImproveFilePath, sizeof oi->cImproveFilePath, folder, "ZTQ510R.xvia");
    fits = Join(oi->cProfileFilePath, sizeof oi->cProfileFilePath, folder, LutName(m)) && fits;
    fits = Join(oi->cCalFilePath, sizeof oi->cCalFilePath, folder, CalName(m)) && fits;

    char path[sizeof oi->cCalFilePath];
    if (!fits || !Join(path, sizeof path, folder, RecordName(m)))
        return XV_ERR_AUTO_OPEN;
    FILE *f = ztfile::OpenRegularStream(path);
    if (!f)
        return XV_ERR_AUTO_OPEN;
    uint8_t rec[kRecordSize];
    size_t got = fread(rec, 1, sizeof rec, f);
    fclose(f);
    // The magic compare includes its NUL (24 bytes), and the format number at offset 32 must be 5.
    if (got < sizeof rec || memcmp(rec, kAutoMagic, sizeof kAutoMagic) != 0 || I32(rec + 32) != 5)
        return XV_ERR_AUTO_RECORD;

    if (oi->iInkVolumeMode == 1) {
        oi->iInkLimit = I32(rec + 112);
        oi->fInkLimitFactor = F32(rec + 116);
        return 0;
    }
    /* The volume setting scales the full-volume limit; kept within 32 bits
     * whatever the record holds. */
    int64_t limit = (10 - int64_t(oi->iInkVolumeIndex)) * I32(rec + 108) / 10;
    oi->iInkLimit = int32_t(limit > INT32_MAX ? INT32_MAX : limit < INT32_MIN ? INT32_MIN : limit);
    // An index outside 0..9 leaves fInkLimitFactor as it was.
    if (oi->iInkVolumeIndex >= 0 && oi->iInkVolumeIndex <= 9)
        oi->fInkLimitFactor = F32(rec + 120 + 4 * oi->iInkVolumeIndex);
    return 0;
}

int XVAutoSetting(OUTPUT_INFO *oi, const PRINT_INFO *pi)
{
    char folder[sizeof oi->cCalFilePath];
    // When bAutoSetting is clear, folder stays unset, but XVAutoSettingIn returns before reading
    // it.
    if (oi->bAutoSetting && XVGetDriverPath(folder, sizeof folder) != 0)
        return XV_ERR_AUTO_OPEN;
    return XVAutoSettingIn(folder, oi, pi);
}
