// Results of the USB device layer. The callers above it steer on the result
// codes of the macOS USB interface (busy, transaction timeout, stall), so the
// layer keeps those values and maps what the USB backend reports onto them.
#pragma once

#include <cstdint>

namespace ZtBidi::usb {

using IOReturn = int32_t;

constexpr IOReturn kIOReturnSuccess = 0;
constexpr IOReturn kIOReturnError = int32_t(0xE00002BC);
constexpr IOReturn kIOReturnNoMemory = int32_t(0xE00002BD);
constexpr IOReturn kIOReturnNoDevice = int32_t(0xE00002C0);
constexpr IOReturn kIOReturnNotPrivileged = int32_t(0xE00002C1);
constexpr IOReturn kIOReturnBadArgument = int32_t(0xE00002C2);
constexpr IOReturn kIOReturnExclusiveAccess = int32_t(0xE00002C5);  // another client holds it
constexpr IOReturn kIOReturnUnsupported = int32_t(0xE00002C7);
constexpr IOReturn kIOReturnIOError = int32_t(0xE00002CA);
constexpr IOReturn kIOReturnNotOpen = int32_t(0xE00002CD);
constexpr IOReturn kIOReturnUnderrun = int32_t(0xE00002E7);
constexpr IOReturn kIOReturnOverrun = int32_t(0xE00002E8);
constexpr IOReturn kIOReturnDeviceError = int32_t(0xE00002E9);  // not the descriptor asked for
constexpr IOReturn kIOReturnAborted = int32_t(0xE00002EB);
constexpr IOReturn kIOReturnNotFound = int32_t(0xE00002F0);
constexpr IOReturn kIOUSBPipeStalled = int32_t(0xE000404F);
constexpr IOReturn kIOUSBTransactionTimeout = int32_t(0xE0004051);

// The result code for a USB backend status (zt::platform::UsbStatus).
IOReturn IOReturnFromUsbStatus(int status);

}  // namespace ZtBidi::usb
