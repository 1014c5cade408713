// Rasters of pages whose headers may claim far more than their bytes hold,
// written by hand: for the filter's tests and its benchmark.
#ifndef ZT_TESTS_FILTER_HAND_RASTER_H
#define ZT_TESTS_FILTER_HAND_RASTER_H

#include <cups/raster.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// The header of a page of 8-bit RGB lines at 600 dpi.
inline cups_page_header2_t RgbHeader(uint32_t width, uint32_t height)
{
    cups_page_header2_t h;
    std::memset(&h, 0, sizeof h);
    h.HWResolution[0] = h.HWResolution[1] = 600;
    h.PageSize[0] = unsigned(uint64_t(width) * 72 / 600);
    h.PageSize[1] = unsigned(uint64_t(height) * 72 / 600);
    h.cupsWidth = width;
    h.cupsHeight = height;
    h.cupsBitsPerColor = 8;
    h.cupsBitsPerPixel = 24;
    h.cupsBytesPerLine = unsigned(uint64_t(width) * 3);
    h.cupsColorOrder = CUPS_ORDER_CHUNKED;
    h.cupsColorSpace = CUPS_CSPACE_RGB;
    h.NumCopies = 1;
    return h;
}

// Compressed raster written by hand, as any program may write it, for pages
// that libcups's writer would need a line of the header's width to write:
// a few bytes may claim a page of 2^28 pixels across or 2^31 lines. Each
// line record stands for up to 256 equal lines; in each line the first
// `run` pixels (a multiple of 128) are `rgb`, the rest cleared to the end
// of the line (white, in RGB).
struct HandRaster {
    uint32_t run = 0;
    uint8_t rgb[3] = {0x20, 0x80, 0xC0};

    // The raster's first bytes: libcups's sync word of compressed raster,
    // in this machine's byte order as libcups writes it.
    static std::vector<uint8_t> Start()
    {
        const uint32_t sync = CUPS_RASTER_SYNCv2;
        const auto *b = reinterpret_cast<const uint8_t *>(&sync);
        return std::vector<uint8_t>(b, b + sizeof sync);
    }

    // One page: its header, then line records down to its last line, handed
    // to `put` some 64 KiB at a time until `put` returns false. Whether the
    // whole page went.
    bool Page(const cups_page_header2_t &h, const std::function<bool(const uint8_t *, size_t)> &put) const
    {
        std::vector<uint8_t> out(reinterpret_cast<const uint8_t *>(&h), reinterpret_cast<const uint8_t *>(&h + 1));
        for (uint32_t y = 0; y < h.cupsHeight;) {
            const uint32_t lines = std::min<uint32_t>(256, h.cupsHeight - y);
            out.push_back(uint8_t(lines - 1));
            for (uint32_t x = 0; x < run; x += 128)
                out.insert(out.end(), {127, rgb[0], rgb[1], rgb[2]});
            out.push_back(128);
            y += lines;
            if (out.size() >= 65536 || y == h.cupsHeight) {
                if (!put(out.data(), out.size()))
                    return false;
                out.clear();
            }
        }
        return out.empty() || put(out.data(), out.size());
    }

    // A file of these pages.
    bool Write(const std::string &path, const std::vector<cups_page_header2_t> &pages) const
    {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        auto put = [&f](const uint8_t *p, size_t n) {
            f.write(reinterpret_cast<const char *>(p), std::streamsize(n));
            return bool(f);
        };
        const std::vector<uint8_t> start = Start();
        bool ok = put(start.data(), start.size());
        for (const auto &h : pages)
            ok = ok && Page(h, put);
        f.close();
        return ok && bool(f);
    }

    // A line of such a page, into `width` pixels of the platen.
    void Row(uint8_t *row, int32_t width) const
    {
        for (int32_t x = 0; x < width; ++x)
            std::memcpy(row + 3 * x, uint32_t(x) < run ? rgb : kWhiteRgb, 3);
    }

    static constexpr uint8_t kWhiteRgb[3] = {0xFF, 0xFF, 0xFF};
};

#endif
