// The printer's clock: signed seconds since 2000-01-01T00:00:00Z.
#pragma once

#include <chrono>
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

namespace ZtBidi {

using SystemTimePoint = std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>;

SystemTimePoint printer_base_time();
int32_t convert_to_printer_clock_from_system_clock(SystemTimePoint t);
SystemTimePoint convert_to_system_clock_from_printer_clock(int32_t seconds);

struct DateTime {
  int32_t seconds = 0;

  static DateTime From(SystemTimePoint t);
  // UTC fields; out-of-range fields normalise as timegm does.
  static DateTime From(int year, int month, int day, int hour, int minute, int second);
};

inline bool operator==(const DateTime& a, const DateTime& b) { return a.seconds == b.seconds; }
inline bool operator!=(const DateTime& a, const DateTime& b) { return !(a == b); }

// "YYYY-MM-DDTHH:MM:SSZ" in UTC.
void to_json(nlohmann::json& j, const DateTime& t);

}  // namespace ZtBidi
