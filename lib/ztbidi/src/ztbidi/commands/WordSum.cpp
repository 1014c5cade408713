/*
 * Byte i is shifted by 24 - 8*(i mod 4): bytes 01 02 add 0x01020000.
 */
#include "commands/WordSum.h"

namespace ZtBidi::commands {

uint32_t CheckSum(const uint8_t* data, size_t size) {
  uint32_t sum = 0;
  for (size_t i = 0; i < size; ++i) sum += uint32_t(data[i]) << (8 * (3 - (i & 3)));
  return sum;
}

}  // namespace ZtBidi::commands
