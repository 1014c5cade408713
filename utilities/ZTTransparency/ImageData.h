/* One decoded image of the white-to-transparent tool and the outcome of
 * reading or writing one. */
#ifndef ZTT_IMAGE_DATA_H
#define ZTT_IMAGE_DATA_H

#include <cstdint>
#include <string>
#include <vector>

namespace ztt {

struct ImageData {
    int32_t xDensity = 0;
    int32_t yDensity = 0;
    int32_t densityUnit = 0; // 1 = dots per inch, 0 = none, others as a JPEG gives them
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0; // 1 grey, 3 RGB, 4 BGRA
    uint32_t bitDepth = 0;
    std::vector<uint8_t> pixels; // width * height * channels, rows without gaps
};

enum class ImageStatus {
    Ok,
    OpenFailed,  // the input cannot be opened
    NotImage,    // not a file of a kind this tool reads
    Unsupported, // a kind of that file this tool cannot convert (CMYK, ...)
    Damaged,     // the library found the file broken or cut short
    TooLarge,    // more pixels than the tool holds in memory
    NoMemory,
    WriteFailed, // the output cannot be created or written
    SameFile,    // the output name names the input itself
};

struct ImageError {
    ImageStatus status = ImageStatus::Ok;
    std::string detail; // the decoder's own words, when it had any
};

/* Short text of a status, for messages. */
const char *ImageStatusText(ImageStatus status);

/* Largest image held: 2^28 pixels are 1 GiB as BGRA. */
constexpr uint64_t kMaxPixels = uint64_t(1) << 28;

inline bool Fail(ImageError *err, ImageStatus status, const std::string &detail = std::string())
{
    if (err) {
        err->status = status;
        err->detail = detail;
    }
    return false;
}

/* A width x height image with `channels` bytes per pixel fits the limit and
 * memory (checked in 64-bit). */
inline bool SizeFits(uint64_t width, uint64_t height, uint64_t maxPixels)
{
    return width > 0 && height > 0 && width <= 0x7FFFFFFF && height <= 0x7FFFFFFF && width * height <= maxPixels;
}

} // namespace ztt

#endif
