// Colour-improvement (".xvia") and chroma (".xvcp") curve files, blended at
// the levels a job may ask for, and the curve applied to pixels.
#include <cstdint>

#include "FuzzFile.h"
#include "XVImproveColor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzFile file(data, size);
    const int levels[] = {-1, 0, 5, 10, 39, 40, 41};
    for (int level : levels) {
        int err = 0;
        XV_IMPROVE_HANDLE h = OpenXVImproveColorParam(file.path(), level, &err);
        if (h && h != XV_INVALID_IMPROVE) {
            const uint8_t rgb[6] = {0, 128, 255, 1, 254, 77};
            uint16_t out[6];
            XVImproveColor(h, rgb, out, 2);
            GetTable(h, &err);
            CloseXVImproveColorParam(h);
        }
        uint16_t curve[256];
        OpenXvcpFileAt(file.path(), curve, level);
    }
    return 0;
}
