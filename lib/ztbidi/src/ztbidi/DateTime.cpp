/*
 * Converts between system time and the printer's signed seconds from its 2000 epoch, and formats
 * printer times as UTC text for JSON.
 */
#include "DateTime.h"

#include <ctime>
#include <nlohmann/json.hpp>

namespace ZtBidi {

namespace {
constexpr int64_t kPrinterEpochSeconds = 946684800;  // 2000-01-01T00:00:00Z
}

SystemTimePoint printer_base_time() {
  return SystemTimePoint(std::chrono::microseconds(kPrinterEpochSeconds * 1000000LL));
}

int32_t convert_to_printer_clock_from_system_clock(SystemTimePoint t) {
  // Integer division truncates toward zero, as the printer expects.
  int64_t us = (t - printer_base_time()).count();
  // Example: a point 1.5 s before the epoch is -1500000 µs, which gives -1.
  return static_cast<int32_t>(us / 1000000);
}

SystemTimePoint convert_to_system_clock_from_printer_clock(int32_t seconds) {
  // Widening to int64 before the multiply avoids overflow, since seconds times 1000000 exceeds
  // int32 for nearly any value.
  return printer_base_time() + std::chrono::microseconds(int64_t(seconds) * 1000000);
}

DateTime DateTime::From(SystemTimePoint t) { return DateTime{convert_to_printer_clock_from_system_clock(t)}; }

DateTime DateTime::From(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // timegm reads the fields as UTC, so the local time zone has no effect.
  time_t t = timegm(&tm);
  return From(SystemTimePoint(std::chrono::microseconds(int64_t(t) * 1000000)));
}

void to_json(nlohmann::json& j, const DateTime& d) {
  // The epoch offset is added back to get Unix seconds for gmtime_r.
  time_t t = static_cast<time_t>(kPrinterEpochSeconds + d.seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  // 32 bytes hold the 20 characters plus the terminator for four-digit years.
  strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  j = text;
}

}  // namespace ZtBidi
