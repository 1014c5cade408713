// Calibration files of the driver folder.
#include <cstdint>

#include "FuzzFile.h"
#include "XVCalibration.h"

// Both values of the white flag open the same fuzzed file. A null handle and
// XV_INVALID_CALIBRATION are both skipped; only other handles are applied and closed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzFile file(data, size);
    int err = 0;
    for (int8_t white = 0; white < 2; ++white) {
        XV_CALIBRATION_HANDLE cal =
            OpenXVCalibration12Param(file.path(), 1, -1, 2, 0, white, 20, 1000, 0, 0, 0, &err, 1);
        if (cal && cal != XV_INVALID_CALIBRATION) {
            // Five planes of three values each, including 0, 65280 and 65535; the 3 passed next
            // matches each plane's length.
            uint16_t planes[5][3] = {{0, 4080, 65535}, {1, 2, 3}, {4000, 0, 9}, {65280, 1, 1}, {0, 30000, 65535}};
            uint16_t *p[5] = {planes[0], planes[1], planes[2], planes[3], planes[4]};
            XVCalibration12_16(cal, p, 3, 0);
            CloseXVCalibration12Param(cal);
        }
    }
    return 0;
}
