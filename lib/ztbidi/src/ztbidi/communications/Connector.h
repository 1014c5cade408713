// How to reach one printer, over USB or the network; opens streams to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Stream.h"

namespace ZtBidi::communications {

// Values of Connector::Interface.
constexpr int kUsbInterface = 0;
constexpr int kNetworkInterface = 1;

class Connector {
 public:
  explicit Connector(std::string deviceName) : deviceName_(std::move(deviceName)) {}
  virtual ~Connector() = default;

  virtual std::string GetIEEE1284DeviceID() = 0;
  virtual std::unique_ptr<Stream> OpenUsb() = 0;
  virtual std::unique_ptr<Stream> OpenNetwork(uint16_t port) = 0;
  virtual bool IsConnected() = 0;
  virtual int Interface() const = 0;
  virtual size_t MaxPacketSize() = 0;
  // The printer's model text (not a ModelCode).
  virtual std::string GetModelCodeFromDevice() = 0;

  // The print-queue name; empty for a printer opened by network address.
  std::string GetDeviceName() const { return deviceName_; }

 private:
  std::string deviceName_;
};

}  // namespace ZtBidi::communications
