// The simulated printer's commands: one table row per request command id.
// Adding a command is adding a row (and, where it reports state, a field of
// PrinterState).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/Wire.h"

namespace ztsim {

// What the simulated printer knows about itself.
struct PrinterState {
  std::string deviceId = "MFG:Vantrel;CMD:ZT;MDL:ZTQ510;CLS:PRINTER;";
  int modelCode = 8;          // picks the padding requests must carry
  uint32_t resultCode = 0;    // result word of update replies
  bool maintenanceMode = false;
};

using ReplyBuilder = Bytes (*)(PrinterState& state, const Bytes& requestPayload);

struct CommandRow {
  uint16_t requestId;
  uint16_t replyId;
  const char* name;
  ReplyBuilder reply;
};

const std::vector<CommandRow>& CommandTable();
const CommandRow* FindCommand(uint16_t requestId);

// Reply payload helpers for rows.
Bytes ResultReply(const PrinterState& state, size_t size);

}  // namespace ztsim
