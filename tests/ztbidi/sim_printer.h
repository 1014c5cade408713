// A simulated printer for one test, on its own loopback address so tests run
// in parallel on the printer's real ports. The address is made from the test
// process's id, so parallel runs (ctest -j, or two checkouts on one machine)
// never meet on a port; n tells apart the printers of one test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include <chrono>
#include <functional>

#include "Error.h"
#include "sim/Simulator.h"

inline std::string TestAddress(int n) {
  unsigned pid = static_cast<unsigned>(getpid());
  return "127." + std::to_string(20 + pid % 200) + "." + std::to_string(1 + pid / 200 % 250) + "." +
         std::to_string(n);
}

inline ztsim::Config SimConfig(const std::string& address) {
  ztsim::Config c;
  c.address = address;
  return c;
}

inline int ErrorCodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ZtBidi::Error& e) {
    return e.Code();
  }
  return 0;
}

template <typename F>
double SecondsOf(F f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
