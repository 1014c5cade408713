// Colour-balance files (".xvcb"): eleven gamma lines bending the C, M, Y and
// K curves for the balances a job may carry.
#include <cstdint>

#include "FuzzFile.h"
#include "XVCalibration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzFile file(data, size);
    const int balances[][4] = {{0, 0, 0, 0}, {-5, 5, -5, 5}, {5, -5, 3, -3}, {6, 0, 0, 0}};
    for (const auto &b : balances) {
        uint16_t curves[4][256];
        for (auto &c : curves)
            for (int i = 0; i < 256; ++i)
                c[i] = uint16_t(16 * i);
        OpenBalanceFileAt(file.path(), curves[0], curves[1], curves[2], curves[3], b[0], b[1], b[2], b[3]);
    }
    return 0;
}
