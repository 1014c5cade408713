/*
 * Wraps one command in a control job and finds its answer among the reply jobs.
 */
#include "commands/CommandJob.h"

#include "Error.h"
#include "commands/ControlJob.h"

namespace ZtBidi::commands {

namespace {
constexpr size_t kMinimumPayload = 8;
}

Ztq2RequestJob CreateCommandJob(const CommandDefinition& definition, std::vector<uint8_t> payload, uint32_t jobId) {
  Ztq2RequestJob job;
  job.start = JobStartForControlJob(jobId);
  if (definition.IsMaintenanceModeRequired()) job.commands.push_back(MaintenanceModeRequest());
  // Short payloads are zero-extended, so 3 bytes become 8 with five zeros added. Longer payloads
  // are left untouched.
  if (payload.size() < kMinimumPayload) payload.resize(kMinimumPayload, 0);
  RequestCommand request;
  request.command.id = definition.RequestID();
  request.command.payload = std::move(payload);
  // One reply command is expected for this request.
  request.responseCount = 1;
  job.commands.push_back(std::move(request));
  job.end = JobEndForControlJob(jobId);
  return job;
}

// Searches every job and every command in arrival order, returning at the first id match. Later
// matches are ignored.
SequenceRef<uint8_t> FindResponsePayload(SequenceRef<Ztq2Job> replies, uint16_t responseId) {
  for (const Ztq2Job& job : replies)
    for (const Command& command : job.commands)
      if (command.id == responseId) return SequenceRef<uint8_t>(command.payload);
  throw Error::IncorrectResponse();
}

}  // namespace ZtBidi::commands
