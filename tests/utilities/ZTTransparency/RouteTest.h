// What the route tests share: reading an output back and the pictures the
// outputs must hold.
#ifndef ZTT_ROUTE_TEST_H
#define ZTT_ROUTE_TEST_H

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "ZtImageFiles.h"

namespace zttest {

using ztimagefiles::Bytes;
using ztimagefiles::Picture;

// Chunk types in file order, with each run of consecutive IDAT chunks collapsed to one entry so
// any split of the image data compares equal. For example, IHDR, IDAT, IDAT, IEND gives IHDR,
// IDAT, IEND. Repeated non-IDAT types are all kept.
inline std::vector<std::string> ChunkTypes(const Bytes &file)
{
    std::vector<std::string> types;
    for (const ztimagefiles::PngChunk &c : ztimagefiles::Chunks(file))
        if (types.empty() || types.back() != c.type || c.type != "IDAT")
            types.push_back(c.type);
    return types;
}

/* The output is an 8-bit RGBA PNG of only IHDR, pHYs, image data and IEND. */
inline ::testing::AssertionResult PlainRgbaPng(const Bytes &file)
{
    const std::vector<std::string> want = {"IHDR", "pHYs", "IDAT", "IEND"};
    if (ChunkTypes(file) != want)
        return ::testing::AssertionFailure() << "chunks are not IHDR, pHYs, IDAT, IEND";
    // The check above makes IHDR the first chunk. Bytes 8 and 9 are bit depth and colour type, and
    // colour type 6 is RGBA.
    const Bytes ihdr = ztimagefiles::Chunks(file)[0].data;
    if (ihdr.size() != 13 || ihdr[8] != 8 || ihdr[9] != 6)
        return ::testing::AssertionFailure() << "not 8-bit RGBA";
    return ::testing::AssertionSuccess();
}

/* pHYs as x, y, unit. */
inline std::vector<uint32_t> Phys(const Bytes &file)
{
    // Only a pHYs chunk of exactly nine bytes counts; an empty vector means none was found.
    for (const ztimagefiles::PngChunk &c : ztimagefiles::Chunks(file))
        if (c.type == "pHYs" && c.data.size() == 9) {
            auto be = [&c](int at) {
                return uint32_t(c.data[at]) << 24 | c.data[at + 1] << 16 | c.data[at + 2] << 8 | c.data[at + 3];
            };
            // x and y are big-endian 32-bit values, and the unit is the ninth byte.
            return {be(0), be(4), c.data[8]};
        }
    return {};
}

inline Picture Decoded(const std::string &path)
{
    Picture p;
    // A failed decode is recorded as a test failure, and p is still returned as DecodePng left it.
    EXPECT_TRUE(ztimagefiles::DecodePng(ztimagefiles::ReadFile(path), &p)) << path;
    return p;
}

/* The first pixel that differs by more than `tolerance`, as text. */
inline std::string FirstDifference(const Picture &got, const Picture &want, int tolerance = 0)
{
    // Sizes are compared first, and pixels are only compared once both pictures have the same
    // size.
    if (got.width != want.width || got.height != want.height)
        return "size " + std::to_string(got.width) + "x" + std::to_string(got.height) + " instead of " +
               std::to_string(want.width) + "x" + std::to_string(want.height);
    // Scans rows, then columns, then the four samples, reporting the first sample off by more than
    // tolerance. An empty string means every sample is within tolerance.
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x)
            for (int k = 0; k < 4; ++k)
                if (std::abs(int(got.At(x, y)[k]) - int(want.At(x, y)[k])) > tolerance)
                    return "pixel " + std::to_string(x) + "," + std::to_string(y) + " sample " + std::to_string(k) +
                           ": " + std::to_string(got.At(x, y)[k]) + " instead of " + std::to_string(want.At(x, y)[k]);
    return "";
}

inline bool Exists(const std::string &path)
{
    return access(path.c_str(), F_OK) == 0;
}

} // namespace zttest

#endif
