// The combined status: identifiers and realtime status asked for in one job,
// the serial number put together with the decoded status record.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "SequenceRef.h"
#include "Ztq2Job.h"
#include "status/RealtimeStatus.h"

namespace ZtBidi::commands {

struct FetchStatusResponse {
  uint32_t code = 0;
  std::string serial_number;
  RealtimeStatus realtime_status;
};

class FetchStatus {
 public:
  // Control-job start, requests 22, 108 and 135 (one reply each), control-job end.
  static Ztq2RequestJob CreateJob(uint32_t jobId);
  // The last identifiers reply (60) and the last realtime status reply (87).
  // No reply at all: 1006; a nonzero identifiers code: the printer's error;
  // a missing reply or a status record that does not decode: 1006.
  static FetchStatusResponse ParseResponse(SequenceRef<Ztq2Job> replies);
};

// {"realtime_status": {...}, "serial_number": "..."}
void to_json(nlohmann::json& j, const FetchStatusResponse& r);

}  // namespace ZtBidi::commands
