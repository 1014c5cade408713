// Streams and connectors that replay bytes in pieces, and a printer on the
// simulator's address with a short read time-out, for the control-port tests.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Printer.h"
#include "communications/NetworkConnector.h"

namespace control_test {

using Bytes = std::vector<uint8_t>;

// Hands out `bytes` at most `piece` bytes per receive, then the end.
class PieceStream : public ZtBidi::communications::Stream {
 public:
  PieceStream(Bytes bytes, size_t piece, bool sendOk = true)
      : bytes_(std::move(bytes)), piece_(piece), sendOk_(sendOk) {}
  bool SendData(const uint8_t* data, size_t size) override {
    sent.insert(sent.end(), data, data + size);
    return sendOk_;
  }
  size_t RecieveData(std::vector<uint8_t>& buffer, bool& ok) override {
    const size_t n = std::min({buffer.size(), piece_, bytes_.size() - at_});
    ok = n > 0;
    if (n) std::memcpy(buffer.data(), bytes_.data() + at_, n);
    at_ += n;
    return n;
  }
  Bytes sent;

 private:
  Bytes bytes_;
  size_t piece_;
  bool sendOk_;
  size_t at_ = 0;
};

// A connector of the given interface whose network streams replay `reply`;
// counts what it opens.
class ReplayConnector : public ZtBidi::communications::Connector {
 public:
  ReplayConnector(int kind, Bytes reply, bool sendOk = true, bool connected = true)
      : Connector(""), kind_(kind), reply_(std::move(reply)), sendOk_(sendOk), connected_(connected) {}
  std::string GetIEEE1284DeviceID() override { return "MDL:ZTQ510;"; }
  std::unique_ptr<ZtBidi::communications::Stream> OpenUsb() override {
    ++*opened;
    return std::make_unique<PieceStream>(reply_, 7, sendOk_);
  }
  std::unique_ptr<ZtBidi::communications::Stream> OpenNetwork(uint16_t port) override {
    ++*opened;
    *lastPort = port;
    return std::make_unique<PieceStream>(reply_, 7, sendOk_);
  }
  bool IsConnected() override { return connected_; }
  int Interface() const override { return kind_; }
  size_t MaxPacketSize() override { return 0; }
  std::string GetModelCodeFromDevice() override { return "ZTQ510"; }

  std::shared_ptr<int> opened = std::make_shared<int>(0);
  std::shared_ptr<int> lastPort = std::make_shared<int>(0);

 private:
  int kind_;
  Bytes reply_;
  bool sendOk_, connected_;
};

// A printer at `address` whose connections wait at most readMs for each
// read and live at most exchangeMs.
inline std::unique_ptr<ZtBidi::SystemPrinter> PrinterAt(const std::string& address, uint32_t readMs = 10000,
                                                        uint32_t exchangeMs = 120000) {
  return std::make_unique<ZtBidi::SystemPrinter>([address, readMs, exchangeMs] {
    ZtBidi::communications::mac::NetworkSettings s;
    s.port.readReadyMs = readMs;
    s.port.exchangeMs = exchangeMs;
    return std::make_unique<ZtBidi::communications::mac::NetworkConnector>(address, "", s);
  });
}

}  // namespace control_test
