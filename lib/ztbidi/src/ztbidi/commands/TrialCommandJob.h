// Trying a printer command the library does not know: the id comes from the
// caller, the payload from a text file of hexadecimal bytes, and every reply
// comes back as a readable hex dump.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SequenceRef.h"
#include "Ztq2Job.h"
#include "commands/CommandDefinition.h"

namespace ZtBidi::commands {

// Tokens of the file, line by line, each read as a base-16 number whose low
// byte is kept. A token that is not a number drops every byte before it in
// favour of 8 zero bytes; no path, or a file that cannot be opened, gives 8
// zero bytes.
std::vector<uint8_t> CreateNewCommandRequestPayload(const char* path);

class TryNewCommand {
 public:
  // path: caller-owned, may be null.
  TryNewCommand(uint16_t requestId, bool maintenanceMode, bool expectsReply, const char* path)
      : requestId_(requestId), maintenanceMode_(maintenanceMode), expectsReply_(expectsReply), path_(path) {}

  CommandDefinition GetCommandDefinition() const { return CommandDefinition(maintenanceMode_, requestId_, 0xFFFF); }
  // [maintenance mode], then the command with the file's bytes, unpadded.
  Ztq2RequestJob CreateRequest(uint32_t jobId) const;
  // "Job Start\n", per reply command its id and frame bytes, "\nJob End\n".
  std::string ParseResponse(SequenceRef<Ztq2Job> replies) const;

 private:
  uint16_t requestId_;
  bool maintenanceMode_;
  bool expectsReply_;
  const char* path_;
};

}  // namespace ZtBidi::commands
