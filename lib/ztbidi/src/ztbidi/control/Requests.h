// The requests of the network control port: each fixes its command, its
// payload and the one reply command it accepts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Error.h"
#include "commands/InkCartridgeStatus.h"
#include "commands/InkVersions.h"
#include "control/Frame.h"
#include "status/RealtimeStatus.h"
#include "status/RealtimeStatusZtq510.h"
#include "status/RealtimeStatusZtq8.h"
#include "status/RealtimeStatusZtq8Hv.h"

namespace ZtBidi::control {

// 4 zero bytes out; the reply's payload back whole, byte 0 included. The
// reply commands of the later models do not follow request + 0x100.
template <uint16_t Command, uint16_t Reply, typename R>
class StatusRequest {
 public:
  using ResponseType = std::vector<uint8_t>;
  using Record = R;
  static constexpr uint16_t kCommand = Command;
  static constexpr uint16_t kReply = Reply;

  Request CreateRequest() const { return Request{Command, std::vector<uint8_t>(4, 0)}; }
  ResponseType ParseResponse(Response response) const {
    if (response.command != Reply) throw Error::IncorrectResponse();
    return std::move(response.data);
  }
};

using RealtimeStatus = StatusRequest<7, 0x107, ZtBidi::RealtimeStatus>;
using RealtimeStatusEx = StatusRequest<10, 0x10A, ZtBidi::RealtimeStatusEx>;
using RealtimeStatusZtq8 = StatusRequest<13, 0x10D, ZtBidi::RealtimeStatusZtq8>;
using RealtimeStatusZtq8Hv = StatusRequest<19, 0x113, ZtBidi::RealtimeStatusZtq8Hv>;
using RealtimeStatusZtq8HvEnhance = StatusRequest<24, 0x118, ZtBidi::RealtimeStatusZtq8HvEnhance>;
using RealtimeStatusZtq8HvEnhanceEx = StatusRequest<23, 0x117, ZtBidi::RealtimeStatusZtq8HvEnhanceEx>;
using RealtimeStatusZtq510 = StatusRequest<32, 0x137, ZtBidi::RealtimeStatusZtq510>;
using RealtimeStatusZtq510Ex = StatusRequest<33, 0x13A, ZtBidi::RealtimeStatusZtq510Ex>;
using LiveStatus = StatusRequest<12, 0x10C, ZtBidi::LiveStatus>;
using LiveStatusZtq8 = StatusRequest<14, 0x10E, ZtBidi::LiveStatusZtq8>;
using LiveStatusZtq8Hv = StatusRequest<20, 0x114, ZtBidi::LiveStatusZtq8Hv>;
using LiveStatusZtq8HvEnhance = StatusRequest<22, 0x116, ZtBidi::LiveStatusZtq8HvEnhance>;
using LiveStatusZtq510 = StatusRequest<35, 0x13E, ZtBidi::LiveStatusZtq510>;

// Reply 0x119: the code byte and the version bytes from payload offset 4
// (at least 6 bytes, else 1006).
class InkVersions {
 public:
  using ResponseType = commands::InkVersionsResponse;
  static constexpr uint16_t kCommand = 25;
  static constexpr uint16_t kReply = 0x119;

  Request CreateRequest() const { return Request{kCommand, std::vector<uint8_t>(4, 0)}; }
  ResponseType ParseResponse(Response response) const;
};

// Reply 0x109 with at least the code word and the 120-byte cartridge block.
class InkCartridgeStatus {
 public:
  struct ResponseType {
    uint32_t command = 0;  // always kReply
    commands::CmykWhiteInkCartridgeStatus status;
  };
  static constexpr uint16_t kCommand = 9;
  static constexpr uint16_t kReply = 0x109;
  static constexpr size_t kMinimumReply = 124;

  Request CreateRequest() const { return Request{kCommand, std::vector<uint8_t>(4, 0)}; }
  ResponseType ParseResponse(Response response) const;
};

// The parts log since a printer-clock time, at most `size` bytes of it; the
// reply 0x10B is read only piece by piece (commands::FetchPartsLogResponseParser).
class PartsLog {
 public:
  static constexpr uint16_t kCommand = 11;
  static constexpr uint16_t kReply = 0x10B;

  static Request CreateRequest(int32_t printerClock, uint32_t size);
};

// Any command with the bytes of a hex text file (8 zero bytes without one);
// any reply command, given back as a readable dump.
class TryNewCommand {
 public:
  using ResponseType = std::string;

  // path: the caller's, may be null; read when the request is made.
  TryNewCommand(uint16_t command, const char* path) : command_(command), path_(path) {}

  Request CreateRequest() const;
  // "Response Command ID: 0x%04x\n", then every payload byte as two hex
  // digits and a blank, then "\n".
  ResponseType ParseResponse(Response response) const;

 private:
  uint16_t command_;
  const char* path_;
};

}  // namespace ZtBidi::control
