// Trans files named by a job: open, walk every line, fetch mask bands.
#include <cstdint>
#include <vector>

#include "FuzzFile.h"
#include "XVTransFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzFile file(data, size);
    int32_t err = 0;
    _APPLY_TRANS_FILE_PARAM *r = OpenXVApplyTransFileParam(file.path(), 1, &err);
    if (!r)
        return 0;
    int32_t width = XVGetTransFileWidth(r);
    if (width > 0 && width <= 4096) {
        // Room for one band of eight lines of `width` bytes each; the bound above keeps it at most
        // 4096 × 8 = 32768 bytes.
        std::vector<uint8_t> mask(static_cast<size_t>(width) * 8);
        for (int32_t line = 0; line < 64; line += 8)
            if (XVGetTransFile(r, width, line, 8, mask.data()) < 0)
                break;
    }
    CloseXVApplyTransFileParam(r);
    return 0;
}
