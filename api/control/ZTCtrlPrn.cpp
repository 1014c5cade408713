// ZTControlPrinter: device operations through the communication C interface,
// configuration commands on the network control port.
#include <cstdio>
#include <memory>

#include "Control.h"
#include "NetworkPrinter.h"
#include "ZTControl.h"
#include "ZTQPrinter.h"
#include "ZtbidiPrinter.h"

namespace ztctrl {
namespace {

// The device operation codes that ZTOperatePrinter accepts; any other code returns -2900 before a
// printer is opened.
enum {
    kOpStartPrint = 10,
    kOpPlatenHeight = 101,
    kOpPlatenUnit = 102,
    kOpPushButton = 103,
};

} // namespace

int ZTOperatePrinter(const char *printer, int operation, int value)
{
    if (operation != kOpStartPrint && operation != kOpPlatenHeight && operation != kOpPlatenUnit &&
        operation != kOpPushButton)
        return -2900;
    CZtbidiPrinter p;
    if (p.Open(printer) != 0)
        return -2901;
    // Only the start-print call yields a value; the other calls report through p.error alone.
    unsigned started = 0;
    switch (operation) {
    case kOpStartPrint: {
        static const uint8_t kStart[4] = {'Z', 'T', 'Q', 'F'};
        started = ztbidi_start_print(p.handle, kStart, sizeof kStart, &p.error);
        break;
    }
    case kOpPlatenHeight:
        ztbidi_adjust_platen_height(p.handle, ztbidi_platen_height_t(value), ztbidi_platen_height_timing_1, &p.error);
        break;
    case kOpPlatenUnit:
        ztbidi_drive_platen_unit(p.handle, ztbidi_platen_unit_operation_t(value), &p.error);
        break;
    default:
        ztbidi_emulate_pressing_push_button(p.handle, ztbidi_push_button_t(value), &p.error);
        break;
    }
    // The printer is closed before the error is examined, so it is released on every path after
    // the call; error code 1 maps to -2904 and any other nonzero code to -2902.
    p.Close();
    if (p.error.code == 1)
        return -2904;
    if (p.error.code != 0)
        return -2902;
    // The start result reaches the caller only as eight hex digits on standard output, and only
    // after success.
    if (operation == kOpStartPrint) {
        std::printf("%08X", started);
        std::fflush(stdout);
    }
    return 0;
}

int ZTConfigurePrinter(const char *printer, int index)
{
    // The unsigned cast also rejects negatives: -1 becomes 0xFFFFFFFF, which exceeds 7.
    if (unsigned(index) > 7)
        return -2400;
    char address[ZTQ_ADDRESS_SIZE] = {};
    if (printer == nullptr || !ZTQ_GetPrinterAddress(address, printer))
        return -2401;
    CNetworkPrinter net;
    // The queue's address may carry a port; HostPart strips it and the control port 48001 is used
    // instead.
    if (net.Open(HostPart(address).c_str(), kControlPort) < 0)
        return -2401;
    uint8_t request[12];
    RequestOf(size_t(index), request);
    if (net.Send(request, sizeof request) < 0)
        return -2402;
    const CmdRow &expected = RecvCmdTbl[index];
    // A zeroed buffer of the row's count, 12 bytes for rows 0 to 7: the 8-byte header and a
    // four-byte status word that ReadVerify requires to end in 0.
    std::unique_ptr<uint8_t[]> reply(new uint8_t[expected.count]());
    if (net.ReadVerify(expected.header, sizeof expected.header, reply.get(), expected.count) < 0)
        return -2403;
    return 0;
}

} // namespace ztctrl

ZT_EXPORT int32_t ZTControlPrinter(const char *printer, int32_t operation, int32_t value, uint32_t selector)
{
    try {
        // Only this exact selector runs a device operation; every other selector, 0 included,
        // sends configuration command `operation`.
        if (selector == ZT_CONTROL_OPERATE)
            return ztctrl::ZTOperatePrinter(printer, operation, value);
        return ztctrl::ZTConfigurePrinter(printer, operation);
    } catch (...) {
        return selector == ZT_CONTROL_OPERATE ? -2902 : -2403; // only an allocation can throw here
    }
}
