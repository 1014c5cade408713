// One picture file printed into a rectangle of the platen, band by band.
#include <algorithm>
#include <vector>

#include "ImageBand.h"
#include "ImageRead.h"
#include "ZTImage.h"

namespace {

constexpr int32_t kDpi = 600;
constexpr int32_t kBandLines = 600;

struct PlatenInches {
    int32_t width, height;
};
// By byPlatenSize; 14x16.5 prints on 17 inches of height.
constexpr PlatenInches kPlatens[] = {{16, 21}, {16, 18}, {14, 16}, {10, 12}, {7, 8}, {24, 24}, {18, 22}, {14, 17}};

void MapWhite(ztapi::RgbaImage &img)
{
    for (size_t i = 0; i + 3 < img.pixels.size(); i += 4) {
        uint8_t *p = &img.pixels[i];
        if (p[0] == 255 && p[1] == 255 && p[2] == 255)
            p[0] = p[1] = p[2] = 254;
    }
}

} // namespace

ZT_EXPORT int32_t ZTPrintFile(const char *printer, ZT_POINT topLeft, ZT_POINT bottomRight, const char *path,
                              uint8_t mapWhite, _ZTQ510_OPTION opt)
{
    try {
        ztapi::RgbaImage img;
        if (!ztapi::ReadImageFile(path, img))
            return ZT_ERR_IMAGE_FILE;
        if (mapWhite)
            MapWhite(img);
        // The option check turns away any other platen; its code is the answer.
        const PlatenInches platen = kPlatens[std::min<size_t>(opt.byPlatenSize, std::size(kPlatens) - 1)];
        const int32_t width = platen.width * kDpi;
        const ztapi::ImageBand painter(img, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y, width);
        std::vector<uint8_t> band(size_t(width) * kBandLines * 4);
        PRINTJOB_PARAM *job = nullptr;
        const int32_t open = ZTOpenPrinter(&job, printer, opt);
        if (open < 0)
            return open;
        if (opt.byPlatenSize >= std::size(kPlatens)) {
            ZTClosePrinter(job);
            return ZTQ510_ERR_PLATEN;
        }
        for (const int32_t line : ztapi::BandStarts(topLeft.y, bottomRight.y, platen.height * kDpi, kBandLines)) {
            painter.Draw(line, kBandLines, band.data());
            const int32_t r = ZTProcessImage_RGBA(job, ZT_BAND_SIZE{width, kBandLines}, band.data(), line, 0);
            if (r < 0) {
                ZTClosePrinter(job);
                return r;
            }
        }
        return ZTClosePrinter(job);
    } catch (...) { // out of memory for the picture or the band
        return ZT_ERR_IMAGE_FILE;
    }
}
