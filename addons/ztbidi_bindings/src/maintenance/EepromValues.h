// Values read straight out of a loaded EEPROM block at byte offsets the host
// names. Every read stays below the block's size. Plain C++, no Node-API.
#ifndef ZTBIDI_BINDINGS_EEPROM_VALUES_H
#define ZTBIDI_BINDINGS_EEPROM_VALUES_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ztbidi_bindings {

// Blocks of the maintenance reads.
constexpr uint32_t kWhiteColorAlignmentBlock = 0x8013;
constexpr uint32_t kVRatingBlock = 0x8016;

// The code of a read whose offset lies outside the block: the host's offset
// is the invalid argument, as the library's own 1000.
constexpr int32_t kOffsetOutsideBlock = 1000;

// The big-endian signed 16-bit words at the two offsets; 0 or
// kOffsetOutsideBlock (then both stay 0).
int32_t read_alignment_words(const uint8_t *data, size_t size, uint16_t tate_offset, uint16_t yoko_offset,
                             int16_t &tate, int16_t &yoko);

// One signed byte per offset, in order; 0 or kOffsetOutsideBlock (then the
// list is empty).
int32_t read_v_rates(const uint8_t *data, size_t size, const std::vector<uint16_t> &offsets,
                     std::vector<int8_t> &v_rates);

} // namespace ztbidi_bindings

#endif
