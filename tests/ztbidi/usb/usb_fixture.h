// A scripted USB bus on a virtual clock, as the USB layer's host.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "Error.h"
#include "FakeUsb.h"
#include "UsbHost.h"

struct UsbBusFixture : ::testing::Test {
  ztusbfake::FakeBus bus;
  std::shared_ptr<ztusbfake::FakeBus> busPtr{&bus, [](ztusbfake::FakeBus*) {}};
  ZtBidi::usb::UsbHost Host() { return {busPtr, bus.Clock()}; }
  uint64_t Now() { return bus.Clock()->NowMs(); }
};

inline int ErrorCodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ZtBidi::Error& e) {
    return e.Code();
  }
  return 0;
}
