// The parts log since a point in time: one long reply whose first 36 bytes are
// a header (code, 18-digit code, serial number) and whose rest is log data,
// streamed to the caller's sink as it arrives.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "DateTime.h"
#include "SequenceRef.h"
#include "Ztq2Job.h"

namespace ZtBidi::commands {

constexpr uint16_t kPartsLogRequestId = 151;
constexpr uint32_t kPartsLogReplyId = 97;
constexpr uint32_t kCommonPartsLogReplyId = 112;
constexpr size_t kPartsLogHeaderSize = 36;

struct PartsLog {
  uint64_t log_size = 0;  // bytes of log data delivered
  std::string digits_18_code;
  std::string serial_number;
};

struct FetchPartsLogResponse {
  uint32_t code = 0;
  PartsLog payload;
};

// Request 151: the printer-clock time and the size, big-endian; one reply.
RequestCommand FetchPartsLogRequest(int32_t printerClock, uint32_t size);

class FetchPartsLog {
 public:
  // Control-job start, request 151, control-job end; no maintenance mode.
  static Ztq2RequestJob CreateJob(uint32_t jobId, SystemTimePoint since, uint32_t size);
};

// The header: at least 4 bytes; with code 0 at least 36. Error 1006 otherwise.
FetchPartsLogResponse ParsePartsLogPayload(SequenceRef<uint8_t> header);

// Pieces of log data in order; (nullptr, n) marks the end of the reply data.
// The result is not used.
using PartsLogSink = std::function<bool(const uint8_t* data, size_t size)>;

class FetchPartsLogResponseParser {
 public:
  FetchPartsLogResponseParser(uint32_t responseId, PartsLogSink sink)
      : responseId_(responseId), sink_(std::move(sink)) {}

  // Every piece of reply payload in the order received; a null data pointer
  // is the end of a reply command's payload.
  bool OnResponsePayload(uint32_t id, const uint8_t* data, size_t size);
  const FetchPartsLogResponse& GetResponse() const { return response_; }

 private:
  uint32_t responseId_;
  PartsLogSink sink_;
  std::array<uint8_t, kPartsLogHeaderSize> header_{};
  size_t headerFill_ = 0;
  bool headerComplete_ = false;
  FetchPartsLogResponse response_;
};

// {"digits_18_code": ..., "log_size": n, "serial_number": ...}
void to_json(nlohmann::json& j, const PartsLog& log);

}  // namespace ZtBidi::commands
