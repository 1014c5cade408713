/*
 * Decodes record parts that sit at an offset the caller chooses, and writes them back as JSON.
 * Each decoder reads its fields in record order and returns false at the first check the reply
 * fails, after filling everything before that point. A caller can therefore keep a partial record
 * and still know it was cut short.
 */
#include "status/StatusTails.h"

#include <nlohmann/json.hpp>

#include "status/StatusFields.h"

namespace ZtBidi {

namespace status {

bool DecodePlatenAndJobs(const SequenceRef<uint8_t>& d, size_t at, PlatenStatus& platen, StatusJobs& jobs) {
  platen = ParsePlatenStatus(U32(d, at));
  // The check comes after the read because U32 already yields 0 for absent bytes. A reply that
  // ends before at still sets the platen flags, with stopping true, and then returns false.
  if (!Holds(d, at, 4)) return false;
  jobs.currentJob.name = Text(d, at + 4, 128);
  if (!Holds(d, at, 132)) return false;
  jobs.currentJob.jobId = U32(d, at + 132);
  if (!Holds(d, at, 136)) return false;
  jobs.reservedJob.name = Text(d, at + 136, 128);
  if (!Holds(d, at, 264)) return false;
  jobs.reservedJob.jobId = U32(d, at + 264);
  return true;
}

// With at = 700, a 708-byte reply is complete and the third countdown, which needs 712 bytes,
// stays 0. A 704-byte reply reads the first countdown and returns false.
bool DecodeCountdowns(const SequenceRef<uint8_t>& d, size_t at, StatusCountdowns& out) {
  out.whiteInkCirculationTimeUntilNextRun = I32(d, at);
  if (!Holds(d, at, 8)) return false;
  out.longTimeMaintenanceTimeRemaining = I32(d, at + 4);
  out.printingTimeRemaining = I32(d, at + 8);
  return true;
}

EnvironmentStatus DecodeEnvironment(const SequenceRef<uint8_t>& d, size_t at) {
  return EnvironmentStatus{I32(d, at), I32(d, at + 4)};
}

// Each check confirms that the previous field's bytes are all present before the next one is read:
// 8 + 20 = 28 before the serial, 28 + 12 = 40 before the first reading, and so on up to 56.
bool DecodeLiveTail(const SequenceRef<uint8_t>& d, size_t at, LiveStatusTail& out) {
  out.maintainingStatus = ParseMaintainingStatus(U64(d, at));
  if (!Holds(d, at, 8)) return false;
  out.digits18Code = Text(d, at + 8, 20);
  if (!Holds(d, at, 28)) return false;
  out.serialNumber = Text(d, at + 28, 12);
  if (!Holds(d, at, 40)) return false;
  out.outside = DecodeEnvironment(d, at + 40);
  if (!Holds(d, at, 48)) return false;
  out.rightSide = DecodeEnvironment(d, at + 48);
  if (!Holds(d, at, 56)) return false;
  out.leftSide = DecodeEnvironment(d, at + 56);
  return true;
}

}  // namespace status

void to_json(nlohmann::json& j, const StatusJobs& v) {
  j = {{"current_job", v.currentJob}, {"reserved_job", v.reservedJob}};
}

void to_json(nlohmann::json& j, const StatusCountdowns& v) {
  j = {{"white_ink_circulation_time_until_next_run", v.whiteInkCirculationTimeUntilNextRun},
       {"long_time_maintenance_time_remaining", v.longTimeMaintenanceTimeRemaining},
       {"printing_time_remaining", v.printingTimeRemaining}};
}

void to_json(nlohmann::json& j, const LiveStatusTail& v) {
  j = {{"maintaining_status", v.maintainingStatus},
       {"digits_18_code", v.digits18Code},
       {"serial_number", v.serialNumber},
       {"outside", v.outside},
       {"right_side", v.rightSide},
       {"left_side", v.leftSide}};
}

}  // namespace ZtBidi
