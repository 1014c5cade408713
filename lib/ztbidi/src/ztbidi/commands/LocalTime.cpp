/*
 * Converts between host time and the printer clock, which counts seconds from 2000-01-01.
 * UpdateLocalTime sends the host's local wall-clock time as seconds since that date.
 * FetchLocalTime turns the returned count back into Unix UTC seconds and decodes an offset made of
 * sign, hours, minutes and seconds bytes. to_json prints the time in asctime form.
 */
#include "commands/LocalTime.h"

#include <nlohmann/json.hpp>

#include "ByteUtils.h"
#include "Error.h"

namespace ZtBidi::commands {

namespace {

// The time as local wall-clock time read as if no daylight saving applied,
// so that differences count wall-clock seconds.
int64_t WallClockSeconds(struct tm local) {
  // Forcing no daylight saving on both the target time and the base makes a summer time count the
  // same seconds the wall clock shows.
  local.tm_isdst = 0;
  const time_t t = mktime(&local);
  Error::VerifyArgument(t != time_t(-1));
  return static_cast<int64_t>(t);
}

}  // namespace

std::vector<uint8_t> UpdateLocalTime::CreateRequestPayload() const {
  struct tm local {};
  Error::VerifyArgument(localtime_r(&time_, &local) != nullptr);
  struct tm base {};
  // Year 100 is 2000 in struct tm, so the base is local midnight of 2000-01-01.
  base.tm_year = 100;
  base.tm_mon = 0;
  base.tm_mday = 1;
  // Example: local 2000-01-02 00:00:00 gives 86400.
  const int64_t seconds = WallClockSeconds(local) - WallClockSeconds(base);
  Error::VerifyArgument(seconds >= 0 && seconds <= int64_t(UINT32_MAX));
  std::vector<uint8_t> p = ZeroPayload(8);
  PutU32(&p[0], static_cast<uint32_t>(seconds));
  return p;
}

FetchLocalTime::ResponseType FetchLocalTime::ParseResponse(SequenceRef<uint8_t> reply) const {
  Error::VerifyResponse(reply.size() >= 8);
  ResponseType r;
  r.code = GetU32(reply.data());
  // Example: a printer count of 0 gives 946684800, which is 2000-01-01 00:00:00 UTC.
  r.payload.utc_time = int64_t(GetU32(reply.data() + 4)) + kPrinterEpochUnix;
  auto at = [&](size_t i) -> int32_t { return i < reply.size() ? reply[i] : 0; };
  // Example: bytes 8-11 of 1, 5, 30, 0 give -(5*3600 + 30*60) = -19800.
  const int32_t offset = at(9) * 3600 + at(10) * 60 + at(11);
  r.payload.utc_offset = at(8) != 0 ? -offset : offset;
  return r;
}

void to_json(nlohmann::json& j, const FetchLocalTimePayload& time) {
  const time_t t = static_cast<time_t>(time.utc_time);
  struct tm utc {};
  char text[64] = "";
  // If either conversion fails, the text is empty instead of partial.
  if (gmtime_r(&t, &utc) == nullptr || asctime_r(&utc, text) == nullptr) text[0] = '\0';
  j = nlohmann::json{{"utc_offset", time.utc_offset}, {"utc_time", std::string(text)}};
}

}  // namespace ZtBidi::commands
