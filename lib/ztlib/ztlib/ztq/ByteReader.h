// Bounds-checked reads of numbers from a file image in either byte order.
#ifndef ZTQ_BYTE_READER_H
#define ZTQ_BYTE_READER_H

#include <cstddef>
#include <cstdint>

namespace ztq {

struct ByteReader {
    const uint8_t *data;
    size_t size;
    bool bigEndian;

    // True when [offset, offset + len) lies inside the image.
    bool Has(uint64_t offset, uint64_t len) const { return offset <= size && len <= size - offset; }
    uint64_t Get(uint64_t offset, unsigned len) const
    {
        uint64_t v = 0;
        for (unsigned i = 0; i < len; ++i) {
            unsigned shift = bigEndian ? 8 * (len - 1 - i) : 8 * i;
            v |= uint64_t(data[offset + i]) << shift;
        }
        return v;
    }
    // Reads `len` (1, 2, 4 or 8) bytes at `offset`; false when out of bounds.
    bool Read(uint64_t offset, unsigned len, uint64_t *out) const
    {
        if (!Has(offset, len))
            return false;
        *out = Get(offset, len);
        return true;
    }
    bool Read32(uint64_t offset, uint32_t *out) const
    {
        uint64_t v;
        if (!Read(offset, 4, &v))
            return false;
        *out = static_cast<uint32_t>(v);
        return true;
    }
};

} // namespace ztq

#endif
