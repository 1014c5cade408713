/*
 * Gives the transport one VTUSBDeviceController plus the rules on top of it: opening is retried
 * while the device is busy, and each write gets a fixed time limit. Null write data is handled
 * here before the controller sees it. The other calls pass straight through, and the host's clock
 * both times the retry and is handed out by clock().
 */
#include "USBCommunicator.h"

namespace ZtBidi::usb {

namespace {
constexpr uint64_t kBusyRetryMs = 3000;
constexpr uint64_t kBusyPauseMs = 300;
constexpr double kWriteLimitSeconds = 3;
}  // namespace

USBCommunicator::USBCommunicator(UsbHost host)
    : host_(host), mVTUSBDeviceController(std::make_shared<VTUSBDeviceController>(host)) {}

USBCommunicator::USBCommunicator(UsbHost host, std::optional<std::string> vendorName,
                                 std::optional<std::string> modelName, std::optional<std::string> serialNumber)
    : host_(host),
      mVTUSBDeviceController(std::make_shared<VTUSBDeviceController>(host, std::move(vendorName), std::move(modelName),
                                                                     std::move(serialNumber))) {}

IOReturn USBCommunicator::openUSBDevice() {
  uint64_t start = host_.clock->NowMs();
  IOReturn result = mVTUSBDeviceController->openUSBDevice();
  // Only a busy device loops; success and every other error return at once. The elapsed time is
  // checked before each 300 ms pause, so retries stop once more than 3000 ms have passed.
  while (result == kIOReturnExclusiveAccess) {
    if (host_.clock->NowMs() - start > kBusyRetryMs) return kIOReturnExclusiveAccess;
    host_.clock->SleepMs(kBusyPauseMs);
    result = mVTUSBDeviceController->openUSBDevice();
  }
  return result;
}

void USBCommunicator::closeUSBDevice() { mVTUSBDeviceController->closeUSBDevice(); }

std::optional<std::string> USBCommunicator::getIEEE1284DeviceIDString() const {
  return mVTUSBDeviceController->IEEE1284DeviceID();
}

IOReturn USBCommunicator::writeOpenedDevice(const uint8_t* data, size_t size) {
  // Returns the plain value 1, not one of the IOReturn codes, when data is null but the size is
  // not 0.
  if (!data && size) return 1;
  // With null data and size 0, the controller gets the address of a static byte instead of null,
  // and none of it is read.
  static const uint8_t kNothing = 0;
  // kWriteLimitSeconds goes into both limit parameters.
  return mVTUSBDeviceController->writePipeWithBuffer(data ? data : &kNothing, size, kWriteLimitSeconds,
                                                     kWriteLimitSeconds);
}

IOReturn USBCommunicator::readPipeToBuffer(uint8_t* buffer, uint32_t* size) {
  return mVTUSBDeviceController->readPipeToBuffer(buffer, size);
}

uint32_t USBCommunicator::maxPacketSize() const { return mVTUSBDeviceController->maxPacketSize(); }

}  // namespace ZtBidi::usb
