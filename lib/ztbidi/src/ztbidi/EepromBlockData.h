// One EEPROM block to store on the printer, with the header words it was read with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZtBidi {

struct EepromBlockData {
  uint32_t header0 = 0;
  uint32_t header1 = 0;
  const uint8_t* data = nullptr;  // not owned
  size_t size = 0;

  // header0, header1, size, the bytes, then a checksum of big-endian words.
  std::vector<uint8_t> Serialize() const;
};

}  // namespace ZtBidi
