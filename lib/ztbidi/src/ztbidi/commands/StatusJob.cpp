/*
 * Builds one control job that asks for maintenance mode, identifiers and realtime status, and
 * merges the replies into a serial number plus a decoded status record. ParseResponse scans every
 * command of every reply job. It matches each command by the response id from the command table
 * and keeps the last identifiers and status replies. It then checks them in a fixed order before
 * decoding.
 */
#include "commands/StatusJob.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "Error.h"
#include "commands/ControlJob.h"
#include "commands/Identifiers.h"
#include "commands/StatusFetch.h"

namespace ZtBidi::commands {

Ztq2RequestJob FetchStatus::CreateJob(uint32_t jobId) {
  Ztq2RequestJob job;
  job.start = JobStartForControlJob(jobId);
  job.commands = {MaintenanceModeRequest(), IdentifierRequest(), RealtimeStatusRequest()};
  job.end = JobEndForControlJob(jobId);
  return job;
}

FetchStatusResponse FetchStatus::ParseResponse(SequenceRef<Ztq2Job> replies) {
  const FetchIdentifiers identifiersCommand;
  const FetchRealtimeStatus statusCommand;
  const uint16_t identifiersId = identifiersCommand.GetCommandDefinition().ResponseID();
  const uint16_t statusId = statusCommand.GetCommandDefinition().ResponseID();
  std::optional<FetchIdentifiersResponse> identifiers;
  std::optional<StatusReply> status;
  for (const Ztq2Job& job : replies) {
    for (const Command& command : job.commands) {
      const SequenceRef<uint8_t> payload(command.payload);
      // A later reply with the same id overwrites an earlier one, so only the last of each counts.
      if (command.id == identifiersId) identifiers = identifiersCommand.ParseResponse(payload);
      if (command.id == statusId) status = statusCommand.ParseResponse(payload);
    }
  }
  Error::VerifyResponse(!replies.empty());
  // The identifiers code is checked before both replies must be present, so a printer error wins
  // over a missing status reply.
  if (identifiers && identifiers->code != 0) throw Error::FromResponseCode(identifiers->code);
  Error::VerifyResponse(identifiers && status);
  bool ok = false;
  FetchStatusResponse r;
  // The status reply's own result code is not looked at here; its whole payload, byte 0 on, goes
  // to the decoder.
  r.realtime_status = RealtimeStatus::From(SequenceRef<uint8_t>(status->payload), ok);
  Error::VerifyResponse(ok);
  r.serial_number = identifiers->payload.serial_number;
  return r;
}

void to_json(nlohmann::json& j, const FetchStatusResponse& r) {
  j = nlohmann::json{{"realtime_status", r.realtime_status}, {"serial_number", r.serial_number}};
}

}  // namespace ZtBidi::commands
