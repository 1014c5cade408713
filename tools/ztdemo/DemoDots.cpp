/*
 * Renders the halftoned planes of every layer in a print stream as an RGB picture of ink coverage.
 * Set bits are counted per ink into square cells of step × step pixels. Each cell's counts become
 * coverage fractions: white ink lifts the garment colour toward 255, then cyan, magenta, yellow
 * and black take away from it subtractively. The pixels go to WritePngOutput.
 */
#include "DemoDots.h"

#include <algorithm>
#include <vector>

#include "DemoFiles.h"
#include "XVSendCmd.h"
#include "ZtSample.h"

namespace {

enum Ink { kK, kY, kC, kM, kW, kInks };

// Every white channel variant folds into the single kW slot. Codes not listed return -1, and their
// planes are skipped.
int InkOf(uint16_t code)
{
    switch (code) {
    case XVCMD_K: return kK;
    case XVCMD_Y: return kY;
    case XVCMD_C: return kC;
    case XVCMD_M: return kM;
    case XVCMD_W1: case XVCMD_W2: case XVCMD_W3: case XVCMD_W4:
    case XVCMD_W4CH_A: case XVCMD_W4CH_B: return kW;
    default: return -1;
    }
}

} // namespace

bool WriteDotsPicture(const ztstream::Stream &s, const DotsGeometry &g, int maxWidth, const std::string &path,
                      std::string *error)
{
    if (g.width <= 0 || g.height <= 0 || g.bytesPerLine <= 0) {
        *error = "nothing printed";
        return false;
    }
    // step is the width divided by maxWidth, rounded up and never below 1. Width 3600 with
    // maxWidth 1200 gives step 3 and w 1200.
    const int step = std::max(1, (g.width + maxWidth - 1) / maxWidth);
    const int w = (g.width + step - 1) / step, h = (g.height + step - 1) / step;
    /* Set bits per ink and cell, and the bits a cell holds per plane. */
    std::vector<uint32_t> bits(size_t(w) * size_t(h) * kInks, 0);
    double bitsPerPixel[kInks] = {1, 1, 1, 1, 1}; /* of each ink's plane */
    for (int layer = 0; layer < s.layerCount; ++layer) {
        const ztstream::Planes planes = ztstream::DecodePlanes(s, layer, g.bytesPerLine, g.binarizationType);
        for (const auto &line : planes) {
            // line.first is the stream's line number: dividing by linesPerPixel gives the picture
            // row, and dividing by step gives the cell row.
            const int y = line.first / g.linesPerPixel / step;
            if (y < 0 || y >= h)
                continue;
            for (const auto &plane : line.second) {
                const int ink = InkOf(plane.first);
                if (ink < 0)
                    continue;
                const std::vector<uint8_t> &bytes = plane.second;
                const int64_t planeBits = int64_t(bytes.size()) * 8;
                // Taken from the plane's length. For a 3600-pixel width, 450 bytes give 1 bit per
                // pixel and 900 bytes give 2. The last plane seen for an ink sets the value.
                bitsPerPixel[ink] = double(planeBits) / g.width;
                uint32_t *row = &bits[size_t(y) * size_t(w) * kInks + size_t(ink)];
                for (size_t b = 0; b < bytes.size(); ++b) {
                    if (!bytes[b])
                        continue;
                    for (int bit = 0; bit < 8; ++bit) {
                        if (!(bytes[b] & (0x80 >> bit)))
                            continue;
                        // The bit index is scaled onto the picture width, so in a two-bit plane
                        // each pair of bits lands on one pixel before the column is divided by
                        // step.
                        const int x = int((int64_t(b) * 8 + bit) * g.width / planeBits) / step;
                        if (x < w)
                            row[size_t(x) * kInks] += 1;
                    }
                }
            }
        }
    }
    /* A cell's share of a plane: its pixels and lines times the plane's bits
     * per pixel (white planes of two-bit methods are half as wide). */
    const double cellPixels = double(step) * step * g.linesPerPixel;
    // A dark garment colour is used when white ink prints; otherwise the base is white.
    const double garment[3] = {g.white ? 46.0 : 255.0, g.white ? 48.0 : 255.0, g.white ? 56.0 : 255.0};
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    for (size_t cell = 0; cell < size_t(w) * size_t(h); ++cell) {
        double cover[kInks];
        // Coverage is the set bits over the bits the cell can hold, capped at 1. With step 3, one
        // line per pixel and a 1-bit plane, a cell holds 9 bits, so 3 set bits give 1/3.
        for (int i = 0; i < kInks; ++i)
            cover[i] = std::min(1.0, bits[cell * kInks + size_t(i)] / (cellPixels * bitsPerPixel[i]));
        const double base[3] = {garment[0] + (255.0 - garment[0]) * cover[kW],
                                garment[1] + (255.0 - garment[1]) * cover[kW],
                                garment[2] + (255.0 - garment[2]) * cover[kW]};
        // Black scales all three channels; cyan, magenta and yellow each remove only red, green or
        // blue. With half cyan and no other ink on white, the cell is (128, 255, 255).
        const double k = 1.0 - cover[kK];
        rgb[cell * 3 + 0] = uint8_t(base[0] * (1.0 - cover[kC]) * k + 0.5);
        rgb[cell * 3 + 1] = uint8_t(base[1] * (1.0 - cover[kM]) * k + 0.5);
        rgb[cell * 3 + 2] = uint8_t(base[2] * (1.0 - cover[kY]) * k + 0.5);
    }
    return WritePngOutput(path, rgb.data(), w, h, 3, error);
}
