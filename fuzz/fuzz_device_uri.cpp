// How a printer is reached: device URIs of print queues (as the print system
// lists them, network printers' names included) with their parts, percent
// decoding, host, query values and connector; and the same bytes as an
// answer to the on-line test's echo request, with and without an IP header.
#include <cstdint>
#include <string>
#include <string_view>

#include "Error.h"
#include "PrinterQueue.h"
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
    ztq::IcmpV4IsReply(data, size, true, 0x0100007F, 0x0100007F);
    ztq::IcmpV4IsReply(data, size, false, 0x0100007F, 0x0100007F);
    return 0;
}
