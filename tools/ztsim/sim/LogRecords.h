// Printer-log records as a printer writes them into its log: the marker
// "EdGe", a 12-byte header (clock in seconds since 2000, a word of an 11-bit
// field, the 13-bit payload length, a 5-bit kind and a 3-bit level, the
// 4-byte event code) and the payload, padded to whole words.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/JobState.h"
#include "sim/Wire.h"

namespace ztsim {

// `code` is the event code as the big-endian value of its four bytes
// (0x91000000 for 91 00 00 00). Level bit 2 marks an event, bits 0 and 1
// the level of an error or warning.
Bytes LogRecord(uint32_t clock, uint32_t code, uint8_t level, const Bytes& payload, uint8_t kind = 0,
                uint16_t field = 0);

// The log cut into packets of at most `packetSize` bytes, the last marked.
std::vector<LogPacket> SplitLogPackets(const Bytes& log, size_t packetSize);

}  // namespace ztsim
