// Record parts that several models place at different offsets: the platen
// and job extension of the extended records, the live tail of maintaining
// bits, identification texts and three climate readings, and the countdowns
// of the ZTQ8 family's realtime records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "SequenceRef.h"
#include "status/StatusWords.h"

namespace ZtBidi {

struct StatusJobs {
  PrintJobStatus currentJob;
  PrintJobStatus reservedJob;
};

struct StatusCountdowns {
  int32_t whiteInkCirculationTimeUntilNextRun = 0;
  int32_t longTimeMaintenanceTimeRemaining = 0;
  int32_t printingTimeRemaining = 0;
};

struct LiveStatusTail {
  MaintainingStatus maintainingStatus;
  std::string digits18Code;
  std::string serialNumber;
  EnvironmentStatus outside;
  EnvironmentStatus rightSide;
  EnvironmentStatus leftSide;
};

namespace status {

// Platen word at `at`, then the current and the reserved job (name and id);
// complete once the reserved job's name is there (at + 264 bytes), the
// reserved id being read when present.
bool DecodePlatenAndJobs(const SequenceRef<uint8_t>& data, size_t at, PlatenStatus& platen, StatusJobs& jobs);

// Complete from at + 8 bytes on; the third countdown is read when present.
bool DecodeCountdowns(const SequenceRef<uint8_t>& data, size_t at, StatusCountdowns& out);

// Complete from at + 56 bytes on; the left-side values are read when present.
bool DecodeLiveTail(const SequenceRef<uint8_t>& data, size_t at, LiveStatusTail& out);

// A climate reading: each value 0 where its four bytes are missing.
EnvironmentStatus DecodeEnvironment(const SequenceRef<uint8_t>& data, size_t at);

}  // namespace status

void to_json(nlohmann::json& j, const StatusJobs& v);
void to_json(nlohmann::json& j, const StatusCountdowns& v);
void to_json(nlohmann::json& j, const LiveStatusTail& v);

}  // namespace ZtBidi
