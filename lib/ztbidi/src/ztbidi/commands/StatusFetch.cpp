/*
 * Keeps a realtime status reply whole, taking its first byte as the result code, and renders
 * status JSON as one line of text.
 */
#include "commands/StatusFetch.h"

namespace ZtBidi::commands {

StatusReply ParseRealtimeStatusResponse(SequenceRef<uint8_t> payload) {
  // Four bytes is the shortest reply accepted; a shorter one throws before byte 0 is read.
  if (payload.size() < 4) throw Error::IncorrectResponse();
  return StatusReply{payload[0], payload.to_vector()};
}

std::string StatusJsonText(const nlohmann::json& j) {
  // Indent -1 gives a single line, and ensure_ascii false leaves non-ASCII text as UTF-8.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace ZtBidi::commands
