// A simulated printer for one test, on its own loopback address so tests run
// in parallel on the printer's real ports. This suite uses 127.0.9.N.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "Error.h"
#include "sim/Simulator.h"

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
