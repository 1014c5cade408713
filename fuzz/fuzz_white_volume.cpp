// White-volume tables (".xvw"): the rows, the white-enhance rescaling and the
// factor of colours across lightness, chroma and every hue sector.
#include <cstdint>

#include "FuzzFile.h"
#include "XVW400.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzFile file(data, size);
    int32_t err = 0;
    _XVW400_PARAM *h = OpenXVW400ParamFile(file.path(), 8, 0, 5, 2, 0, int32_t(size & 1), &err);
    if (!h || h == reinterpret_cast<_XVW400_PARAM *>(~uintptr_t{0}))
        return 0;
    const uint8_t rgb[] = {0,   0,   0,   255, 255, 255, 254, 254, 254, 255, 0,   0,   255, 255, 0,   0,
                           255, 0,   0,   255, 255, 0,   0,   255, 255, 0,   255, 128, 64,  32,  1,   2,
                           3,   200, 10,  240, 17,  99,  180, 250, 250, 1,   128, 128, 128, 77,  0,   77};
    // As a page opens: the enhancement first, then the factors.
    ModifyXVW400ToWhiteEnhance(h, int32_t(size % 3), 3);
    uint16_t w[16];
    for (uint16_t &v : w)
        v = 65280;
    XVW400Range(h, rgb, w, 0, int32_t(sizeof rgb / 3));
    for (int grey = 0; grey < 256; grey += 15)
        XVW400Factor(h, uint8_t(grey), uint8_t(grey), uint8_t(grey));
    CloseXVW400Param(h);
    return 0;
}
