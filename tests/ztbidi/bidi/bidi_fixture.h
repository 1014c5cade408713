// The operation object against the printer simulator on loopback, with the
// steady clock under the test's control.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "../sim_printer.h"
#include "Bidi.h"
#include "Printer.h"

using Bytes = std::vector<uint8_t>;

// The clock the operations read for their job ids.
inline std::atomic<int64_t>& FakeSteadyNs() {
  static std::atomic<int64_t> ns{1'234'567'890'123};
  return ns;
}
inline std::chrono::nanoseconds FakeSteadyNow() { return std::chrono::nanoseconds(FakeSteadyNs().load()); }

// A printer opened by network address, served by its own simulator.
struct SimBidi {
  explicit SimBidi(int n, ztsim::PrinterState state = {}) : address(TestAddress(n)) {
    ztsim::Config c = SimConfig(address);
    c.state = std::move(state);
    sim = std::make_unique<ztsim::Simulator>(c);
    started = sim->Start();
    printer = ZtBidi::SystemPrinter::FromNetworkAddress(address);
  }
  ZtBidi::Bidi Ops() const { return ZtBidi::Bidi(*printer, FakeSteadyNow); }
  // The commands of the last request job: ids and payloads.
  ztsim::ReceivedJob Last() const {
    auto requests = sim->Requests();
    return requests.empty() ? ztsim::ReceivedJob{} : requests.back();
  }

  std::string address;
  std::unique_ptr<ztsim::Simulator> sim;
  std::unique_ptr<ZtBidi::SystemPrinter> printer;
  bool started = false;
};

inline Bytes Zeros(size_t n) { return Bytes(n, 0); }
inline Bytes PadTo(Bytes b, size_t n) {
  b.resize(n, 0);
  return b;
}
