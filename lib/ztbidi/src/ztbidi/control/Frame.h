// Frames of the network control port (TCP 48001): "@@", a big-endian 16-bit
// command, a big-endian 32-bit payload length and the payload. One request
// frame out, one reply frame back, on a fresh connection each time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <vector>

#include "SequenceRef.h"

namespace ZtBidi::control {

constexpr uint16_t kControlPort = 48001;
constexpr size_t kFrameHeaderSize = 8;
constexpr size_t kPayloadPieceSize = 1024;

// What one reply may cost before it is refused as an incorrect response.
// Lengths are only compared with these; buffers grow as the bytes arrive.
struct ReplyLimits {
  uint64_t maxSkipped = 64 * 1024;  // bytes dropped ahead of "@@"
  uint64_t maxPayload = 16 << 20;   // the payload length a frame may announce
};

// (command, data, length); data is valid during the call only, and the last
// call of a frame is (command, nullptr, 0).
using ResponseCallback = std::function<void(uint32_t command, const uint8_t* data, size_t length)>;

struct Request {
  uint16_t command = 0;
  std::vector<uint8_t> payload;

  std::vector<uint8_t> Serialize() const;
};

struct Response {
  uint16_t command = 0;
  std::vector<uint8_t> data;  // exactly the frame's payload length

  // From bytes already received: a payload cut short by the end of the range
  // is completed with zeros (no further than a peer could plausibly have
  // meant: beyond 1 MiB of missing bytes the frame is refused).
  static Response Parse(SequenceRef<uint8_t> bytes, const ReplyLimits& limits = {});
  // From a connection: every byte of the payload must arrive.
  static Response Parse(std::istream& in, const ReplyLimits& limits = {});
  // From a connection, the payload handed on in pieces of at most 1024 bytes:
  // length / 1024 whole pieces, then one of length % 1024 (possibly empty),
  // then the end mark.
  static void Parse(std::istream& in, const ResponseCallback& callback, const ReplyLimits& limits = {});
};

}  // namespace ZtBidi::control
