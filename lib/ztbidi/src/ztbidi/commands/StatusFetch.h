// The status fetches over the print channel. Their replies are kept whole:
// the caller decodes them with the record's From and to_json, or hands the
// bytes on unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Error.h"
#include "SequenceRef.h"
#include "commands/CommandReply.h"
#include "commands/CommandTable.h"
#include "status/RealtimeStatus.h"
#include "status/RealtimeStatusZtq510.h"
#include "status/RealtimeStatusZtq8.h"
#include "status/RealtimeStatusZtq8Hv.h"

namespace ZtBidi::commands {

struct StatusReply {
  uint32_t resultCode = 0;       // payload byte 0 alone
  std::vector<uint8_t> payload;  // the whole reply payload, byte 0 on
};

// Fewer than 4 bytes: error 1006.
StatusReply ParseRealtimeStatusResponse(SequenceRef<uint8_t> payload);

template <const CommandTableRow& Row, typename R>
class StatusFetchCommand : public FetchCommand<Row> {
 public:
  using ResponseType = StatusReply;
  using Record = R;
  ResponseType ParseResponse(SequenceRef<uint8_t> payload) const { return ParseRealtimeStatusResponse(payload); }
};

using FetchRealtimeStatus = StatusFetchCommand<table::FetchRealtimeStatus, RealtimeStatus>;
using FetchRealtimeStatusEx = StatusFetchCommand<table::FetchRealtimeStatusEx, RealtimeStatusEx>;
using FetchLiveStatus = StatusFetchCommand<table::FetchLiveStatus, LiveStatus>;
using FetchRealtimeStatusZtq8 = StatusFetchCommand<table::FetchRealtimeStatusZtq8, RealtimeStatusZtq8>;
using FetchLiveStatusZtq8 = StatusFetchCommand<table::FetchLiveStatusZtq8, LiveStatusZtq8>;
using FetchRealtimeStatusZtq510 = StatusFetchCommand<table::FetchRealtimeStatusZtq510, RealtimeStatusZtq510>;
using FetchRealtimeStatusZtq510Ex = StatusFetchCommand<table::FetchRealtimeStatusZtq510Ex, RealtimeStatusZtq510Ex>;
using FetchLiveStatusZtq510 = StatusFetchCommand<table::FetchLiveStatusZtq510, LiveStatusZtq510>;
using FetchRealtimeStatusZtq8Hv = StatusFetchCommand<table::FetchRealtimeStatusZtq8Hv, RealtimeStatusZtq8Hv>;
using FetchLiveStatusZtq8Hv = StatusFetchCommand<table::FetchLiveStatusZtq8Hv, LiveStatusZtq8Hv>;
using FetchRealtimeStatusZtq8HvEnhance =
    StatusFetchCommand<table::FetchRealtimeStatusZtq8HvEnhance, RealtimeStatusZtq8HvEnhance>;
using FetchLiveStatusZtq8HvEnhance = StatusFetchCommand<table::FetchLiveStatusZtq8HvEnhance, LiveStatusZtq8HvEnhance>;

// A reply's record as JSON: a nonzero result code is the printer's error,
// an incomplete record error 1006.
template <typename Fetch>
nlohmann::json StatusJson(const StatusReply& reply) {
  if (reply.resultCode != 0) throw Error::FromResponseCode(reply.resultCode);
  bool ok = false;
  auto record = Fetch::Record::From(SequenceRef<uint8_t>(reply.payload), ok);
  if (!ok) throw Error::IncorrectResponse();
  return record;
}

// Compact text; bytes of a printer's texts that are not UTF-8 become U+FFFD
// instead of failing the whole status.
std::string StatusJsonText(const nlohmann::json& j);

}  // namespace ZtBidi::commands
