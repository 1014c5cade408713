// Status replies of every model: each fetch's reply rule, its record decoded
// (complete or not) and its JSON text, and the ink cartridge block.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <nlohmann/json.hpp>

#include "Error.h"
#include "commands/InkCartridgeStatus.h"
#include "commands/StatusFetch.h"

using namespace ZtBidi;
using namespace ZtBidi::commands;

namespace {

// The text a host gets must read back as JSON, whatever bytes the record's
// texts held.
void Text(const nlohmann::json &j)
{
    if (!nlohmann::json::accept(StatusJsonText(j)))
        abort();
}

template <typename Fetch>
void Status(SequenceRef<uint8_t> reply)
{
    try {
        Text(StatusJson<Fetch>(Fetch().ParseResponse(reply)));
    } catch (const Error &) {
    }
    // A short record still decodes, every missing field left at zero.
    bool ok = false;
    nlohmann::json j = Fetch::Record::From(reply, ok);
    Text(j);
}

using Parser = void (*)(SequenceRef<uint8_t>);

void EnhanceEx(SequenceRef<uint8_t> reply)
{
    // The enhanced extended record has no fetch of its own.
    bool ok = false;
    nlohmann::json j = RealtimeStatusZtq8HvEnhanceEx::From(reply, ok);
    Text(j);
}

void InkCartridges(SequenceRef<uint8_t> reply)
{
    nlohmann::json j = ParseInkCartridgeStatusResponse(reply);
    Text(j);
    Ztq2Job job;
    job.commands.push_back(Command{FetchInkCartridgeStatus::kResponseId, reply.to_vector()});
    try {
        j = FetchInkCartridgeStatus::ParseResponse(std::vector<Ztq2Job>{job}).cartridges;
        Text(j);
    } catch (const Error &) {
    }
}

// The first input byte picks the record (tools/ztfuzzseeds writes seeds in
// this order); the rest is the reply payload.
const Parser kParsers[] = {
    Status<FetchRealtimeStatus>,
    Status<FetchRealtimeStatusEx>,
    Status<FetchLiveStatus>,
    Status<FetchRealtimeStatusZtq8>,
    Status<FetchLiveStatusZtq8>,
    Status<FetchRealtimeStatusZtq510>,
    Status<FetchRealtimeStatusZtq510Ex>,
    Status<FetchLiveStatusZtq510>,
    Status<FetchRealtimeStatusZtq8Hv>,
    Status<FetchLiveStatusZtq8Hv>,
    Status<FetchRealtimeStatusZtq8HvEnhance>,
    Status<FetchLiveStatusZtq8HvEnhance>,
    EnhanceEx,
    InkCartridges,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    kParsers[data[0] % (sizeof kParsers / sizeof kParsers[0])](SequenceRef<uint8_t>(bytes));
    return 0;
}
