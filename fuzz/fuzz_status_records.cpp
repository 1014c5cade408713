// Printer status replies: every model's record decoders and the ink
// cartridge block fed the same bytes, with the JSON texts written.
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "Error.h"
#include "commands/InkCartridgeStatus.h"
#include "commands/StatusFetch.h"

using namespace ZtBidi;
using namespace ZtBidi::commands;

namespace {

template <typename Fetch>
void Decode(const SequenceRef<uint8_t>& reply) {
  bool ok = false;
  nlohmann::json j = Fetch::Record::From(reply, ok);
  StatusJsonText(j);
  try {
    StatusJsonText(StatusJson<Fetch>(Fetch().ParseResponse(reply)));
  } catch (const Error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  const SequenceRef<uint8_t> reply(bytes);
  Decode<FetchRealtimeStatus>(reply);
  Decode<FetchRealtimeStatusEx>(reply);
  Decode<FetchLiveStatus>(reply);
  Decode<FetchRealtimeStatusZtq8>(reply);
  Decode<FetchLiveStatusZtq8>(reply);
  Decode<FetchRealtimeStatusZtq510>(reply);
  Decode<FetchRealtimeStatusZtq510Ex>(reply);
  Decode<FetchLiveStatusZtq510>(reply);
  Decode<FetchRealtimeStatusZtq8Hv>(reply);
  Decode<FetchLiveStatusZtq8Hv>(reply);
  Decode<FetchRealtimeStatusZtq8HvEnhance>(reply);
  Decode<FetchLiveStatusZtq8HvEnhance>(reply);
  bool ok = false;
  StatusJsonText(nlohmann::json(RealtimeStatusZtq8HvEnhanceEx::From(reply, ok)));
  StatusJsonText(nlohmann::json(ParseInkCartridgeStatusResponse(reply)));
  try {
    Ztq2Job job;
    job.commands.push_back(Command{93, bytes});
    StatusJsonText(nlohmann::json(FetchInkCartridgeStatus::ParseResponse(std::vector<Ztq2Job>{job}).cartridges));
  } catch (const Error&) {
  }
  return 0;
}
