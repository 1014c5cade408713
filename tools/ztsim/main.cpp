// ztsim: runs a simulated printer on a loopback address until stopped.
//   ztsim [--address 127.0.0.N] [--model CODE] [--device-id TEXT] [--seconds N]
//         [--state FILE] [--log FILE] [--save DIR]
// --state seeds the printer from a JSON file (StateFile.cpp has its keys);
// --log writes one JSON line per request command as it arrives, and one per
// print job of the raw print port once it has ended; --save keeps each print
// job's bytes as DIR/job-N.prn.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "StateFile.h"
#include "sim/Simulator.h"

namespace {
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }
}  // namespace

int main(int argc, char** argv) {
  ztsim::Config config;
  ztsim::ScriptedReplies replies;
  std::FILE* log = nullptr;
  size_t jobs = 0;
  size_t printJobs = 0;
  std::string saveDir;
  long seconds = 3600;
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 == argc) {
      std::fprintf(stderr, "option %s needs a value\n", argv[i]);
      return 2;
    }
    std::string error;
    if (!std::strcmp(argv[i], "--address")) config.address = argv[i + 1];
    else if (!std::strcmp(argv[i], "--state")) {
      if (!ztsim::ReadStateFile(argv[i + 1], config, replies, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
      }
    } else if (!std::strcmp(argv[i], "--log")) {
      if (!(log = std::fopen(argv[i + 1], "w"))) {
        std::perror(argv[i + 1]);
        return 2;
      }
    }
    else if (!std::strcmp(argv[i], "--model")) config.state.modelCode = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--device-id")) config.state.deviceId = argv[i + 1];
    else if (!std::strcmp(argv[i], "--seconds")) seconds = std::atol(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--save")) saveDir = argv[i + 1];
    else {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (config.address.rfind("127.", 0) != 0) {
    std::fprintf(stderr, "ztsim serves loopback addresses only\n");
    return 2;
  }
  if (log) {
    // Called under the simulator's lock, before the request is answered.
    config.onRequest = [log, &jobs](const ztsim::ReceivedJob& job) {
      std::fputs(ztsim::JobRequestLines(job, jobs++).c_str(), log);
      std::fflush(log);
    };
    config.onControlRequest = [log](const ztsim::ControlRequest& request) {
      std::fputs(ztsim::ControlRequestLine(request).c_str(), log);
      std::fflush(log);
    };
  }
  if (log || !saveDir.empty()) {
    // Called under the simulator's lock once a print job's connection ended.
    config.onRawJob = [log, saveDir, &printJobs](const ztsim::RawJob& job) {
      const size_t n = printJobs++;
      if (!saveDir.empty()) {
        std::ofstream out(saveDir + "/job-" + std::to_string(n) + ".prn", std::ios::binary);
        out.write(reinterpret_cast<const char*>(job.data.data()), std::streamsize(job.data.size()));
      }
      if (log) {
        const nlohmann::json line = {{"port", "raw"},           {"job", n},
                                     {"bytes", job.data.size()}, {"records", job.records},
                                     {"wellFormed", job.wellFormed}, {"problems", job.problems}};
        std::fprintf(log, "%s\n", line.dump().c_str());
        std::fflush(log);
      }
    };
  }
  ztsim::Simulator sim(config);
  for (auto& [id, list] : replies.job) sim.SetReply(id, list);
  for (auto& [id, reply] : replies.control) sim.SetControlReply(id, reply);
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
  if (log) std::fclose(log);
  return 0;
}
