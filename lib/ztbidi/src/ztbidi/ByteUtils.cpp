/*
 * Provides the to_array specialisations and the text reader, each reading only within the view and
 * leaving the rest zero or empty when input is short.
 */
#include "ByteUtils.h"

namespace ZtBidi {

template <>
std::array<uint16_t, 20> to_array<uint16_t, 20>(SequenceRef<uint8_t> bytes) {
  std::array<uint16_t, 20> out{};
  // An odd trailing byte is dropped. Example: 5 bytes give 2 values and 18 zeros, and 41 bytes
  // give 20 values.
  size_t n = bytes.size() / 2;
  if (n > out.size()) n = out.size();
  for (size_t i = 0; i < n; ++i) out[i] = GetU16(bytes.data() + 2 * i);
  return out;
}

template <>
std::array<uint8_t, 4> to_array<uint8_t, 4>(SequenceRef<uint8_t> bytes) {
  std::array<uint8_t, 4> out{};
  for (size_t i = 0; i < out.size() && i < bytes.size(); ++i) out[i] = bytes[i];
  return out;
}

std::string to_str(SequenceRef<uint8_t> bytes) {
  size_t n = 0;
  while (n < bytes.size() && bytes[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(bytes.data()), n);
}

}  // namespace ZtBidi
