/*
 * Splits the ink versions reply into its code and its ink bytes, then renders those bytes as a
 * JSON object keyed by ink name.
 */
#include "commands/InkVersions.h"

#include <nlohmann/json.hpp>

#include "Error.h"

namespace ZtBidi::commands {

namespace {
// Indexed by ink id.
constexpr const char* kInkKeys[] = {
    "black_ink", "yellow_ink", "cyan_ink",          "magenta_ink",       "white_ink",
    "green_ink", "orange_ink", "cleaning_solution", "finishing_fluid_1", "finishing_fluid_2",
};
constexpr size_t kInkCount = sizeof kInkKeys / sizeof kInkKeys[0];
}  // namespace

InkVersionsResponse ParseInkVersionsResponse(SequenceRef<uint8_t> reply) {
  // 6 bytes are the 4 in front of the ink bytes plus at least one id/version pair.
  Error::VerifyResponse(reply.size() >= 6);
  InkVersionsResponse r;
  r.code = reply[0];
  r.payload.assign(reply.begin() + 4, reply.end());
  return r;
}

void to_json(nlohmann::json& j, SequenceRef<uint8_t> inkBytes) {
  j = nlohmann::json::object();
  // i + 1 < size stops before a trailing odd byte, which is ignored. Example: bytes 2, 5, 0, 3
  // give {"cyan_ink": 5, "black_ink": 3}. A repeated id keeps the later version.
  for (size_t i = 0; i + 1 < inkBytes.size(); i += 2) {
    const uint8_t id = inkBytes[i];
    Error::VerifyResponse(id < kInkCount);
    j[kInkKeys[id]] = inkBytes[i + 1];
  }
}

}  // namespace ZtBidi::commands
