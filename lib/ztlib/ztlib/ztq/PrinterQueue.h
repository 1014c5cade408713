// Queue helpers of the printer list: type, address, on-line tests.
#ifndef ZTQ_PRINTER_QUEUE_H
#define ZTQ_PRINTER_QUEUE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ZTQPrinter.h"
#include "print_server_queues.h"

namespace ztq {

// The first local queue whose display name equals `name` (byte-wise).
bool PrinterGetPMPrinter(const char *name, zt::platform::PrintQueue &out);

ZTQ_PRINTER_TYPE GetPrinterType(const zt::platform::PrintQueue &q);
// The model bit of a make-and-model name, 0 for any other name.
ZTQ_PRINTER_TYPE ModelBitOf(const std::string &makeModel);

// Net location of a device URI, without the brackets of an IPv6 literal that
// ends it; empty for "usb" URIs and URIs without a net location.
std::string AddressOfDeviceUri(const std::string &uri);
inline std::string PrinterGetAddress(const zt::platform::PrintQueue &q)
{
    return AddressOfDeviceUri(q.deviceUri);
}

// The host of a printer address, without the port that a device URI may
// name ("10.0.0.5:9100", "[fe80::1]:631"): an echo request has no port.
std::string HostOfAddress(const std::string &address);

bool PrinterIsOnlineLAN(const char *address);
bool PrinterIsOnlineUSB(const std::string &queueId);
bool PrinterIsOnline(const zt::platform::PrintQueue &q);

// True when an IPv4 message read from an ICMP socket is an echo reply of the
// target. `withIpHeader`: the message starts with the IP header (raw
// sockets); otherwise the source is the one the socket reported.
bool IcmpV4IsReply(const uint8_t *msg, size_t len, bool withIpHeader, uint32_t socketSource, uint32_t target);

// The listing over a given queue list; `online` answers the on-line test.
int EnumQueues(const std::vector<zt::platform::PrintQueue> &queues, ZTQ_PRINTER_TYPE mask, ZTQ_ENUM_PRINTER_PROC proc,
               void *context, const std::function<bool(const zt::platform::PrintQueue &)> &online);

} // namespace ztq

#endif
