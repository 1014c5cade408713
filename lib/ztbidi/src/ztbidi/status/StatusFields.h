// Bounded readers of status-record fields: big-endian numbers, texts,
// version fields and printer-clock times at an offset of the reply. A field
// the reply does not hold in full reads as 0 (or empty), so a decoder never
// reads past the reply whatever its length.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "ByteUtils.h"
#include "DateTime.h"
#include "SequenceRef.h"
#include "commands/CommandTypes.h"

namespace ZtBidi::status {

inline bool Holds(const SequenceRef<uint8_t>& d, size_t offset, size_t width) {
  return uint64_t(d.size()) >= uint64_t(offset) + width;
}

inline uint8_t U8(const SequenceRef<uint8_t>& d, size_t o) { return Holds(d, o, 1) ? d[o] : 0; }
inline bool Flag(const SequenceRef<uint8_t>& d, size_t o) { return U8(d, o) != 0; }
inline uint16_t U16(const SequenceRef<uint8_t>& d, size_t o) { return Holds(d, o, 2) ? GetU16(d.data() + o) : 0; }
inline int16_t I16(const SequenceRef<uint8_t>& d, size_t o) { return int16_t(U16(d, o)); }
inline uint32_t U32(const SequenceRef<uint8_t>& d, size_t o) { return Holds(d, o, 4) ? GetU32(d.data() + o) : 0; }
inline int32_t I32(const SequenceRef<uint8_t>& d, size_t o) { return int32_t(U32(d, o)); }
inline uint64_t U64(const SequenceRef<uint8_t>& d, size_t o) {
  return Holds(d, o, 8) ? (uint64_t(GetU32(d.data() + o)) << 32) | GetU32(d.data() + o + 4) : 0;
}
inline DateTime Time(const SequenceRef<uint8_t>& d, size_t o) { return DateTime{I32(d, o)}; }

// The bytes from offset up to the first zero, at most width of them.
inline std::string Text(const SequenceRef<uint8_t>& d, size_t o, size_t width) {
  return o < d.size() ? to_str(d.substr(o, width)) : std::string();
}

inline std::array<uint16_t, 20> Codes(const SequenceRef<uint8_t>& d, size_t o) {
  return o < d.size() ? to_array<uint16_t, 20>(d.substr(o, 40)) : std::array<uint16_t, 20>{};
}

inline commands::Ipv4Address Address(const SequenceRef<uint8_t>& d, size_t o) {
  commands::Ipv4Address a;
  if (o < d.size()) a.octets = to_array<uint8_t, 4>(d.substr(o, 4));
  return a;
}

inline commands::FirmwareVersion Version(const SequenceRef<uint8_t>& d, size_t o) {
  return o < d.size() ? commands::FirmwareVersion::From(d.substr(o, 4)) : commands::FirmwareVersion{};
}

inline commands::FirmwareVersionFPGA FpgaVersion(const SequenceRef<uint8_t>& d, size_t o) {
  return o < d.size() ? commands::FirmwareVersionFPGA::From(d.substr(o, 4)) : commands::FirmwareVersionFPGA{};
}

}  // namespace ZtBidi::status
