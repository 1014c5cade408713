// One table-driven command inside one control job: the maintenance-mode
// request ahead of it when its definition asks, its payload zero-filled to 8
// bytes, and its reply picked by response id. The reply code is left to the
// caller.
#pragma once

#include <cstdint>
#include <utility>

#include "SequenceRef.h"
#include "Ztq2Job.h"
#include "commands/CommandJob.h"

namespace ZtBidi::commands {

template <typename T>
class Ztq2Command {
 public:
  using ResponseType = typename T::ResponseType;

  explicit Ztq2Command(T command) : command_(std::move(command)) {}

  // The payload is made (and its arguments checked) before the job exists.
  Ztq2RequestJob CreateRequest(uint32_t jobId) const { return CreateCommandJob(command_, jobId); }

  // The first reply command with T's response id, jobs then commands in
  // order; none is error 1006.
  ResponseType ParseResponse(SequenceRef<Ztq2Job> replies) const { return ParseCommandResponse(command_, replies); }

  const T& Command() const { return command_; }

 private:
  T command_;
};

template <typename T>
Ztq2Command<T> MakeZtq2Command(T command) {
  return Ztq2Command<T>(std::move(command));
}

}  // namespace ZtBidi::commands
