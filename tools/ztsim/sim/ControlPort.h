// The network control port (TCP 48001) of the simulated printer: one "@@"
// request frame per connection, one reply frame back. Commands are rows of
// ControlTable(); their replies come from the same state and record builders
// as the job port's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/Commands.h"
#include "sim/Wire.h"

namespace ztsim {

struct ControlReply {
  uint16_t command = 0;
  Bytes payload;
};

// One request as it arrived on the control port.
struct ControlRequest {
  bool wellFormed = false;
  std::string problem;
  uint16_t command = 0;
  Bytes payload;
};

struct ControlRow {
  uint16_t command;
  uint16_t reply;
  const char* name;
  size_t payloadSize;  // what the request must carry
  Bytes (*build)(PrinterState& state, const Bytes& requestPayload);
};

const std::vector<ControlRow>& ControlTable();
const ControlRow* FindControlCommand(uint16_t command);

// The enhanced realtime status record as a printer of the line that answers
// 0x118 with 792 bytes sends it: the big-endian result word, the record's
// fields from offset 4, then zero bytes.
Bytes StatusRecord792(const PrinterState& state);

// "@@", command, the length field, payload.
Bytes ControlFrame(uint16_t command, const Bytes& payload, uint32_t lengthField);
inline Bytes ControlFrame(uint16_t command, const Bytes& payload) {
  return ControlFrame(command, payload, uint32_t(payload.size()));
}

}  // namespace ztsim
