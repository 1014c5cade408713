// The printer's USB device as the transport uses it: opening with the retry
// of a busy device, the device id, writes with their time limit, reads.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "VTUSBDeviceController.h"

namespace ZtBidi::usb {

class USBCommunicator {
 public:
  // No matching criteria: the first printer found.
  explicit USBCommunicator(UsbHost host);
  USBCommunicator(UsbHost host, std::optional<std::string> vendorName, std::optional<std::string> modelName,
                  std::optional<std::string> serialNumber);

  // Retries a busy device every 300 ms for 3 s; the last result (0: opened).
  IOReturn openUSBDevice();
  void closeUSBDevice();
  // The id read while the device was matched; nullopt when none was.
  std::optional<std::string> getIEEE1284DeviceIDString() const;
  // 1 for missing data, else the controller's write with its 3 s limit.
  IOReturn writeOpenedDevice(const uint8_t* data, size_t size);
  IOReturn readPipeToBuffer(uint8_t* buffer, uint32_t* size);
  uint32_t maxPacketSize() const;

  zt::platform::MonotonicClock& clock() const { return *host_.clock; }
  const std::shared_ptr<VTUSBDeviceController>& controller() const { return mVTUSBDeviceController; }

 private:
  UsbHost host_;
  std::shared_ptr<VTUSBDeviceController> mVTUSBDeviceController;
};

}  // namespace ZtBidi::usb
