// A connector whose device answers are scripted, for tests that need no printer.
#pragma once

#include <functional>
#include <stdexcept>

#include "communications/Connector.h"

// Stands in for a connector. The model text is fetched from the callback on every call, so a test
// can change what the device reports between calls. Opening either stream throws std::logic_error,
// so code under test must only query.
class FakeConnector : public ZtBidi::communications::Connector {
 public:
  explicit FakeConnector(std::function<std::string()> model, std::string deviceName = "")
      : Connector(std::move(deviceName)), model_(std::move(model)) {}
  // Wraps the current model as an IEEE 1284 model key, e.g. a callback returning "X" yields
  // "MDL:X;".
  std::string GetIEEE1284DeviceID() override { return "MDL:" + model_() + ";"; }
  std::unique_ptr<ZtBidi::communications::Stream> OpenUsb() override { throw std::logic_error("fake"); }
  std::unique_ptr<ZtBidi::communications::Stream> OpenNetwork(uint16_t) override { throw std::logic_error("fake"); }
  bool IsConnected() override { return true; }
  int Interface() const override { return 1; }
  size_t MaxPacketSize() override { return 0; }
  std::string GetModelCodeFromDevice() override { return model_(); }

 private:
  std::function<std::string()> model_;
};
