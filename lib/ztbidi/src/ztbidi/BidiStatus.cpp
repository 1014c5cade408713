// Fetches of status records, identity, versions, clock, schedules and
// network settings: one command each.
#include <nlohmann/json.hpp>

#include "Bidi.h"
#include "BidiExchange.h"
#include "commands/CirculationSchedule.h"
#include "commands/FirmwareVersions.h"
#include "commands/HostName.h"
#include "commands/HumidifyExtension.h"
#include "commands/HumidifySchedule.h"
#include "commands/Identifiers.h"
#include "commands/InkVersions.h"
#include "commands/IpAddress.h"
#include "commands/LocalTime.h"
#include "commands/PrinterStatus.h"
#include "commands/StatusFetch.h"

namespace ZtBidi {

using detail::CheckResponseCode;
using detail::ExecuteCommand;
using detail::ExecuteCommandCodeFirst;
using detail::JsonText;

namespace {

// A status record decoded and as JSON; texts the printer wrote that are not
// UTF-8 are shown as U+FFFD rather than failing the whole status.
template <typename Fetch>
std::string StatusJsonOf(const Printer& printer, SteadyClockNow now) {
  const commands::StatusReply reply = ExecuteCommand(printer, now, Fetch());
  return commands::StatusJsonText(commands::StatusJson<Fetch>(reply));
}

// The whole reply payload, code byte included, once the code is 0.
template <typename Fetch>
std::vector<uint8_t> StatusRawOf(const Printer& printer, SteadyClockNow now) {
  commands::StatusReply reply = ExecuteCommand(printer, now, Fetch());
  CheckResponseCode(reply.resultCode);
  return std::move(reply.payload);
}

// A reply record {code, payload} whose payload has a JSON conversion.
template <typename Fetch, bool CodeFirst = false>
std::string RecordJsonOf(const Printer& printer, SteadyClockNow now) {
  const auto reply = CodeFirst ? ExecuteCommandCodeFirst(printer, now, Fetch()) : ExecuteCommand(printer, now, Fetch());
  CheckResponseCode(reply.code);
  return JsonText(nlohmann::json(reply.payload));
}

}  // namespace

// Operation, command class: the record's JSON and the raw payload.
#define ZTBIDI_STATUS_OPERATION(name)                                                      \
  std::string Bidi::name() const { return StatusJsonOf<commands::name>(*printer_, now_); } \
  std::vector<uint8_t> Bidi::name##Raw() const { return StatusRawOf<commands::name>(*printer_, now_); }

ZTBIDI_STATUS_OPERATION(FetchRealtimeStatus)
ZTBIDI_STATUS_OPERATION(FetchRealtimeStatusEx)
ZTBIDI_STATUS_OPERATION(FetchRealtimeStatusZtq8)
ZTBIDI_STATUS_OPERATION(FetchRealtimeStatusZtq8Hv)
ZTBIDI_STATUS_OPERATION(FetchRealtimeStatusZtq8HvEnhance)
ZTBIDI_STATUS_OPERATION(FetchRealtimeStatusZtq510)
ZTBIDI_STATUS_OPERATION(FetchRealtimeStatusZtq510Ex)
ZTBIDI_STATUS_OPERATION(FetchLiveStatus)
ZTBIDI_STATUS_OPERATION(FetchLiveStatusZtq8)
ZTBIDI_STATUS_OPERATION(FetchLiveStatusZtq8Hv)
ZTBIDI_STATUS_OPERATION(FetchLiveStatusZtq8HvEnhance)
ZTBIDI_STATUS_OPERATION(FetchLiveStatusZtq510)
#undef ZTBIDI_STATUS_OPERATION

#define ZTBIDI_RECORD_OPERATION(name) \
  std::string Bidi::name() const { return RecordJsonOf<commands::name>(*printer_, now_); }

ZTBIDI_RECORD_OPERATION(FetchPrinterStatus)
ZTBIDI_RECORD_OPERATION(FetchFirmwareVersion)
ZTBIDI_RECORD_OPERATION(FetchFirmwareVersionForZtq8)
ZTBIDI_RECORD_OPERATION(FetchFirmwareVersionForZtq510)
ZTBIDI_RECORD_OPERATION(FetchIdentifiers)
ZTBIDI_RECORD_OPERATION(FetchLocalTime)
#undef ZTBIDI_RECORD_OPERATION

// The schedule parsers judge the entries; the printer's refusal comes first.
std::string Bidi::FetchCirculationSchedule() const {
  return RecordJsonOf<commands::FetchCirculationSchedule, true>(*printer_, now_);
}

std::string Bidi::FetchHumidifySchedule() const {
  return RecordJsonOf<commands::FetchHumidifySchedule, true>(*printer_, now_);
}

std::string Bidi::FetchSerialNumber() const {
  const auto reply = ExecuteCommand(*printer_, now_, commands::FetchIdentifiers());
  CheckResponseCode(reply.code);
  return reply.payload.serial_number;
}

// The version bytes from reply offset 4, one number each.
std::string Bidi::FetchInkVersions() const {
  const std::vector<uint8_t> versions = FetchInkVersionsRaw();
  return JsonText(nlohmann::json(versions));
}

std::vector<uint8_t> Bidi::FetchInkVersionsRaw() const {
  commands::InkVersionsResponse reply = ExecuteCommand(*printer_, now_, commands::FetchInkVersions());
  CheckResponseCode(reply.code);
  return std::move(reply.payload);
}

ztbidi_humidify_extension_t Bidi::FetchHumidifyExtension() const {
  const auto reply = ExecuteCommandCodeFirst(*printer_, now_, commands::FetchHumidifyExtension());
  CheckResponseCode(reply.code);
  return reply.payload;
}

ztbidi_ip_address_configuration_t Bidi::FetchIpAddressConfiguration() const {
  const auto reply = ExecuteCommandCodeFirst(*printer_, now_, commands::FetchIpAddressConfiguration());
  CheckResponseCode(reply.code);
  return reply.payload;
}

std::string Bidi::FetchHostName() const {
  auto reply = ExecuteCommand(*printer_, now_, commands::FetchHostName());
  CheckResponseCode(reply.code);
  return std::move(reply.payload);
}

}  // namespace ZtBidi
