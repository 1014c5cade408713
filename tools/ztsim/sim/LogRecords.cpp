/*
 * Encodes single printer-log records and cuts a log into numbered packets for the log reply.
 */
#include "sim/LogRecords.h"

#include <algorithm>

namespace ztsim {

Bytes LogRecord(uint32_t clock, uint32_t code, uint8_t level, const Bytes& payload, uint8_t kind, uint16_t field) {
  Bytes b{'E', 'd', 'G', 'e'};
  Put32(b, clock);
  const uint32_t length = uint32_t(payload.size()) & 0x1FFF;
  // For example, a 5-byte payload with kind 0, field 0 and level 4 gives 0x00000504. Longer
  // payloads keep only 13 bits of their length.
  Put32(b, uint32_t(field & 0x7FF) << 21 | length << 8 | uint32_t(kind & 0x1F) << 3 | (level & 7u));
  Put32(b, code);
  b.insert(b.end(), payload.begin(), payload.end());
  while (b.size() % 4) b.push_back(0);
  return b;
}

std::vector<LogPacket> SplitLogPackets(const Bytes& log, size_t packetSize) {
  std::vector<LogPacket> packets;
  // An empty log still yields one empty packet numbered 0, marked last by the line below.
  for (size_t at = 0; at < log.size() || packets.empty(); at += packetSize) {
    const size_t n = std::min(packetSize, log.size() - at);
    const auto from = log.begin() + long(at);
    packets.push_back(LogPacket{uint32_t(packets.size()), false, Bytes(from, from + long(n))});
    if (log.empty()) break;
  }
  packets.back().last = true;
  return packets;
}

}  // namespace ztsim
