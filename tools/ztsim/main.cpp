// ztsim: runs a simulated printer on a loopback address until stopped.
//   ztsim [--address 127.0.0.N] [--model CODE] [--device-id TEXT] [--seconds N]
//         [--state FILE] [--log FILE] [--save DIR]
//   ztsim --help
// --state seeds the printer from a JSON file (StateFile.cpp has its keys);
// --log adds to FILE one JSON line per request command as it arrives, and one
// per print job of the raw print port once it has ended (an earlier log is
// kept, the new lines follow it); --save keeps each print job's bytes as a new
// DIR/job-N.prn, in a folder that must exist and take new files. N goes on
// from the highest job-N.prn in DIR at start, and a saved job never replaces
// or writes through a name that exists, so the file each log line names keeps
// what the line describes across runs.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "StateFile.h"
#include "sim/Simulator.h"

namespace {
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

// A saved job's name takes a number not yet in the folder; a job gives up
// after this many names that exist, rather than search without end.
constexpr int kNameTries = 1000;

// The number in `name` when it is a job file's name as SaveJob makes it
// ("job-N.prn", N without leading zeros and below 10^18), else -1.
long long JobNumber(const char* name) {
  const size_t size = std::strlen(name);
  if (size < 9 || std::strncmp(name, "job-", 4) || std::strcmp(name + size - 4, ".prn")) return -1;
  const size_t digits = size - 8;
  if (digits > 18 || (digits > 1 && name[4] == '0')) return -1;
  long long n = 0;
  for (size_t i = 4; i < 4 + digits; ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

// The number after the highest job file in `dir` (0 when it has none) in
// `next`; else the errno of the folder that could not be read.
int FirstJobNumber(const std::string& dir, uint64_t& next) {
  DIR* d = opendir(dir.c_str());
  if (!d) return errno;
  next = 0;
  errno = 0;
  while (const dirent* entry = readdir(d)) {
    const long long n = JobNumber(entry->d_name);
    if (n >= 0 && uint64_t(n) >= next) next = uint64_t(n) + 1;
  }
  const int error = errno;
  closedir(d);
  return error;
}

// Writes the whole of `data` to a new file DIR/job-N.prn, N the first number
// from `next` on whose name does not exist (a link or a file another made
// counts as existing: it is never opened), and moves `next` past it. `name`
// is the name written or, on failure, the last one tried. On failure removes
// what it left and returns the errno.
int SaveJob(const std::string& dir, uint64_t& next, const std::vector<uint8_t>& data, std::string& name) {
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < kNameTries; ++tries) {
    name = "job-" + std::to_string(next) + ".prn";
    fd = open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) return errno;
    if (fd < 0) ++next;
  }
  if (fd < 0) return EEXIST;
  int error = 0;
  for (size_t done = 0; done < data.size() && !error;) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n > 0) done += size_t(n);
    else if (n == 0) error = EIO;
    else if (errno != EINTR) error = errno;
  }
  if (close(fd) != 0 && !error && errno != EINTR) error = errno;
  // The file is this job's own (it was made here), so removing it takes
  // nothing from anyone; its number is free again.
  if (error)
    unlink((dir + "/" + name).c_str());
  else
    ++next;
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

// The options, each with a value.
const char* const kOptions[] = {"--address", "--model", "--device-id", "--seconds", "--state", "--log", "--save"};

void Usage(std::FILE* to) {
  std::fputs(
      "usage: ztsim [--address 127.0.0.N] [--model CODE] [--device-id TEXT] [--seconds N]\n"
      "             [--state FILE] [--log FILE] [--save DIR]\n"
      "A simulated printer on one loopback address (job port 48000, network control\n"
      "port 48001, raw print port 9100, SNMP on UDP 161), served until SIGTERM or\n"
      "SIGINT or until the time is up.\n"
      "  --address ADDR    loopback address to serve (default 127.0.0.1)\n"
      "  --model CODE      model code, which sets the padding requests carry (default 8)\n"
      "  --device-id TEXT  IEEE 1284 device id that SNMP answers\n"
      "  --seconds N       stop after N seconds (default 3600)\n"
      "  --state FILE      seed the printer from a JSON object (keys in StateFile.cpp)\n"
      "  --log FILE        add one JSON line per request command and per print job\n"
      "  --save DIR        keep each print job as a new file DIR/job-N.prn\n"
      "  -h, --help        show this text\n",
      to);
}
}  // namespace

int main(int argc, char** argv) {
  ztsim::Config config;
  ztsim::ScriptedReplies replies;
  std::FILE* log = nullptr;
  size_t jobs = 0;
  size_t printJobs = 0;
  std::string saveDir;
  uint64_t nextSaved = 0;
  long seconds = 3600;
  for (int i = 1; i < argc; i += 2) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      Usage(stdout);
      return 0;
    }
    if (std::none_of(std::begin(kOptions), std::end(kOptions),
                     [&](const char* o) { return !std::strcmp(argv[i], o); })) {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      Usage(stderr);
      return 2;
    }
    if (i + 1 == argc) {
      std::fprintf(stderr, "option %s needs a value\n", argv[i]);
      Usage(stderr);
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
  }
  if (config.address.rfind("127.", 0) != 0) {
    std::fprintf(stderr, "ztsim serves loopback addresses only\n");
    return 2;
  }
  if (!saveDir.empty()) {
    int error = CheckSaveFolder(saveDir);
    if (!error) error = FirstJobNumber(saveDir, nextSaved);
    if (error) {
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
    config.onRawJob = [log, saveDir, &printJobs, &nextSaved](const ztsim::RawJob& job) {
      const size_t n = printJobs++;
      int saveError = 0;
      std::string name;
      if (!saveDir.empty() && (saveError = SaveJob(saveDir, nextSaved, job.data, name)))
        std::fprintf(stderr, "ztsim: print job %zu not saved as %s/%s: %s\n", n, saveDir.c_str(), name.c_str(),
                     std::strerror(saveError));
      if (log) {
        nlohmann::json line = {{"port", "raw"},           {"job", n},
                               {"bytes", job.data.size()}, {"records", job.records},
                               {"wellFormed", job.wellFormed}, {"problems", job.problems}};
        if (!saveDir.empty()) {
          line["saved"] = saveError == 0;
          if (saveError)
            line["saveError"] = std::strerror(saveError);
          else
            line["file"] = name;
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
