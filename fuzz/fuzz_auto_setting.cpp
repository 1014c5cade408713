// Auto-setting records (".xva") of the driver folder, read for every print
// mode, ink-volume mode and volume setting a job may carry.
#include <cstdint>

#include "FuzzFolder.h"
#include "XVAutoSetting.h"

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
            XVAutoSettingIn(folder.folder(), &oi, &pi);
        }
    return 0;
}
