/*
 * Scales images bilinearly and writes them as 8-bit PNG files. Resize fills a destination whose
 * size and channels the caller has set, mapping the first and last source pixels onto the first
 * and last destination pixels. SavePng takes rows stored bottom-up in blue-green-red order, flips
 * and reorders each row in a scratch buffer, and streams it through libpng into a new file that
 * takes the name only after a complete write.
 */
#include "XvpImage.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <png.h>

#include "CallerFiles.h"

namespace xvpimage {

void Resize(const Image &src, Image &dst)
{
    const int w = src.width, h = src.height, c = dst.width, d = dst.height;
    if (w <= 0 || h <= 0 || c <= 0 || d <= 0)
        return;
    const int sc = src.channels, dc = dst.channels;
    auto px = [&](int x, int y, int k) -> double { return src.pixels[(int64_t(y) * w + x) * sc + k]; };
    for (int i = 0; i < d; ++i) {
        const bool lastRow = i == d - 1;
        // Source row for output row i, so row 0 maps to 0 and the last row to h - 1; for example h
        // = 5, d = 3 gives rows 0, 2 and 4. The last row is set directly, which also avoids
        // dividing by zero when d is 1.
        const double sy = lastRow ? h - 1 : double(h - 1) * i / (d - 1);
        const int y0 = int(sy);
        const double fy = sy - y0;
        for (int j = 0; j < c; ++j) {
            const bool lastCol = j == c - 1;
            const double sx = lastCol ? w - 1 : double(w - 1) * j / (c - 1);
            const int x0 = int(sx);
            const double fx = sx - x0;
            const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
            uint8_t *o = dst.pixels + (int64_t(i) * c + j) * dc;
            // Only channels that both images have are written; extra destination channels keep
            // what they held.
            for (int k = 0; k < dc && k < sc; ++k) {
                double v;
                if (lastRow && lastCol)
                    v = px(w - 1, h - 1, k);
                else if (lastCol)
                    v = px(w - 1, y0, k) * (1 - fy) + px(w - 1, y1, k) * fy;
                else if (lastRow)
                    v = px(x0, h - 1, k) * (1 - fx) + px(x1, h - 1, k) * fx;
                else
                    v = px(x0, y0, k) * (1 - fx) * (1 - fy) + px(x1, y0, k) * fx * (1 - fy) +
                        px(x0, y1, k) * (1 - fx) * fy + px(x1, y1, k) * fx * fy;
                // The weights are never negative, so adding 0.5 and truncating rounds to nearest,
                // and the min caps the result at 255.
                o[k] = uint8_t(std::min(255.0, v + 0.5));
            }
        }
    }
}

bool SavePng(const char *path, const Image &img, bool quick)
{
    if (path == nullptr || img.pixels == nullptr || img.width <= 0 || img.height <= 0 || img.bitDepth != 8)
        return false;
    /* Others read the preview; a new file of ours takes the name once whole. */
    ztfile::NewFile file;
    FILE *f = file.Open(path, 0644) ? file.Stream() : nullptr;
    if (f == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const int channels = img.channels;
    std::vector<uint8_t> row(size_t(img.width) * size_t(channels));
    bool ok = png != nullptr && info != nullptr;
    // libpng reports errors by jumping back here with a nonzero value, which lands in the else
    // branch and fails the save.
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        const int type = channels == 1   ? PNG_COLOR_TYPE_GRAY
                         : channels == 2 ? PNG_COLOR_TYPE_GRAY_ALPHA
                         : channels == 3 ? PNG_COLOR_TYPE_RGB
                                         : PNG_COLOR_TYPE_RGB_ALPHA;
        png_set_IHDR(png, info, png_uint_32(img.width), png_uint_32(img.height), 8, type, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (img.hasDpi)
            png_set_pHYs(png, info, png_uint_32(img.dpiX / 0.0254 + 0.5), png_uint_32(img.dpiY / 0.0254 + 0.5),
                         PNG_RESOLUTION_METER);
        else
            png_set_pHYs(png, info, 0, 0, PNG_RESOLUTION_UNKNOWN);
        if (quick) {
            png_set_compression_level(png, 1);
            png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        }
        png_write_info(png, info);
        /* Bottom-up rows become a top-down image; blue-green-red becomes red-green-blue. */
        for (int y = img.height - 1; y >= 0; --y) {
            const uint8_t *src = img.pixels + size_t(y) * row.size();
            std::copy(src, src + row.size(), row.begin());
            if (channels >= 3)
                for (size_t x = 0; x < row.size(); x += size_t(channels))
                    std::swap(row[x], row[x + 2]);
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // Commit runs only when every row was written, so a failed save never commits the new file.
    return ok && file.Commit();
}

} // namespace xvpimage
