// The print API's picture readers on any bytes: PNG and JPEG under a small
// pixel bound, and a decoded picture stretched into one band. A failed read
// leaves no picture behind.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ImageBand.h"
#include "ImageRead.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    constexpr uint64_t kMaxPixels = uint64_t(1) << 20;
    for (const bool png : {true, false}) {
        ztapi::RgbaImage img;
        const bool ok = png ? ztapi::DecodePng(data, size, img, kMaxPixels)
                            : ztapi::DecodeJpeg(data, size, img, kMaxPixels);
        if (!ok) {
            if (!img.pixels.empty() || img.width != 0)
                abort();
            continue;
        }
        if (img.pixels.size() != size_t(img.width) * size_t(img.height) * 4)
            abort();
        const ztapi::ImageBand painter(img, -3, -5, 61, 40, 64);
        std::vector<uint8_t> band(64 * 8 * 4);
        painter.Draw(-2, 8, band.data());
        painter.Draw(33, 8, band.data());
    }
    return 0;
}
