// What the USB device layer runs on: the device backend and the clock its
// retries and time limits are measured with. Tests put a fake device and a
// virtual clock here.
#pragma once

#include <memory>

#include "monotonic_clock.h"
#include "usb_backend.h"

namespace ZtBidi::usb {

struct UsbHost {
  std::shared_ptr<zt::platform::UsbBackend> backend;
  std::shared_ptr<zt::platform::MonotonicClock> clock;

  // libusb and the system's steady clock.
  static UsbHost System() { return {zt::platform::LibusbBackend(), zt::platform::SystemClock()}; }
};

}  // namespace ZtBidi::usb
