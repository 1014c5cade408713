// A printer on USB, named by the vendor, model and serial of its queue's device URI.
#pragma once

#include <string>

#include "Connector.h"
#include "UsbHost.h"
#include "UsbPort.h"

namespace ZtBidi::communications::mac {

// One request's stream: the printer stays opened while the stream lives.
class UsbStream : public Stream {
 public:
  UsbStream(const std::string& vendor, const std::string& model, const std::string& serial, usb::UsbHost host);
  bool SendData(const uint8_t* data, size_t size) override;
  size_t RecieveData(std::vector<uint8_t>& buffer, bool& ok) override;
  size_t MaxPacketSize() const { return port_.MaxPacketSize(); }

 private:
  UsbPort port_;
};

class UsbConnector : public Connector {
 public:
  UsbConnector(std::string vendor, std::string model, std::string serial, std::string deviceName,
               usb::UsbHost host = usb::UsbHost::System());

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
  usb::UsbHost host_;
  size_t maxPacketSize_ = 0;
};

}  // namespace ZtBidi::communications::mac
