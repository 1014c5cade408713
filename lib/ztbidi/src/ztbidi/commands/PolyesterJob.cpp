/*
 * Sets and reads the polyester printing expiration time. Each job runs inside a control job and
 * sends the maintenance mode request before its own. The update sends the expiration time and the
 * printer time as printer-clock seconds; the fetch decodes both times and the disabled flag from
 * reply 96. to_json prints both times as UTC text.
 */
#include "commands/PolyesterJob.h"

#include <ctime>
#include <string>

#include <nlohmann/json.hpp>

#include "ByteUtils.h"
#include "Error.h"
#include "commands/CommandJob.h"
#include "commands/CommandReply.h"
#include "commands/ControlJob.h"

namespace ZtBidi::commands {

namespace {

// Seconds on the printer clock, which counts in signed 32 bits; a time it
// cannot hold would be read back as another time.
uint32_t PrinterClockOf(SystemTimePoint t) {
  // The duration count since the printer base time, divided by 1000000 below, gives whole seconds.
  const int64_t us = (t - printer_base_time()).count();
  // A negative count, or whole seconds above INT32_MAX, is rejected, so the unsigned result always
  // fits a signed 32-bit field.
  Error::VerifyArgument(us >= 0 && us / 1000000 <= int64_t(INT32_MAX));
  return static_cast<uint32_t>(us / 1000000);
}

std::string UtcText(SystemTimePoint t) {
  // floor rounds toward the earlier second, including for times before 1970.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(t).time_since_epoch().count();
  const time_t tt = static_cast<time_t>(seconds);
  struct tm utc {};
  char text[64] = "";
  // "%FT%TZ" gives, for example, "2024-05-01T12:00:00Z"; any failure leaves the empty string.
  if (gmtime_r(&tt, &utc) == nullptr || strftime(text, sizeof text, "%FT%TZ", &utc) == 0) text[0] = '\0';
  return text;
}

}  // namespace

Ztq2RequestJob UpdatePolyesterPrintingExpirationTime::CreateJob(uint32_t jobId, SystemTimePoint expiration,
                                                                SystemTimePoint printerTime) {
  std::vector<uint8_t> payload(8, 0);
  // Both times are converted before the job is built, so a time out of range builds no job.
  PutU32(&payload[0], PrinterClockOf(expiration));
  PutU32(&payload[4], PrinterClockOf(printerTime));
  Ztq2RequestJob job;
  job.start = JobStartForControlJob(jobId);
  // The maintenance mode request comes first, ahead of the update, in the same job.
  job.commands.push_back(MaintenanceModeRequest());
  job.commands.push_back(RequestCommand{Command{kPolyesterUpdateRequestId, std::move(payload)}, 1});
  job.end = JobEndForControlJob(jobId);
  return job;
}

uint32_t UpdatePolyesterPrintingExpirationTime::ParseResponse(SequenceRef<Ztq2Job> replies) {
  // The payload of the first reply 95 goes through the shared update-reply check, with the
  // argument 16.
  return ParseUpdateResponse(FindResponsePayload(replies, kPolyesterUpdateReplyId), 16);
}

Ztq2RequestJob FetchPolyesterPrintingExpirationTime::CreateJob(uint32_t jobId) {
  Ztq2RequestJob job;
  job.start = JobStartForControlJob(jobId);
  job.commands.push_back(MaintenanceModeRequest());
  // 8 zero bytes, with one reply expected.
  job.commands.push_back(RequestCommand{Command{kPolyesterFetchRequestId, std::vector<uint8_t>(8, 0)}, 1});
  job.end = JobEndForControlJob(jobId);
  return job;
}

FetchPolyesterPrintingExpirationTimeResponse FetchPolyesterPrintingExpirationTime::ParseResponse(
    SequenceRef<Ztq2Job> replies) {
  SequenceRef<uint8_t> reply = FindResponsePayload(replies, kPolyesterFetchReplyId);
  Error::VerifyResponse(reply.size() >= 16);
  FetchPolyesterPrintingExpirationTimeResponse r;
  r.code = GetU32(reply.data());
  // Read as signed, so a value with the top bit set maps to a time before the printer base.
  r.payload.expiration_time = convert_to_system_clock_from_printer_clock(int32_t(GetU32(reply.data() + 4)));
  r.payload.printer_time = convert_to_system_clock_from_printer_clock(int32_t(GetU32(reply.data() + 8)));
  // Bytes 13-15 of the reply are not read.
  r.payload.polyester_disabled = reply[12] != 0;
  return r;
}

void to_json(nlohmann::json& j, const PolyesterPrintingExpirationTime& t) {
  j = nlohmann::json{{"expiration_time", UtcText(t.expiration_time)},
                     {"polyester_disabled", t.polyester_disabled},
                     {"printer_time", UtcText(t.printer_time)}};
}

}  // namespace ZtBidi::commands
