// Printer replies to the maintenance, settings and information commands,
// each parser fed the same bytes, with the JSON forms written.
#include <cstdint>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "Error.h"
#include "commands/Actions.h"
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

using namespace ZtBidi;
using namespace ZtBidi::commands;

namespace {

// Runs one parser call and catches only Error, so a reply that one parser rejects still reaches
// every later parser; any other exception leaves the fuzzer and is reported.
template <typename F>
void Try(F f) {
    try {
        f();
    } catch (const Error &) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    // The same reply is handed to every parser below, so each sees identical bytes.
    const SequenceRef<uint8_t> reply(bytes);
    // j only receives each payload so the JSON conversion runs; every assignment overwrites it and
    // it is never read.
    nlohmann::json j;
    Try([&] { j = FetchPrinterStatus().ParseResponse(reply).payload; });
    Try([&] { j = FetchFirmwareVersion().ParseResponse(reply).payload; });
    Try([&] { j = FetchFirmwareVersionForZtq8().ParseResponse(reply).payload; });
    Try([&] { j = FetchFirmwareVersionForZtq510().ParseResponse(reply).payload; });
    Try([&] { j = FetchIdentifiers().ParseResponse(reply).payload; });
    Try([&] {
        // The ink-versions payload is converted through to_json on a SequenceRef over the payload
        // rather than assigned directly.
        InkVersionsResponse r = FetchInkVersions().ParseResponse(reply);
        to_json(j, SequenceRef<uint8_t>(r.payload));
    });
    Try([&] { j = FetchHumidifySchedule().ParseResponse(reply).payload; });
    Try([&] { j = FetchCirculationSchedule().ParseResponse(reply).payload; });
    Try([&] { j = FetchLocalTime().ParseResponse(reply).payload; });
    // These calls only parse: their results are dropped and never converted to JSON.
    Try([&] { FetchHostName().ParseResponse(reply); });
    Try([&] { FetchHumidifyExtension().ParseResponse(reply); });
    Try([&] { FetchIpAddressConfiguration().ParseResponse(reply); });
    Try([&] { ExecuteMaintenanceMode().ParseResponse(reply); });
    // StartPrint with a null pointer and 0, and UpdateHostName with "x", build requests only so
    // that their response parsers can be reached.
    Try([&] { StartPrint(nullptr, 0).ParseResponse(reply); });
    Try([&] { UpdateHostName("x").ParseResponse(reply); });
    return 0;
}
