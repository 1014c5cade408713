// A printer on USB, named by the vendor, model and serial of its queue's device URI.
#pragma once

#include <string>

#include "Connector.h"

namespace ZtBidi::communications::mac {

class UsbConnector : public Connector {
 public:
  UsbConnector(std::string vendor, std::string model, std::string serial, std::string deviceName);

  std::string GetIEEE1284DeviceID() override;
  std::unique_ptr<Stream> OpenUsb() override;
  std::unique_ptr<Stream> OpenNetwork(uint16_t port) override;
  bool IsConnected() override { return true; }
  int Interface() const override { return kUsbInterface; }
  size_t MaxPacketSize() override { return maxPacketSize_; }
  // The model from the device URI, without talking to the device.
  std::string GetModelCodeFromDevice() override { return model_; }

  const std::string& Vendor() const { return vendor_; }
  const std::string& Model() const { return model_; }
  const std::string& Serial() const { return serial_; }

 private:
  std::string vendor_, model_, serial_;
  size_t maxPacketSize_ = 0;
};

}  // namespace ZtBidi::communications::mac
