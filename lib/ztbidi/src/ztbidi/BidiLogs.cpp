// The printer log and the parts log: read in pieces and handed to the
// caller's callback while the reply is still arriving.
#include <nlohmann/json.hpp>

#include "Bidi.h"
#include "BidiExchange.h"
#include "commands/LogJob.h"
#include "commands/PartsLogJob.h"

namespace ZtBidi {

namespace {
bool IsPartsLogReply(uint32_t id) { return id == commands::kPartsLogReplyId || id == commands::kCommonPartsLogReplyId; }
}  // namespace

void Bidi::FetchLog(const DataCallback& callback) const {
  Error::VerifyArgument(static_cast<bool>(callback));
  commands::FetchLogResponseParser parser(callback);
  {
    detail::Exchange exchange(*printer_, now_);
    const Ztq2RequestJob job = commands::FetchLog::CreateJob(exchange.JobId());
    exchange.Client().Request(job, CommandCallback([&parser](const Command& c) { parser.OnCommand(c); }));
  }
  // Packets missing before the last one: what came in order was delivered,
  // but the log is not whole.
  if (!parser.IsComplete()) throw Error::IncorrectResponse();
}

std::string Bidi::FetchPartsLogGeneric(uint32_t kind, SystemTimePoint since, uint32_t size,
                                       const DataCallback& callback) const {
  Error::VerifyArgument(static_cast<bool>(callback));
  commands::FetchPartsLogResponseParser parser(kind, callback);
  bool kindSeen = false;
  bool otherKindSeen = false;
  {
    detail::Exchange exchange(*printer_, now_);
    const Ztq2RequestJob job = commands::FetchPartsLog::CreateJob(exchange.JobId(), since, size);
    exchange.Client().Request(job, PayloadPieceCallback([&](uint32_t id, const uint8_t* data, size_t count) {
                                if (id == kind)
                                  kindSeen = true;
                                else if (IsPartsLogReply(id))
                                  otherKindSeen = true;
                                parser.OnResponsePayload(id, data, count);
                              }));
  }
  // A parts log of the other kind answers a request for this kind: the
  // printer did not send the log asked for, which is not an empty log.
  if (!kindSeen && otherKindSeen) throw Error::IncorrectResponse();
  const commands::FetchPartsLogResponse& response = parser.GetResponse();
  detail::CheckResponseCode(response.code);
  return detail::JsonText(nlohmann::json(response.payload));
}

std::string Bidi::FetchPartsLog(SystemTimePoint since, uint32_t size, const DataCallback& callback) const {
  return FetchPartsLogGeneric(commands::kPartsLogReplyId, since, size, callback);
}

std::string Bidi::FetchPartsLogCommon(SystemTimePoint since, uint32_t size, const DataCallback& callback) const {
  return FetchPartsLogGeneric(commands::kCommonPartsLogReplyId, since, size, callback);
}

}  // namespace ZtBidi
