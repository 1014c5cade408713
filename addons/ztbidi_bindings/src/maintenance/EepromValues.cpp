/*
 * Reads big-endian signed words and signed bytes from an EEPROM block at host offsets, checking
 * each offset with inside before touching the data; a failed read fills nothing.
 */
#include "EepromValues.h"

namespace ztbidi_bindings {
namespace {

// A block without bytes may come with a null data pointer.
bool inside(const uint8_t *data, size_t size, uint64_t offset, uint64_t length)
{
    // The offsets are 16-bit, so the 64-bit sum cannot wrap.
    return data && offset + length <= size;
}

int16_t word_at(const uint8_t *data, size_t offset)
{
    // Bytes 0xFF and 0xFE give -2.
    return int16_t(uint16_t(data[offset] << 8 | data[offset + 1]));
}

} // namespace

int32_t read_alignment_words(const uint8_t *data, size_t size, uint16_t tate_offset, uint16_t yoko_offset,
                             int16_t &tate, int16_t &yoko)
{
    tate = yoko = 0;
    if (!inside(data, size, tate_offset, 2) || !inside(data, size, yoko_offset, 2)) {
        return kOffsetOutsideBlock;
    }
    tate = word_at(data, tate_offset);
    yoko = word_at(data, yoko_offset);
    return 0;
}

int32_t read_v_rates(const uint8_t *data, size_t size, const std::vector<uint16_t> &offsets,
                     std::vector<int8_t> &v_rates)
{
    v_rates.clear();
    // Values are collected apart so that v_rates stays empty when a later offset fails; a repeated
    // offset is read each time.
    std::vector<int8_t> read;
    read.reserve(offsets.size());
    for (uint16_t offset : offsets) {
        if (!inside(data, size, offset, 1)) {
            return kOffsetOutsideBlock;
        }
        read.push_back(int8_t(data[offset]));
    }
    v_rates = std::move(read);
    return 0;
}

} // namespace ztbidi_bindings
