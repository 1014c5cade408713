// ztsim: runs a simulated printer on a loopback address until stopped.
//   ztsim [--address 127.0.0.N] [--model CODE] [--device-id TEXT] [--seconds N]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "sim/Simulator.h"

namespace {
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }
}  // namespace

int main(int argc, char** argv) {
  ztsim::Config config;
  long seconds = 3600;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--address")) config.address = argv[i + 1];
    else if (!std::strcmp(argv[i], "--model")) config.state.modelCode = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--device-id")) config.state.deviceId = argv[i + 1];
    else if (!std::strcmp(argv[i], "--seconds")) seconds = std::atol(argv[i + 1]);
    else {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (config.address.rfind("127.", 0) != 0) {
    std::fprintf(stderr, "ztsim serves loopback addresses only\n");
    return 2;
  }
  ztsim::Simulator sim(config);
  if (!sim.Start()) {
    std::fprintf(stderr, "%s\n", sim.Error().c_str());
    return 1;
  }
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGINT, OnSignal);
  std::printf("ztsim ready on %s\n", config.address.c_str());
  std::fflush(stdout);
  for (long i = 0; i < seconds * 10 && !gStop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  sim.Stop();
  return 0;
}
