// Colour-improvement (".xvia") and chroma (".xvcp") curve files, blended at
// the levels a job may ask for; the improvement curve applied to pixels and
// the chroma curve to colours across the hues, as the lookup-table
// adjustment does at every grid point.
#include <cstdint>

#include "FuzzFile.h"
#include "XVAdjustLut.h"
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
        if (OpenXvcpFileAt(file.path(), curve, level) != 0 || level != 40)
            continue;
        for (int r = 0; r < 256; r += 51)
            for (int g = 0; g < 256; g += 85)
                for (int b = 0; b < 256; b += 64) {
                    int o[3];
                    AdjustChroma(r, g, b, &o[0], &o[1], &o[2], curve);
                }
    }
    return 0;
}
