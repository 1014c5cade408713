// Finds the printer among the attached USB devices (by model and serial),
// reads its IEEE 1284 device id, takes its printer interface and does the
// bulk transfers with the time limits the USB transport relies on.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "VTUSBController.h"

namespace ZtBidi::usb {

class VTUSBDeviceController : public VTUSBController {
 public:
  explicit VTUSBDeviceController(UsbHost host);
  // The vendor name is recorded, not matched; model and serial are criteria
  // (nullopt: any; an empty text matches only an empty value).
  VTUSBDeviceController(UsbHost host, std::optional<std::string> vendorName, std::optional<std::string> modelName,
                        std::optional<std::string> serialNumber);

  IOReturn openUSBDevice() override;
  void closeUSBDevice();

  // GET_DEVICE_ID of the printer class; nullopt when the request failed.
  std::optional<std::string> requestDeviceID(zt::platform::UsbDeviceHandle& device);
  std::optional<std::map<std::string, std::string>> requestDevice(zt::platform::UsbDeviceHandle& device);
  std::optional<std::string> requestDeviceName(zt::platform::UsbDeviceHandle& device);
  std::optional<std::string> requestVendorName(zt::platform::UsbDeviceHandle& device);
  std::optional<std::vector<std::string>> requestDeviceCMD(zt::platform::UsbDeviceHandle& device);

  const std::optional<std::string>& IEEE1284DeviceID() const { return mIEEE1284DeviceID; }
  void setIEEE1284DeviceID(std::optional<std::string> v) { mIEEE1284DeviceID = std::move(v); }
  const std::vector<std::string>& deviceCMD() const { return mDeviceCMD; }
  // Kept as the printers' software has it: the command list is never stored.
  void setDeviceCMD(const std::vector<std::string>&) {}

  // The bulk-in read with 250 ms limits; no interface: 0 bytes, result 0.
  IOReturn readPipeToBuffer(uint8_t* buffer, uint32_t* size) override;
  using VTUSBController::writePipeWithBuffer;
  // Repeats the bulk-out write, from where the last attempt stopped, until it
  // succeeds, the pipe is cancelled, or 3 s have passed (kIOReturnBadArgument).
  // The two limits are not used.
  IOReturn writePipeWithBuffer(const uint8_t* buffer, size_t size, double noDataTimeout, double completionTimeout);
  // Collects 512-byte reads until the printer stops sending; nullopt when
  // nothing came, the pipe was cancelled or a limit (seconds) passed.
  std::optional<std::vector<uint8_t>> readPipeToBuffer(double noDataTimeout, double completionTimeout);

  void cancelPipe() { mCancel = 1; }
  void clearCancelPipe() { mCancel = 0; }
  bool didCanceled() const { return mCancel != 0; }

 private:
  // 0: skipped or taken (see hasInterface); kIOReturnExclusiveAccess: busy.
  IOReturn dealWithDevice(const std::shared_ptr<zt::platform::UsbDevice>& device);
  IOReturn dealWithInterface(const std::shared_ptr<zt::platform::UsbDeviceHandle>& device,
                             const std::vector<zt::platform::UsbAltSettingInfo>& settings);
  bool settleAlternateSetting(uint8_t chosen);
  std::optional<std::string> readSerialNumber(zt::platform::UsbDeviceHandle& device, uint8_t index);

  std::optional<std::string> mIEEE1284DeviceID;
  std::vector<std::string> mDeviceCMD;
  int mCancel = 0;
  uint8_t chosenSetting_ = 0;  // the alternate setting whose pipes were taken
};

}  // namespace ZtBidi::usb
