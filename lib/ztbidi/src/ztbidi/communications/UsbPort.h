// The byte channel under a USB stream: one printer, found by the vendor, model
// and serial of its queue, opened for the port's lifetime.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "UsbHost.h"

namespace ZtBidi::communications::mac {

// Reads stop this long after the port was opened, whatever the printer
// sends, so a printer that drips its answer cannot hold the caller.
constexpr uint64_t kUsbExchangeMs = 120000;

class UsbPort {
 public:
  // Throws UsbPortBusyException when another program holds the printer for
  // more than 3 s. A printer that is not found leaves the port without a
  // device: writes fail, reads give no bytes.
  UsbPort(const char* vendor, const char* model, const char* serial, usb::UsbHost host = usb::UsbHost::System());
  // The first printer found, whatever it is.
  explicit UsbPort(usb::UsbHost host = usb::UsbHost::System());
  ~UsbPort();
  UsbPort(const UsbPort&) = delete;
  UsbPort& operator=(const UsbPort&) = delete;

  // Error 1002 when no device was matched or it gave no id.
  std::string GetIEEE1284DeviceID() const;
  // True once every byte was taken by the printer.
  bool Write(const uint8_t* data, size_t size);
  // Up to 10 tries of 500 ms; throws TimeoutException "Timeout: no data to
  // read." when nothing came or the port's kUsbExchangeMs have passed. ok is
  // false when the read failed.
  size_t Read(uint8_t* buffer, size_t size, bool& ok);
  size_t MaxPacketSize() const;

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace ZtBidi::communications::mac
