/*
 * Checks and encodes a circulation schedule for the update command, decodes the fetched schedule
 * and renders it as JSON. Update payloads have a 4-byte head with the count, then one 4-byte entry
 * per time. Replies carry the count in byte 4 and the entries from byte 8.
 */
#include "commands/CirculationSchedule.h"

#include <cassert>
#include <cstddef>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "Error.h"
#include "StringPrintf.h"

namespace ZtBidi::commands {

// These pin the C record to 68 bytes: a 4-byte head, then eight 8-byte entries.
static_assert(sizeof(ztbidi_circulation_schedule_record_tag) == 8, "C record layout");
static_assert(offsetof(ztbidi_circulation_schedule_record_tag, type_) == 4, "C record layout");
static_assert(sizeof(ztbidi_circulation_schedule_tag) == 68, "C record layout");
static_assert(offsetof(ztbidi_circulation_schedule_tag, schedules) == 4, "C record layout");

namespace {

// Hours and minutes both set to this value mark an entry with no time.
constexpr uint8_t kNoTime = 255;
constexpr size_t kEntries = 8;

bool ValidType(int32_t type) { return type == ztbidi_circulation_normal || type == ztbidi_circulation_long; }

}  // namespace

std::vector<uint8_t> CreateUpdateRequest(const ztbidi_circulation_schedule_tag* schedule) {
  assert(schedule != nullptr);
  if (schedule == nullptr) std::abort();
  // More than eight entries would run past the record's fixed array, so a larger count is an
  // argument error.
  Error::VerifyArgument(schedule->count <= kEntries);
  for (size_t i = 0; i < schedule->count; ++i) {
    const auto& e = schedule->schedules[i];
    Error::VerifyArgument(ValidType(e.type_) && e.hours < 24 && e.minutes < 60);
  }
  // An empty schedule is sent as count 1 with one normal entry whose hours and minutes are both
  // the no-time mark.
  if (schedule->count == 0) return {1, 0, 0, 0, ztbidi_circulation_normal, 0, kNoTime, kNoTime};
  // Count 2 gives 12 bytes: the head, then entries at offsets 4 and 8, each holding type, a zero
  // byte, hours and minutes.
  std::vector<uint8_t> p = ZeroPayload(4 + 4 * size_t(schedule->count));
  p[0] = schedule->count;
  for (size_t i = 0; i < schedule->count; ++i) {
    const auto& e = schedule->schedules[i];
    uint8_t* q = &p[4 + 4 * i];
    q[0] = static_cast<uint8_t>(e.type_);
    q[2] = e.hours;
    q[3] = e.minutes;
  }
  return p;
}

FetchCirculationSchedule::ResponseType FetchCirculationSchedule::ParseResponse(SequenceRef<uint8_t> reply) const {
  ResponseType r;
  r.code = ReadU32Or0(reply, 0);
  // A reply of 4 bytes or fewer reads as count 0, which then needs only 8 bytes.
  const size_t count = reply.size() > 4 ? reply[4] : 0;
  Error::VerifyResponse(count <= kEntries && reply.size() >= 8 + 4 * count);
  // The entries before the first one without a time are the schedule.
  size_t read = 0;
  for (; read < count; ++read) {
    const uint8_t* q = reply.data() + 8 + 4 * read;
    // Stops at the first entry with no time, so later entries are dropped even if they are within
    // count.
    if (q[2] == kNoTime && q[3] == kNoTime) break;
    if (!ValidType(q[0])) throw Error::InvalidArgument();
    Error::VerifyResponse(q[2] < 24 && q[3] < 60);
    auto& e = r.payload.schedules[read];
    e.type_ = q[0];
    e.hours = q[2];
    e.minutes = q[3];
  }
  r.payload.count = static_cast<uint8_t>(read);
  return r;
}

void to_json(nlohmann::json& j, const FetchCirculationSchedulePayload& schedule) {
  j = nlohmann::json::object();
  // Clamped to eight because the record's count field could hold a larger value than the array
  // fits.
  const size_t count = schedule.count < kEntries ? schedule.count : kEntries;
  for (size_t i = 0; i < count; ++i) {
    const auto& e = schedule.schedules[i];
    const char* kind = e.type_ == ztbidi_circulation_normal ? "normal"
                       : e.type_ == ztbidi_circulation_long ? "long"
                                                            : "";
    // Hours 7 and minutes 5 give the key "07:05". A repeated time overwrites the earlier key, and
    // an unknown type maps to an empty string.
    j[string_printf("%02d:%02d", e.hours, e.minutes)] = kind;
  }
}

}  // namespace ZtBidi::commands
