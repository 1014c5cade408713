// The printer's checksum of EEPROM blocks and firmware parts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ZtBidi::commands {

// The sum, modulo 2^32, of the bytes taken as big-endian 32-bit words; a
// short last word is completed with zero bytes on its low-order side.
uint32_t CheckSum(const uint8_t* data, size_t size);

}  // namespace ZtBidi::commands
