// Lookup-table files of the driver folder, in every way the pipeline opens them.
#include <cstdint>

#include "FuzzFile.h"
#include "XVLut.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzFile file(data, size);
    int err = 0;
    // Each pair is passed as the second and third arguments of OpenXVLutParam_OutCMYKW, so the
    // same file is opened in three ways.
    const int8_t modes[][2] = {{1, 0}, {0, 0}, {1, 1}};
    for (const auto &m : modes) {
        XV_LUT_HANDLE lut = OpenXVLutParam_OutCMYKW(file.path(), m[0], m[1], &err);
        if (XVLutIsValid(lut)) {
            // Five planes of four entries, one entry per sample pixel, and all five plane pointers
            // are passed whichever conversion runs.
            uint16_t planes[5][4] = {};
            uint16_t *p[5] = {planes[0], planes[1], planes[2], planes[3], planes[4]};
            // The four RGB pixels match the count of 4 given to both conversions.
            const uint8_t rgb[12] = {0, 0, 0, 255, 255, 255, 254, 254, 254, 12, 200, 77};
            if (XVLutChannels(lut) == 5)
                XVLutRGB8toCMYKW16(lut, rgb, p, 4, 0);
            else
                XVLutRGB8toCMYK16(lut, rgb, p, 4, 0);
            CloseXVLutParam(lut);
        }
    }
    XV_LUT_HANDLE lut = OpenXVLutParam(file.path(), 1, &err);
    if (XVLutIsValid(lut))
        CloseXVLutParam(lut);
    return 0;
}
