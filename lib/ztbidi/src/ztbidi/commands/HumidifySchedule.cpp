/*
 * Converts between the C schedule record and the printer's layout of 8 bytes per entry. An update
 * is checked and packed after an 8-byte head that holds the count. A fetch unpacks up to seven
 * entries and stops at one whose weekday is 255. The parsed record can be written as JSON keyed by
 * weekday. The value 255 also marks an hour or minute as unset.
 */
#include "commands/HumidifySchedule.h"

#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "ByteUtils.h"
#include "Error.h"
#include "StringPrintf.h"

namespace ZtBidi::commands {

// These asserts pin the C record size: a 4-byte head followed by eight 8-byte entries, 4 + 8 × 8 =
// 68.
static_assert(sizeof(ztbidi_humidify_schedule_record_tag) == 8, "C record layout");
static_assert(sizeof(ztbidi_humidify_schedule_tag) == 68, "C record layout");
static_assert(offsetof(ztbidi_humidify_schedule_tag, schedules) == 4, "C record layout");

namespace {

constexpr uint8_t kNoTime = 255;
constexpr uint8_t kNoWeekday = 255;
constexpr size_t kEntries = 8;
constexpr size_t kReplyEntries = 7;
constexpr size_t kReplyMinimum = 64;

bool ValidHour(uint8_t h) { return h < 24 || h == kNoTime; }
bool ValidMinute(uint8_t m) { return m < 60 || m == kNoTime; }

std::string TimeText(uint8_t hours, uint8_t minutes) {
  if (hours == kNoTime || minutes == kNoTime) return std::string();
  return string_printf("%02d:%02d", hours, minutes);
}

}  // namespace

std::vector<uint8_t> CreateUpdateScheduleRequest(const ztbidi_humidify_schedule_tag* schedule) {
  assert(schedule != nullptr);
  // The abort keeps a null record from being read when assert is compiled out under NDEBUG.
  if (schedule == nullptr) std::abort();
  Error::VerifyArgument(schedule->count <= kEntries);
  for (size_t i = 0; i < schedule->count; ++i) {
    const auto& e = schedule->schedules[i];
    const auto weekday = static_cast<uint32_t>(e.weekday);
    Error::VerifyArgument(weekday < 7 || weekday == kNoWeekday);
    Error::VerifyArgument(ValidHour(e.start_hours) && ValidMinute(e.start_minutes));
    Error::VerifyArgument(ValidHour(e.stop_hours) && ValidMinute(e.stop_minutes));
  }
  // An empty schedule is sent as 16 bytes: count 1 in byte 0, then one entry with byte 0 set to 1
  // and weekday 255.
  if (schedule->count == 0) {
    std::vector<uint8_t> p = ZeroPayload(16);
    p[0] = 1;
    p[8] = 1;
    p[9] = kNoWeekday;
    return p;
  }
  // Example: three entries give 8 + 24 = 32 bytes, with entry i starting at byte 8 + 8i. Bytes 6
  // and 7 of each entry and bytes 1 to 7 of the head are left as ZeroPayload made them.
  std::vector<uint8_t> p = ZeroPayload(8 + 8 * size_t(schedule->count));
  p[0] = schedule->count;
  for (size_t i = 0; i < schedule->count; ++i) {
    const auto& e = schedule->schedules[i];
    uint8_t* q = &p[8 + 8 * i];
    q[0] = 1;
    q[1] = static_cast<uint8_t>(e.weekday);
    q[2] = e.start_hours;
    q[3] = e.start_minutes;
    q[4] = e.stop_hours;
    q[5] = e.stop_minutes;
  }
  return p;
}

FetchHumidifySchedule::ResponseType FetchHumidifySchedule::ParseResponse(SequenceRef<uint8_t> reply) const {
  Error::VerifyResponse(reply.size() >= kReplyMinimum);
  ResponseType r;
  r.code = GetU32(reply.data());
  // The entries before the first one without a weekday are the schedule.
  size_t count = 0;
  // Only seven entries are read, which is why 8 + 7 × 8 = 64 is the minimum length. A full list of
  // seven needs no terminating entry.
  for (; count < kReplyEntries; ++count) {
    const uint8_t* q = reply.data() + 8 + 8 * count;
    if (q[1] == kNoWeekday) break;
    // A weekday from 7 to 254 throws Error::InvalidArgument, not the response check applied to the
    // times on the next line.
    if (q[1] >= 7) throw Error::InvalidArgument();
    Error::VerifyResponse(ValidHour(q[2]) && ValidMinute(q[3]) && ValidHour(q[4]) && ValidMinute(q[5]));
    auto& e = r.payload.schedules[count];
    e.weekday = static_cast<ztbidi_humidify_weekday_tag>(q[1]);
    e.start_hours = q[2];
    e.start_minutes = q[3];
    e.stop_hours = q[4];
    e.stop_minutes = q[5];
  }
  r.payload.count = static_cast<uint8_t>(count);
  return r;
}

void to_json(nlohmann::json& j, const FetchHumidifySchedulePayload& schedule) {
  j = nlohmann::json::object();
  // The count is capped at 8 because the record holds eight entries; a parsed record never holds
  // more than 7.
  const size_t count = schedule.count < kEntries ? schedule.count : kEntries;
  for (size_t i = 0; i < count; ++i) {
    const auto& e = schedule.schedules[i];
    // Example: weekday 2 running from 08:30 to an unset stop time gives "2": "08:30,". Two entries
    // on the same weekday share one key, so the later entry is kept.
    j[string_printf("%d", static_cast<int>(e.weekday))] =
        TimeText(e.start_hours, e.start_minutes) + "," + TimeText(e.stop_hours, e.stop_minutes);
  }
}

}  // namespace ZtBidi::commands
