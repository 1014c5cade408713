/*
 * Turns the backend's status numbers into the IOReturn codes that the upper layers steer on, using
 * a table of pairs.
 */
#include "UsbResult.h"

#include "usb_backend.h"

namespace ZtBidi::usb {

namespace {
struct Row {
  int status;
  IOReturn result;
};
constexpr Row kRows[] = {
    {zt::platform::kUsbOk, kIOReturnSuccess},
    {zt::platform::kUsbTimeout, kIOUSBTransactionTimeout},
    {zt::platform::kUsbBusy, kIOReturnExclusiveAccess},
    {zt::platform::kUsbPipe, kIOUSBPipeStalled},
    {zt::platform::kUsbInvalidParam, kIOReturnBadArgument},
    {zt::platform::kUsbNoDevice, kIOReturnNoDevice},
    {zt::platform::kUsbAccess, kIOReturnNotPrivileged},
    {zt::platform::kUsbNotFound, kIOReturnNotFound},
    {zt::platform::kUsbOverflow, kIOReturnOverrun},
    {zt::platform::kUsbIo, kIOReturnIOError},
    {zt::platform::kUsbInterrupted, kIOReturnAborted},
    {zt::platform::kUsbNoMem, kIOReturnNoMemory},
    {zt::platform::kUsbNotSupported, kIOReturnUnsupported},
};
}  // namespace

// Scans the rows in order and returns the first match; any status not listed, such as one added
// later to the backend, gives kIOReturnError.
IOReturn IOReturnFromUsbStatus(int status) {
  for (const Row& r : kRows)
    if (r.status == status) return r.result;
  return kIOReturnError;
}

}  // namespace ZtBidi::usb
