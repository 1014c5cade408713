// ztsim: runs a simulated printer on a loopback address until stopped.
//   ztsim [--address 127.0.0.N] [--model CODE] [--device-id TEXT] [--seconds N]
//         [--state FILE] [--log FILE] [--save DIR]
// --state seeds the printer from a JSON file (StateFile.cpp has its keys);
// --log adds to FILE one JSON line per request command as it arrives, and one
// per print job of the raw print port once it has ended (an earlier log is
// kept, the new lines follow it); --save keeps each print job's bytes as
// DIR/job-N.prn, in a folder that must exist and take new files.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "StateFile.h"
#include "sim/Simulator.h"

namespace {
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

// Writes the whole of `data` to `path`, replacing what was there; on failure
// removes what it left and returns the errno.
int SaveJob(const std::string& path, const std::vector<uint8_t>& data) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  int error = 0;
  for (size_t done = 0; done < data.size() && !error;) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n > 0) done += size_t(n);
    else if (n == 0) error = EIO;
    else if (errno != EINTR) error = errno;
  }
  if (close(fd) != 0 && !error && errno != EINTR) error = errno;
  if (error) unlink(path.c_str());
  return error;
}

// The folder takes new files: one is made there and removed again.
int CheckSaveFolder(const std::string& dir) {
  std::string probe = dir + "/.ztsim-XXXXXX";
  const int fd = mkostemp(probe.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  close(fd);
  unlink(probe.c_str());
  return 0;
}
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
      if (!(log = std::fopen(argv[i + 1], "a"))) {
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
  if (!saveDir.empty()) {
    if (const int error = CheckSaveFolder(saveDir)) {
      std::fprintf(stderr, "ztsim: cannot save print jobs in %s: %s\n", saveDir.c_str(), std::strerror(error));
      return 2;
    }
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
      int saveError = 0;
      if (!saveDir.empty()) {
        const std::string path = saveDir + "/job-" + std::to_string(n) + ".prn";
        if ((saveError = SaveJob(path, job.data)))
          std::fprintf(stderr, "ztsim: print job %zu not saved as %s: %s\n", n, path.c_str(), std::strerror(saveError));
      }
      if (log) {
        nlohmann::json line = {{"port", "raw"},           {"job", n},
                               {"bytes", job.data.size()}, {"records", job.records},
                               {"wellFormed", job.wellFormed}, {"problems", job.problems}};
        if (!saveDir.empty()) {
          line["saved"] = saveError == 0;
          if (saveError) line["saveError"] = std::strerror(saveError);
        }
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
