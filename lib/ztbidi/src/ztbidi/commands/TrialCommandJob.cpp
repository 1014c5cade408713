#include "commands/TrialCommandJob.h"

#include <sstream>
#include <stdexcept>

#include "CallerFiles.h"
#include "StringPrintf.h"
#include "commands/ControlJob.h"

namespace ZtBidi::commands {

namespace {
constexpr size_t kFallbackPayloadSize = 8;
}

std::vector<uint8_t> CreateNewCommandRequestPayload(const char* path) {
  const std::vector<uint8_t> fallback(kFallbackPayloadSize, 0);
  if (path == nullptr) return fallback;
  // Lines end at a line feed, which splits tokens as any white space does,
  // so the whole text is read as one run of tokens. A payload file has no
  // bound of its own.
  std::string text;
  if (!ztfile::ReadWhole(path, &text, text.max_size())) return fallback;
  std::vector<uint8_t> payload;
  std::istringstream tokens(text);
  std::string token;
  while (tokens >> token) {
    try {
      payload.push_back(static_cast<uint8_t>(std::stoul(token, nullptr, 16)));
    } catch (const std::logic_error&) {  // not a number, or too large
      payload = fallback;
    }
  }
  return payload;
}

Ztq2RequestJob TryNewCommand::CreateRequest(uint32_t jobId) const {
  Ztq2RequestJob job;
  job.start = JobStartForControlJob(jobId);
  if (maintenanceMode_) job.commands.push_back(MaintenanceModeRequest());
  job.commands.push_back(
      RequestCommand{Command{requestId_, CreateNewCommandRequestPayload(path_)}, uint8_t(expectsReply_ ? 1 : 0)});
  job.end = JobEndForControlJob(jobId);
  return job;
}

std::string TryNewCommand::ParseResponse(SequenceRef<Ztq2Job> replies) const {
  std::string text;
  for (const Ztq2Job& job : replies) {
    text += "Job Start\n";
    for (const Command& command : job.commands) {
      text += string_printf("Response Command ID: 0x%04x\n", unsigned(command.id));
      static const char kHex[] = "0123456789abcdef";
      for (uint8_t b : command.Serialize()) {
        const char byte[3] = {kHex[b >> 4], kHex[b & 15], ' '};
        text.append(byte, 3);
      }
    }
    text += "\nJob End\n";
  }
  return text;
}

}  // namespace ZtBidi::commands
