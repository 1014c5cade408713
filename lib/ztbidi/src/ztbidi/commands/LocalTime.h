// The printer clock: local wall-clock seconds from 2000-01-01 00:00:00 when
// set; UTC seconds from the same date and the host's UTC offset when read.
#pragma once

#include <cstdint>
#include <ctime>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "commands/CommandReply.h"

namespace ZtBidi::commands {

constexpr int64_t kPrinterEpochUnix = 946684800;  // 2000-01-01 00:00:00 UTC

class UpdateLocalTime : public UpdateCommand<table::UpdateLocalTime> {
 public:
  explicit UpdateLocalTime(time_t time) : time_(time) {}
  // Bytes 0-3 the local wall-clock seconds since 2000; a time the printer
  // clock cannot hold (before 2000, or past its 32 bits) is error 1000.
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  time_t time_;
};

struct FetchLocalTimePayload {
  int64_t utc_time = 0;    // seconds since 1970-01-01 00:00:00 UTC
  int32_t utc_offset = 0;  // seconds
};

struct FetchLocalTimeResponse {
  uint32_t code = 0;
  FetchLocalTimePayload payload;
};

class FetchLocalTime : public FetchCommand<table::FetchLocalTime> {
 public:
  using ResponseType = FetchLocalTimeResponse;
  // At least 8 bytes; the offset bytes 8-11 read as 0 when missing.
  ResponseType ParseResponse(SequenceRef<uint8_t> reply) const;
};

// {"utc_offset": n, "utc_time": "Sat Jan  1 00:00:00 2000\n"}
void to_json(nlohmann::json& j, const FetchLocalTimePayload& time);

}  // namespace ZtBidi::commands
