// What every operation of Bidi shares: one connection per call, the job id
// from the steady clock, the reply code check and the JSON text form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Bidi.h"
#include "Error.h"
#include "SequenceRef.h"
#include "ZtqJobClient.h"
#include "commands/CommandReply.h"
#include "commands/Ztq2Command.h"

namespace ZtBidi::detail {

// One connection's life: the clock is read, a fresh connector goes to a job
// client, and the job id is made. The connection closes with the object.
class Exchange {
 public:
  Exchange(const Printer& printer, SteadyClockNow now);
  uint32_t JobId() const { return jobId_; }
  ZtqJobClient& Client() { return client_; }

 private:
  std::chrono::nanoseconds tick_;
  ZtqJobClient client_;
  uint32_t jobId_;
};

// Sends the job that makeJob builds for the exchange's id and returns the
// reply jobs; the connection is closed before they are looked at.
template <typename MakeJob>
std::vector<Ztq2Job> RequestJob(const Printer& printer, SteadyClockNow now, MakeJob makeJob) {
  Exchange exchange(printer, now);
  return exchange.Client().Request(makeJob(exchange.JobId()));
}

// One control-job command: its reply record, reply code not yet looked at.
template <typename T>
typename T::ResponseType ExecuteCommand(const Printer& printer, SteadyClockNow now, commands::Ztq2Command<T> command) {
  std::vector<Ztq2Job> replies =
      RequestJob(printer, now, [&command](uint32_t jobId) { return command.CreateRequest(jobId); });
  return command.ParseResponse(SequenceRef<Ztq2Job>(replies));
}

template <typename T>
typename T::ResponseType ExecuteCommand(const Printer& printer, SteadyClockNow now, T command) {
  return ExecuteCommand(printer, now, commands::Ztq2Command<T>(std::move(command)));
}

// For replies whose parser judges their values (humidifier extension,
// schedules, IP mode): a nonzero printer code is reported as that code
// before the values are looked at, since a printer that refused the request
// has no values to give.
template <typename T>
typename T::ResponseType ExecuteCommandCodeFirst(const Printer& printer, SteadyClockNow now, T command);

// A nonzero printer reply code is the printer's error, unmapped.
inline void CheckResponseCode(uint32_t code) {
  if (code != 0) throw Error::FromResponseCode(code);
}

// Compact, keys in byte order, UTF-8 written as is; text that is not UTF-8
// throws the JSON library's error.
std::string JsonText(const nlohmann::json& j);

template <typename T>
typename T::ResponseType ExecuteCommandCodeFirst(const Printer& printer, SteadyClockNow now, T command) {
  const commands::Ztq2Command<T> wrapped(std::move(command));
  std::vector<Ztq2Job> replies =
      RequestJob(printer, now, [&wrapped](uint32_t jobId) { return wrapped.CreateRequest(jobId); });
  const SequenceRef<Ztq2Job> jobs(replies);
  const uint16_t responseId = wrapped.Command().GetCommandDefinition().ResponseID();
  CheckResponseCode(commands::ReadU32Or0(commands::FindResponsePayload(jobs, responseId), 0));
  return wrapped.ParseResponse(jobs);
}

}  // namespace ZtBidi::detail
