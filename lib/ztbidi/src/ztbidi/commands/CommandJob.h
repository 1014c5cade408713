// One exchange of a table-driven command: its request job and the reply
// command that answers it.
#pragma once

#include <cstdint>
#include <vector>

#include "SequenceRef.h"
#include "Ztq2Job.h"
#include "commands/CommandDefinition.h"

namespace ZtBidi::commands {

// Control-job start, request 22 when the definition asks for maintenance
// mode, the command (payload zero-filled to 8 bytes, one reply expected),
// control-job end.
Ztq2RequestJob CreateCommandJob(const CommandDefinition& definition, std::vector<uint8_t> payload, uint32_t jobId);

// The payload is built, and its arguments checked, before any job exists.
template <typename T>
Ztq2RequestJob CreateCommandJob(const T& command, uint32_t jobId) {
  return CreateCommandJob(command.GetCommandDefinition(), command.CreateRequestPayload(), jobId);
}

// The first reply command with the id, jobs in order and commands in order
// within each; error 1006 when there is none.
SequenceRef<uint8_t> FindResponsePayload(SequenceRef<Ztq2Job> replies, uint16_t responseId);

template <typename T>
typename T::ResponseType ParseCommandResponse(const T& command, SequenceRef<Ztq2Job> replies) {
  return command.ParseResponse(FindResponsePayload(replies, command.GetCommandDefinition().ResponseID()));
}

}  // namespace ZtBidi::commands
