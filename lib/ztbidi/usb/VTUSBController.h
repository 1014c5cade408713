// One open USB interface with its pipes, and the matching criteria a device
// is looked for with. The printer's own walk is VTUSBDeviceController.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UsbHost.h"
#include "UsbResult.h"

namespace ZtBidi::usb {

// The interface taken: the opened device, the interface number and its
// endpoints, where pipe reference n is endpoint n - 1.
struct UsbInterface {
  std::shared_ptr<zt::platform::UsbDeviceHandle> device;
  uint8_t number = 0;
  std::vector<zt::platform::UsbEndpointInfo> pipes;
};

// Texts and numbers that, set before opening, a device must match; unset
// (nullopt) matches anything.
struct UsbCriteria {
  std::optional<uint32_t> vendorID, locationID;
  std::optional<std::string> deviceName, serialNumber;
};

class VTUSBController {
 public:
  explicit VTUSBController(UsbHost host);
  virtual ~VTUSBController();
  VTUSBController(const VTUSBController&) = delete;
  VTUSBController& operator=(const VTUSBController&) = delete;

  // 0 when a printer interface was taken, kIOReturnExclusiveAccess when the
  // matching device was busy, -1 otherwise.
  virtual IOReturn openUSBDevice() = 0;

  void dealWithPipes();
  IOReturn clearEndpointStall(uint8_t pipeRef);
  void clearEndpoints();
  void closePipes();

  // "MFG:A;MDL:B" style text into its entries (a later key wins).
  static std::map<std::string, std::string> dictionaryWithString(const std::string& text, const std::string& separator,
                                                                 const std::string& keyValueSeparator);

  // One bulk-out transfer of the buffer (10 s limit). *written counts the
  // bytes that went out, also when the transfer failed.
  IOReturn writePipeWithBuffer(const uint8_t* buffer, size_t size, size_t* written);
  // One bulk-in transfer; *size in: room, out: bytes read (also on a timeout).
  virtual IOReturn readPipeToBuffer(uint8_t* buffer, uint32_t* size);

  uint32_t maxPacketSize() const { return m_maxBulkPacketSize; }

  const std::optional<std::string>& deviceName() const { return mDeviceName; }
  void setDeviceName(std::optional<std::string> v);
  const std::optional<uint32_t>& locationID() const { return m_locationID; }
  void setLocationID(std::optional<uint32_t> v);
  const std::optional<uint32_t>& vendorID() const { return m_vendorID; }
  void setVendorID(std::optional<uint32_t> v);
  const std::optional<uint32_t>& productID() const { return m_productID; }
  void setProductID(std::optional<uint32_t> v) { m_productID = v; }
  const std::optional<std::string>& serialNumber() const { return m_serialNumber; }
  void setSerialNumber(std::optional<std::string> v);
  const std::optional<std::string>& vendorName() const { return mVendorName; }
  void setVendorName(std::optional<std::string> v) { mVendorName = std::move(v); }
  const std::shared_ptr<zt::platform::UsbDevice>& ioService() const { return mIOService; }
  void setIOService(std::shared_ptr<zt::platform::UsbDevice> v) { mIOService = std::move(v); }

  void setDeviceToValid() { mDeviceValid = true; }
  void setDeviceToInvalid() { mDeviceValid = false; }
  bool deviceIsValid() const { return mDeviceValid; }

  uint8_t bulkPipeIn() const { return m_bulkPipeIn; }
  uint8_t bulkPipeOut() const { return m_bulkPipeOut; }
  uint8_t intPipeIn() const { return m_intPipeIn; }
  uint32_t maxIntPacketSize() const { return m_maxIntPacketSize; }
  bool hasInterface() const { return m_inf != nullptr; }

 protected:
  // The endpoint of a pipe reference, or null.
  const zt::platform::UsbEndpointInfo* pipe(uint8_t pipeRef) const;
  void dropInterface();

  UsbHost host_;
  UsbCriteria criteria_;

  uint8_t m_bulkPipeOut = 0, m_bulkPipeIn = 0, m_intPipeIn = 0, m_numPipes = 0;
  uint32_t m_maxBulkPacketSize = 0, m_maxIntPacketSize = 0;
  bool mDeviceValid = false;
  std::optional<uint32_t> m_locationID, m_vendorID, m_productID;
  std::optional<std::string> mDeviceName, m_serialNumber, mVendorName;
  std::shared_ptr<zt::platform::UsbDevice> mIOService;
  std::unique_ptr<UsbInterface> m_inf;
};

}  // namespace ZtBidi::usb
