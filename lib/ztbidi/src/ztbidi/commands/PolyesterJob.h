// The expiration time of polyester printing: written and read in maintenance mode.
#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "DateTime.h"
#include "SequenceRef.h"
#include "Ztq2Job.h"

namespace ZtBidi::commands {

constexpr uint16_t kPolyesterUpdateRequestId = 145;
constexpr uint16_t kPolyesterUpdateReplyId = 95;
constexpr uint16_t kPolyesterFetchRequestId = 146;
constexpr uint16_t kPolyesterFetchReplyId = 96;

struct PolyesterPrintingExpirationTime {
  SystemTimePoint expiration_time;
  SystemTimePoint printer_time;
  bool polyester_disabled = false;
};

struct FetchPolyesterPrintingExpirationTimeResponse {
  uint32_t code = 0;
  PolyesterPrintingExpirationTime payload;
};

class UpdatePolyesterPrintingExpirationTime {
 public:
  // Maintenance mode, then request 145 with the expiration time and the
  // printer time. A time the printer clock cannot hold (before 2000, or past
  // its signed 32 bits) is error 1000 and no job is built.
  static Ztq2RequestJob CreateJob(uint32_t jobId, SystemTimePoint expiration, SystemTimePoint printerTime);
  // The first reply 95, by the update reply rule; the result code.
  static uint32_t ParseResponse(SequenceRef<Ztq2Job> replies);
};

class FetchPolyesterPrintingExpirationTime {
 public:
  static Ztq2RequestJob CreateJob(uint32_t jobId);
  // The first reply 96: at least 16 bytes.
  static FetchPolyesterPrintingExpirationTimeResponse ParseResponse(SequenceRef<Ztq2Job> replies);
};

// {"expiration_time": "2024-05-01T12:00:00Z", "polyester_disabled": false, "printer_time": ...}
void to_json(nlohmann::json& j, const PolyesterPrintingExpirationTime& t);

}  // namespace ZtBidi::commands
