#include "Case_KQ13v4.h"

#include <stdint.h>

namespace {

// One plane: two bits per pixel (four with the high-resolution doubling),
// packed from the top. A line whose pixels do not fill its last byte still
// gets that byte, its pixels at the top: the halftoned line buffers are
// reused, so an unwritten byte would print the previous line's dots.
void QuantisePlane(bool hr, const uint16_t *src, uint8_t *dst, int32_t width)
{
    if (width <= 0)
        return;
    const int perByte = hr ? 2 : 4;
    int32_t full = width / perByte;
    for (int32_t b = 0; b < full; ++b, src += perByte) {
        unsigned out = 0;
        if (hr) {
            for (int i = 0; i < 2; ++i) {
                unsigned level = src[i] >> 14;
                out = (out << 4) | (level << 2) | level;
            }
        } else {
            out = (unsigned(src[0] >> 14) << 6) | (unsigned(src[1] >> 14) << 4) | (unsigned(src[2] >> 14) << 2) |
                  unsigned(src[3] >> 14);
        }
        dst[b] = uint8_t(out);
    }
    int rest = int(width - full * perByte);
    if (rest > 0) {
        unsigned out = 0;
        for (int i = 0; i < rest; ++i) {
            unsigned level = src[i] >> 14;
            out = hr ? (out << 4) | (level << 2) | level : (out << 2) | level;
        }
        dst[full] = uint8_t(out << (8 - rest * (hr ? 4 : 2)));
    }
}

void Quantise(void *handle, uint16_t **src, uint8_t **dst, int32_t width, int first, int end)
{
    for (int p = first; p < end; ++p)
        QuantisePlane(handle != nullptr, src[p], dst[p], width);
}

} // namespace

void *OpenCase_KQ13v4(uint8_t hr)
{
    return reinterpret_cast<void *>(uintptr_t(hr));
}

void ResetCase_KQ13v4(void *) {}

void CloseCase_KQ13v4(void *) {}

void WriteCase_KQ13v4_CMYK(void *handle, uint16_t **src, uint8_t **dst, int32_t width)
{
    Quantise(handle, src, dst, width, 0, 4);
}

void WriteCase_KQ13v4_KY(void *handle, uint16_t **src, uint8_t **dst, int32_t width)
{
    Quantise(handle, src, dst, width, 0, 2);
}

void WriteCase_KQ13v4_CM(void *handle, uint16_t **src, uint8_t **dst, int32_t width)
{
    Quantise(handle, src, dst, width, 2, 4);
}

void WriteCase_KQ13v4_WHITE(void *handle, uint16_t **src, uint8_t **dst, int32_t width)
{
    Quantise(handle, src, dst, width, 4, 5);
}
