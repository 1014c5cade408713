// The simulated printer's commands: one table row per request command id.
// Adding a command is adding a row (and, where it reports state, a field of
// PrinterState).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/JobState.h"
#include "sim/PrinterSettings.h"
#include "sim/Wire.h"

namespace ztsim {

// What the simulated printer knows about itself.
struct PrinterState {
  std::string deviceId = "MFG:Vantrel;CMD:ZT;MDL:ZTQ510;CLS:PRINTER;";
  int modelCode = 8;          // picks the padding requests must carry
  uint32_t resultCode = 0;    // result word of update replies
  bool maintenanceMode = false;
  PrinterSettings settings;  // kept by the rows of PrinterCommands.cpp
  uint32_t statusSeed = 1;   // picks the values of the status records (StatusRecords.h)
  JobState jobs;             // kept by the rows of JobCommands.cpp
};

using ReplyBuilder = Bytes (*)(PrinterState& state, const Bytes& requestPayload);
// For a command answered by several reply commands, or by none.
using RepliesBuilder = std::vector<ReplyCommand> (*)(PrinterState& state, const Bytes& requestPayload);

struct CommandRow {
  uint16_t requestId;
  uint16_t replyId;
  const char* name;
  ReplyBuilder reply;
  // Where one request id serves several commands: picks the reply id.
  uint16_t (*replyIdFor)(const PrinterState& state, const Bytes& requestPayload) = nullptr;

  uint16_t ReplyIdFor(const PrinterState& state, const Bytes& requestPayload) const {
    return replyIdFor ? replyIdFor(state, requestPayload) : replyId;
  }
  // When set, answers in place of replyId and reply.
  RepliesBuilder replies = nullptr;
};

const std::vector<CommandRow>& CommandTable();
// The status fetches, kept apart in StatusCommands.cpp.
const std::vector<CommandRow>& StatusCommandRows();
const CommandRow* FindCommand(uint16_t requestId);
// The rows of the maintenance, settings and information commands.
const std::vector<CommandRow>& PrinterCommandRows();
// The rows of the log, parts-log, EEPROM, polyester and firmware commands.
const std::vector<CommandRow>& JobCommandRows();

// Reply payload helpers for rows.
Bytes ResultReply(const PrinterState& state, size_t size);

}  // namespace ztsim
