// Picture files decoded to straight (not premultiplied) 8-bit R, G, B, A,
// rows from the top down. Every reader refuses pictures larger than the
// bound it is given, checked before anything is allocated, and reports the
// decoder's errors as failures.
#ifndef ZT_API_IMAGE_READ_H
#define ZT_API_IMAGE_READ_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ztapi {

struct RgbaImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels; // width x height x 4
};

// 16,384 x 16,384: far beyond any photograph stretched over a platen, small
// enough that the decoded picture stays below a gigabyte.
constexpr uint64_t kMaxImagePixels = uint64_t(1) << 28;
// Picture files are read whole; nothing larger is taken.
constexpr uint64_t kMaxImageFileBytes = uint64_t(1) << 30;

// True when a width x height picture may be decoded under `maxPixels`.
bool ImageSizeAllowed(uint64_t width, uint64_t height, uint64_t maxPixels);

bool DecodePng(const uint8_t *data, size_t size, RgbaImage &out, uint64_t maxPixels = kMaxImagePixels);
bool DecodeJpeg(const uint8_t *data, size_t size, RgbaImage &out, uint64_t maxPixels = kMaxImagePixels);

// The whole file, at most kMaxImageFileBytes.
bool ReadWholeFile(const char *path, std::vector<uint8_t> &out);

// A path ending in ".png" (any case) is read as PNG only.
bool EndsInPng(const char *path);
bool ReadPngFile(const char *path, RgbaImage &out);
// PNG by name; any other file as whatever its first bytes say (PNG or JPEG).
bool ReadImageFile(const char *path, RgbaImage &out);

} // namespace ztapi

#endif
