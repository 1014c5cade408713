// Readers of the big-endian fields of printer replies: fixed arrays, text
// fields, and big-endian values over input-stream iterators.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "SequenceRef.h"

namespace ZtBidi {

// Zero-initialised array filled from the start of the view; short input leaves zeros.
template <typename T, size_t N>
std::array<T, N> to_array(SequenceRef<uint8_t> bytes);

template <>
std::array<uint16_t, 20> to_array<uint16_t, 20>(SequenceRef<uint8_t> bytes);
template <>
std::array<uint8_t, 4> to_array<uint8_t, 4>(SequenceRef<uint8_t> bytes);

// The bytes up to the first zero byte (all of them when there is none).
std::string to_str(SequenceRef<uint8_t> bytes);

// Reads sizeof(T) bytes big-endian; bytes missing at the end read as 0.
template <typename T, typename InputIt>
InputIt ReadBytesAs(InputIt first, InputIt last, T& value) {
  static_assert(std::is_unsigned<T>::value, "unsigned values only");
  T v = 0;
  for (size_t i = 0; i < sizeof(T); ++i) {
    uint8_t b = 0;
    if (first != last) {
      b = static_cast<uint8_t>(*first);
      ++first;
    }
    v = static_cast<T>((v << 8) | b);
  }
  value = v;
  return first;
}

// Copies up to n bytes, stopping early at last; copied tells how many came.
template <typename InputIt>
InputIt CopyN(InputIt first, InputIt last, size_t n, uint8_t* out, size_t& copied) {
  size_t i = 0;
  while (i < n && first != last) {
    out[i++] = static_cast<uint8_t>(*first);
    ++first;
  }
  copied = i;
  return first;
}

// Big-endian stores used by the frame writers.
inline void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
inline void PutU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}
inline uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t GetU32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace ZtBidi
