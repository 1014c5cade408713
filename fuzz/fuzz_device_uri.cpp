// Device URIs of print queues (as the print system lists them, network
// printers' names included): the parts, percent decoding, the host of a
// network location, query values and the connector each URI gives.
#include <cstdint>
#include <string>
#include <string_view>

#include "Error.h"
#include "communications/DeviceUri.h"

using namespace ZtBidi;
using namespace ZtBidi::communications;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view uri(reinterpret_cast<const char *>(data), size);
    DeviceUri u = DeviceUri::Parse(uri);
    HostOfLocation(u.location);
    QueryValue(u.query, "serial");
    PercentDecode(u.path);
    try {
        ConnectorFromDeviceUri(uri, "queue");
    } catch (const Error &) {
    }
    return 0;
}
