#include "commands/TrialCommandJob.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "StringPrintf.h"
#include "commands/ControlJob.h"

namespace ZtBidi::commands {

namespace {
constexpr size_t kFallbackPayloadSize = 8;
}

std::vector<uint8_t> CreateNewCommandRequestPayload(const char* path) {
  const std::vector<uint8_t> fallback(kFallbackPayloadSize, 0);
  if (path == nullptr) return fallback;
  std::ifstream file(path);
  if (!file) return fallback;
  std::vector<uint8_t> payload;
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream tokens(line);
    std::string token;
    while (tokens >> token) {
      try {
        payload.push_back(static_cast<uint8_t>(std::stoul(token, nullptr, 16)));
      } catch (const std::logic_error&) {  // not a number, or too large
        payload = fallback;
      }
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
