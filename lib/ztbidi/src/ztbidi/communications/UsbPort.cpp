/*
 * Holds an open USB printer through an Impl. The Impl opens the device when the port is built,
 * starts one deadline for the whole exchange, and closes the device when the port is destroyed.
 * Write and the device-id query go straight to the communicator. Read polls the pipe in 500 ms
 * slots: it returns at once on any result other than a time-out, or on a time-out that still
 * delivered bytes. Otherwise it sleeps out the rest of the slot and tries again, throwing after
 * ten slots or once the deadline has passed.
 */
#include "UsbPort.h"

#include <limits>

#include "Error.h"
#include "USBCommunicator.h"

namespace ZtBidi::communications::mac {

namespace {
constexpr int kReadAttempts = 10;
constexpr uint64_t kReadAttemptMs = 500;
}  // namespace

class UsbPort::Impl {
 public:
  explicit Impl(std::shared_ptr<usb::USBCommunicator> c) : communicator(std::move(c)) {
    // Only exclusive access by another program throws; any other result of the open leaves the
    // port built.
    if (communicator->openUSBDevice() == usb::kIOReturnExclusiveAccess) throw UsbPortBusyException();
    // This deadline is shared by every later Read on this port.
    deadlineMs = communicator->clock().NowMs() + kUsbExchangeMs;
  }
  ~Impl() { communicator->closeUSBDevice(); }

  std::shared_ptr<usb::USBCommunicator> communicator;
  uint64_t deadlineMs = 0;
};

// Null vendor, model or serial strings are passed on as empty strings.
UsbPort::UsbPort(const char* vendor, const char* model, const char* serial, usb::UsbHost host)
    : impl_(std::make_unique<Impl>(std::make_shared<usb::USBCommunicator>(host, std::string(vendor ? vendor : ""),
                                                                          std::string(model ? model : ""),
                                                                          std::string(serial ? serial : "")))) {}

UsbPort::UsbPort(usb::UsbHost host) : impl_(std::make_unique<Impl>(std::make_shared<usb::USBCommunicator>(host))) {}

UsbPort::~UsbPort() = default;

std::string UsbPort::GetIEEE1284DeviceID() const {
  auto id = impl_->communicator->getIEEE1284DeviceIDString();
  // A device with no id, or no device at all, is reported as UnsupportedPrinter.
  if (!id) throw Error::UnsupportedPrinter();
  return *id;
}

bool UsbPort::Write(const uint8_t* data, size_t size) {
  return impl_->communicator->writeOpenedDevice(data, size) == usb::kIOReturnSuccess;
}

size_t UsbPort::Read(uint8_t* buffer, size_t size, bool& ok) {
  zt::platform::MonotonicClock& clock = impl_->communicator->clock();
  // The size is clamped to the 32-bit count the pipe read takes: a request of 5000000000 bytes
  // asks for 4294967295.
  uint32_t room = size > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max() : uint32_t(size);
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    if (clock.NowMs() >= impl_->deadlineMs) break;
    uint64_t deadline = clock.NowMs() + kReadAttemptMs;
    // got goes in as the room available and comes back as the number of bytes received.
    uint32_t got = room;
    usb::IOReturn result = impl_->communicator->readPipeToBuffer(buffer, &got);
    if (result != usb::kIOUSBTransactionTimeout) {
      ok = result == usb::kIOReturnSuccess;
      return got;
    }
    // Bytes that came before the limit ran out are the reply's: keep them.
    if (got > 0) {
      ok = true;
      return got;
    }
    uint64_t now = clock.NowMs();
    // A read that timed out after 200 ms sleeps the remaining 300 ms, so each attempt takes a full
    // slot.
    if (now < deadline) clock.SleepMs(deadline - now);
  }
  // Reached after ten empty slots, or once the port's exchange deadline has passed.
  throw TimeoutException("Timeout: no data to read.");
}

size_t UsbPort::MaxPacketSize() const { return impl_->communicator->maxPacketSize(); }

}  // namespace ZtBidi::communications::mac
