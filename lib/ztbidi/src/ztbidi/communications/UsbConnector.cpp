#include "UsbConnector.h"

#include <stdexcept>

#include "Error.h"

namespace ZtBidi::communications::mac {

UsbStream::UsbStream(const std::string& vendor, const std::string& model, const std::string& serial, usb::UsbHost host)
    : port_(vendor.c_str(), model.c_str(), serial.c_str(), std::move(host)) {}

bool UsbStream::SendData(const uint8_t* data, size_t size) { return port_.Write(data, size); }

size_t UsbStream::RecieveData(std::vector<uint8_t>& buffer, bool& ok) {
  return port_.Read(buffer.data(), buffer.size(), ok);
}

UsbConnector::UsbConnector(std::string vendor, std::string model, std::string serial, std::string deviceName,
                           usb::UsbHost host)
    : Connector(std::move(deviceName)),
      vendor_(std::move(vendor)),
      model_(std::move(model)),
      serial_(std::move(serial)),
      host_(std::move(host)) {}

// The printer is opened for this query only. Callers outside the job client
// ask for the id too, so a busy printer is reported here as the library's error.
std::string UsbConnector::GetIEEE1284DeviceID() {
  try {
    UsbPort port(vendor_.c_str(), model_.c_str(), serial_.c_str(), host_);
    return port.GetIEEE1284DeviceID();
  } catch (const UsbPortBusyException&) {
    throw Error::UsbPortBusy();
  }
}

std::unique_ptr<Stream> UsbConnector::OpenUsb() {
  auto stream = std::make_unique<UsbStream>(vendor_, model_, serial_, host_);
  maxPacketSize_ = stream->MaxPacketSize();
  return stream;
}

std::unique_ptr<Stream> UsbConnector::OpenNetwork(uint16_t) {
  throw std::logic_error("attempted to open the network for USB printer");
}

}  // namespace ZtBidi::communications::mac
