#include "UsbConnector.h"

#include <stdexcept>

#include "Error.h"

namespace ZtBidi::communications::mac {

namespace {
constexpr const char kNoUsb[] = "USB transport not available";
}

UsbConnector::UsbConnector(std::string vendor, std::string model, std::string serial, std::string deviceName)
    : Connector(std::move(deviceName)), vendor_(std::move(vendor)), model_(std::move(model)),
      serial_(std::move(serial)) {}

// The USB device layer is not part of this build yet: both device operations
// report an unsupported printer rather than pretending to talk to one.
std::string UsbConnector::GetIEEE1284DeviceID() { throw Error::UnsupportedPrinter(kNoUsb); }

std::unique_ptr<Stream> UsbConnector::OpenUsb() { throw Error::UnsupportedPrinter(kNoUsb); }

std::unique_ptr<Stream> UsbConnector::OpenNetwork(uint16_t) {
  throw std::logic_error("attempted to open the network for USB printer");
}

}  // namespace ZtBidi::communications::mac
