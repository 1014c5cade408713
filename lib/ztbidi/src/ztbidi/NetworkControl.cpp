/*
 * Implements the NetworkControl fetches over the control requests. Status fetches run a request,
 * parse the returned bytes into that request's record type and emit JSON. The Raw variants return
 * the bytes without parsing. Ink versions, cartridge status and the trial command use the same
 * Execute path. The parts log instead opens its own client and feeds each reply chunk to a parser
 * through a callback.
 */
#include "NetworkControl.h"

#include <nlohmann/json.hpp>

#include "BidiExchange.h"
#include "Error.h"
#include "commands/PartsLogJob.h"
#include "commands/StatusFetch.h"
#include "control/Requests.h"

namespace ZtBidi {

namespace {

template <typename T>
std::string StatusJson(const Printer& printer) {
  std::vector<uint8_t> bytes = Execute(printer, T());
  bool ok = false;
  // A parse that reports failure throws IncorrectResponse, so no partial record is turned into
  // JSON.
  auto record = T::Record::From(SequenceRef<uint8_t>(bytes), ok);
  if (!ok) throw Error::IncorrectResponse();
  return commands::StatusJsonText(record);
}

}  // namespace

// Each use defines a JSON fetch and a Raw fetch from the same control request type.
#define ZT_CONTROL_STATUS(Name)                                                                    \
  std::string NetworkControl::Fetch##Name() const { return StatusJson<control::Name>(*printer_); } \
  std::vector<uint8_t> NetworkControl::Fetch##Name##Raw() const { return Execute(*printer_, control::Name()); }

ZT_CONTROL_STATUS(RealtimeStatus)
ZT_CONTROL_STATUS(RealtimeStatusEx)
ZT_CONTROL_STATUS(RealtimeStatusZtq8)
ZT_CONTROL_STATUS(RealtimeStatusZtq8Hv)
ZT_CONTROL_STATUS(RealtimeStatusZtq8HvEnhance)
ZT_CONTROL_STATUS(RealtimeStatusZtq8HvEnhanceEx)
ZT_CONTROL_STATUS(RealtimeStatusZtq510)
ZT_CONTROL_STATUS(RealtimeStatusZtq510Ex)
ZT_CONTROL_STATUS(LiveStatus)
ZT_CONTROL_STATUS(LiveStatusZtq8)
ZT_CONTROL_STATUS(LiveStatusZtq8Hv)
ZT_CONTROL_STATUS(LiveStatusZtq8HvEnhance)
ZT_CONTROL_STATUS(LiveStatusZtq510)

#undef ZT_CONTROL_STATUS

std::string NetworkControl::FetchInkVersions() const { return detail::JsonText(nlohmann::json(FetchInkVersionsRaw())); }

std::vector<uint8_t> NetworkControl::FetchInkVersionsRaw() const {
  return Execute(*printer_, control::InkVersions()).payload;
}

std::string NetworkControl::FetchInkCartridgeStatus() const {
  return detail::JsonText(Execute(*printer_, control::InkCartridgeStatus()).status);
}

std::string NetworkControl::FetchPartsLog(SystemTimePoint since, uint32_t size, const DataCallback& callback) const {
  // An empty callback is refused before any connector is created.
  Error::VerifyArgument(static_cast<bool>(callback));
  commands::FetchPartsLogResponseParser parser(control::PartsLog::kReply, callback);
  // Each call creates a fresh connector and client that live only for this exchange.
  NetworkControlClient client(printer_->CreateConnector());
  client.Request(
      control::PartsLog::CreateRequest(convert_to_printer_clock_from_system_clock(since), size),
      [&](uint32_t command, const uint8_t* data, size_t length) { parser.OnResponsePayload(command, data, length); });
  // The response is read only after Request has returned, once the whole exchange is complete.
  const commands::FetchPartsLogResponse& r = parser.GetResponse();
  detail::CheckResponseCode(r.code);
  return detail::JsonText(nlohmann::json(r.payload));
}

std::string NetworkControl::TryNewCommand(uint16_t command, const char* payloadFile) const {
  // The result of Execute is returned as it stands, with no code check at this layer.
  return Execute(*printer_, control::TryNewCommand(command, payloadFile));
}

}  // namespace ZtBidi
