// Printer replies to the commands with jobs of their own: log packets in any
// order, the parts log in pieces, EEPROM blocks, polyester times, the
// combined status and the trial dump, all from the same bytes.
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "Error.h"
#include "Ztq2Parse.h"
#include "commands/EepromJob.h"
#include "commands/FirmwareJob.h"
#include "commands/LogJob.h"
#include "commands/PartsLogJob.h"
#include "commands/PolyesterJob.h"
#include "commands/StatusJob.h"
#include "commands/TrialCommandJob.h"

using namespace ZtBidi;
using namespace ZtBidi::commands;

namespace {

// Try runs one parser call and catches only Error, so a parser that throws on these bytes does not
// stop the later parsers; any other exception still escapes the fuzz entry.
template <typename F>
void Try(F f) {
    try {
        f();
    } catch (const Error &) {
    }
}

// Records of a one-byte length and that many bytes, as reply commands.
std::vector<Command> Records(const std::vector<uint8_t> &bytes, uint16_t id)
{
    std::vector<Command> out;
    for (size_t at = 0; at < bytes.size();) {
        // The length byte is taken before the bounds check and then clamped to what remains, so
        // bytes {5, 'a', 'b'} give one command with payload "ab", and a lone trailing length byte
        // gives an empty payload.
        size_t n = bytes[at++];
        if (n > bytes.size() - at) n = bytes.size() - at;
        out.push_back(Command{id, std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + at + n)});
        at += n;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    const SequenceRef<uint8_t> reply(bytes);

    Try([&] {
        size_t calls = 0;
        // The sink returns false on every third call (calls 3, 6, 9 and so on), so the log parser
        // also meets a false result from its sink.
        FetchLogResponseParser log([&](const uint8_t *, size_t) { return ++calls % 3 != 0; });
        for (const Command &c : Records(bytes, kLogPacketReplyId)) log.OnCommand(c);
    });
    Try([&] {
        FetchPartsLogResponseParser parts(kPartsLogReplyId, [](const uint8_t *, size_t) { return true; });
        // The records get id 0 because only their payloads are passed on; a null, zero-length
        // piece is fed after all of them, and then the response payload is built into JSON.
        for (const Command &c : Records(bytes, 0)) parts.OnResponsePayload(kPartsLogReplyId, c.payload.data(), c.payload.size());
        parts.OnResponsePayload(kPartsLogReplyId, nullptr, 0);
        nlohmann::json j = parts.GetResponse().payload;
    });
    Try([&] { ListEepromBlocks().ParseResponse(reply); });
    Try([&] { LoadEepromBlockData::ParseResponse(reply); });

    // One reply job carries the whole input six times, as commands under different ids, and that
    // same job is handed to every parser below.
    std::vector<Ztq2Job> jobs(1);
    jobs[0].commands = {Command{96, bytes}, Command{60, bytes}, Command{87, bytes},
                        Command{95, bytes}, Command{48, bytes}, Command{kEepromStoreReplyId, bytes}};
    const SequenceRef<Ztq2Job> replies(jobs.data(), jobs.size());
    Try([&] { nlohmann::json j = FetchPolyesterPrintingExpirationTime::ParseResponse(replies).payload; });
    Try([&] { nlohmann::json j = FetchStatus::ParseResponse(replies); });
    Try([&] { UpdatePolyesterPrintingExpirationTime::ParseResponse(replies); });
    Try([&] { ParseFirmwareResponse(replies); });
    Try([&] { StoreEepromBlockData::ParseResponse(replies); });

    // These two calls have no Try around them, so any exception they throw escapes the fuzz entry.
    const std::vector<Ztq2Job> parsed = ParseZtq2Job(bytes);
    TryNewCommand(1, false, true, nullptr).ParseResponse(SequenceRef<Ztq2Job>(parsed.data(), parsed.size()));
    return 0;
}
