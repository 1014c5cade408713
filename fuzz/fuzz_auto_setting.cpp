// Auto-setting records (".xva") of the driver folder, read for every print
// mode, ink-volume mode and volume setting a job may carry; the ink limit
// they give is opened and applied as the colour-match stage does.
#include <cstdint>

#include "FuzzFolder.h"
#include "XVAutoSetting.h"
#include "XVInkLimit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FuzzFolder folder({"ZTQ510.xva", "ZTQ510_HR.xva", "ZTQ510_HR_W.xva", "ZTQ510_HR_WCMYK.xva"});
    folder.Set(data, size);
    const int32_t indexes[] = {0, 5, 9, 10, -1, INT32_MIN, INT32_MAX};
    for (int mode = 0; mode < 4; ++mode)
        for (int32_t index : indexes) {
            PRINT_INFO pi{};
            OUTPUT_INFO oi{};
            pi.iPrintMethod = mode & 1;
            oi.bAutoSetting = 1;
            oi.iResolutionH = mode >= 2 ? 3 : 2;
            oi.bWhite = mode & 1;
            oi.iColorLayout = mode == 3 ? 2 : 1;
            oi.iInkVolumeMode = index == 0 ? 1 : 0;
            oi.iInkVolumeIndex = index;
            if (XVAutoSettingIn(folder.folder(), &oi, &pi) != 0)
                continue;
            int err = 0;
            XV_INKLIMIT_HANDLE lim = OpenXVINKLimitParam(oi.iInkLimit, &err, 1, oi.fInkLimitFactor);
            if (lim != XV_INVALID_INKLIMIT) {
                uint16_t k[2] = {65280, 100}, y[2] = {65280, 0}, c[2] = {65280, 30000}, m[2] = {65280, 1};
                uint16_t *planes[4] = {k, y, c, m};
                XVINKLimit16(lim, planes, 2);
                CloseXVINKLimitParam(lim);
            }
        }
    return 0;
}
