// Versions of the inks and fluids loaded: pairs of ink id and version.
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "commands/CommandReply.h"

namespace ZtBidi::commands {

struct InkVersionsResponse {
  uint32_t code = 0;             // byte 0 of the reply alone
  std::vector<uint8_t> payload;  // the ink bytes, from reply byte 4
};

// At least 6 bytes (error 1006).
InkVersionsResponse ParseInkVersionsResponse(SequenceRef<uint8_t> reply);

class FetchInkVersions : public FetchCommand<table::FetchInkVersions> {
 public:
  using ResponseType = InkVersionsResponse;
  ResponseType ParseResponse(SequenceRef<uint8_t> reply) const { return ParseInkVersionsResponse(reply); }
};

// {"<ink>": version} from the (id, version) pairs; an unknown id is error 1006.
void to_json(nlohmann::json& j, SequenceRef<uint8_t> inkBytes);

}  // namespace ZtBidi::commands
