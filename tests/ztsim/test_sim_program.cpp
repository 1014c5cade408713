// The ztsim program's --save and --log: a folder it cannot write is refused
// before it says it is ready, a job it could not save is logged as such, an
// earlier log is kept, and a saved job never replaces or writes through a file
// in the folder, so the file a log line names holds that line's job.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "RawPort.h"
#include "TempFolder.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string Address() {
  const unsigned pid = static_cast<unsigned>(getpid());
  return "127." + std::to_string(20 + pid % 200) + "." + std::to_string(1 + pid / 200 % 250) + ".63";
}

int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? int(left) : 0;
}

// The program with its standard output and error on one pipe (or its error
// into the file `errors`), ended by its pid when the object goes.
class Program {
 public:
  explicit Program(std::vector<std::string> args, const std::string& errors = "") {
    args.insert(args.begin(), ZTSIM_PROGRAM);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    if (errors.empty())
      posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    else
      posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fds[0];
  }
  ~Program() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  bool started() const { return pid_ > 0; }
  const std::string& output() const { return text_; }

  // Reads its output until `what` shows; false when the output ended or `ms` passed first.
  bool AwaitOutput(const std::string& what, int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (text_.find(what) == std::string::npos) {
      if (ended_ || !ReadSome(MsLeft(deadline))) return false;
    }
    return true;
  }
  // Its exit status once it ended within `ms`, else -1. Its output closes as it ends.
  int AwaitExit(int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (!ended_)
      if (!ReadSome(MsLeft(deadline))) return -1;
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  int Stop(int ms) {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    return AwaitExit(ms);
  }

 private:
  // False when nothing came within `ms`.
  bool ReadSome(int ms) {
    pollfd p = {out_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return false;
    char buf[4096];
    const ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) ended_ = true;
    else text_.append(buf, size_t(n));
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  bool ended_ = false;
  std::string text_;
};

bool SendPrintJob(const std::string& address, const std::string& data) {
  return SendRawJob(address, data.data(), data.size());
}

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The log once it holds `count` lines, within `ms`.
std::vector<std::string> AwaitLines(const std::string& path, size_t count, int ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  std::vector<std::string> lines = Lines(path);
  while (lines.size() < count && MsLeft(deadline) > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    lines = Lines(path);
  }
  return lines;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Sends `data` as a print job and returns its log line, line `index` of the
// log; null when it did not come within 30 s.
nlohmann::json SendAndAwaitLine(const std::string& log, size_t index, const std::string& data) {
  if (!SendPrintJob(Address(), data)) return nullptr;
  const std::vector<std::string> lines = AwaitLines(log, index + 1, 30000);
  return lines.size() > index ? nlohmann::json::parse(lines[index], nullptr, false) : nullptr;
}

// The line tells of a saved job whose file in `jobs` holds `data`.
::testing::AssertionResult SavedAs(const nlohmann::json& line, const std::string& jobs, const std::string& data) {
  if (!line.is_object() || line.value("saved", false) != true || !line.contains("file") || !line["file"].is_string())
    return ::testing::AssertionFailure() << "not a saved job's line: " << line.dump();
  const std::string file = line["file"];
  if (ReadAll(jobs + "/" + file) != data)
    return ::testing::AssertionFailure() << file << " does not hold the job " << line.dump() << " tells of";
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(ZtSimProgram, RefusesASaveFolderItCannotWrite) {
  zttest::TempFolder dir("ztsim-save");
  ASSERT_FALSE(dir.path().empty());
  std::ofstream(dir / "a-file") << "x";
  const struct {
    const char* what;
    std::string folder;
  } cases[] = {
      {"a folder that does not exist", dir / "missing"},
      {"a file, not a folder", dir / "a-file"},
      {"below a file", dir / "a-file/jobs"},
  };
  for (const auto& c : cases) {
    Program sim({"--address", Address(), "--seconds", "2", "--save", c.folder});
    ASSERT_TRUE(sim.started());
    EXPECT_EQ(sim.AwaitExit(30000), 2) << c.what << ": " << sim.output();
    EXPECT_EQ(sim.output().find("ztsim ready"), std::string::npos) << c.what;
    EXPECT_NE(sim.output().find("cannot save print jobs in " + c.folder), std::string::npos) << c.what << ": "
                                                                                            << sim.output();
  }
  // Nothing was made where it was refused, and the folder it checks is left as it was.
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
  EXPECT_EQ(ReadAll(dir / "a-file"), "x");
}

TEST(ZtSimProgram, SavesEachJobAndLogsASaveThatFailed) {
  zttest::TempFolder dir("ztsim-save");
  ASSERT_FALSE(dir.path().empty());
  const std::string jobs = dir / "jobs", log = dir / "log.jsonl";
  ASSERT_TRUE(std::filesystem::create_directory(jobs));
  Program sim({"--address", Address(), "--seconds", "60", "--save", jobs, "--log", log});
  ASSERT_TRUE(sim.AwaitOutput("ztsim ready", 30000)) << sim.output();
  // The folder check left nothing behind.
  EXPECT_TRUE(std::filesystem::is_empty(jobs));

  const std::string first(5000, 'x');
  ASSERT_TRUE(SendPrintJob(Address(), first));
  std::vector<std::string> lines = AwaitLines(log, 1, 30000);
  ASSERT_EQ(lines.size(), 1u);
  nlohmann::json line = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(line.value("saved", false), true) << lines[0];
  EXPECT_FALSE(line.contains("saveError")) << lines[0];
  EXPECT_EQ(line.value("file", std::string()), "job-0.prn") << lines[0];
  EXPECT_EQ(ReadAll(jobs + "/job-0.prn"), first);

  // The folder goes away while the printer runs: the next job is logged as not saved.
  std::filesystem::remove_all(jobs);
  ASSERT_TRUE(SendPrintJob(Address(), std::string(300, 'y')));
  lines = AwaitLines(log, 2, 30000);
  ASSERT_EQ(lines.size(), 2u);
  line = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(line["job"], 1) << lines[1];
  EXPECT_EQ(line.value("saved", true), false) << lines[1];
  EXPECT_NE(line.value("saveError", std::string()), "") << lines[1];
  EXPECT_FALSE(line.contains("file")) << lines[1];
  EXPECT_EQ(line["bytes"], 300) << lines[1];
  EXPECT_EQ(sim.Stop(30000), 0);
  EXPECT_NE(sim.output().find("print job 1 not saved as " + jobs + "/job-1.prn"), std::string::npos) << sim.output();
}

TEST(ZtSimProgram, LogAddsToAnEarlierLog) {
  zttest::TempFolder dir("ztsim-log");
  ASSERT_FALSE(dir.path().empty());
  const std::string log = dir / "log.jsonl";
  std::ofstream(log) << "{\"earlier\":true}\n";
  for (int run = 0; run < 2; ++run) {
    Program sim({"--address", Address(), "--seconds", "60", "--log", log});
    ASSERT_TRUE(sim.AwaitOutput("ztsim ready", 30000)) << sim.output();
    ASSERT_TRUE(SendPrintJob(Address(), std::string(100, 'z')));
    ASSERT_EQ(AwaitLines(log, size_t(run) + 2, 30000).size(), size_t(run) + 2);
    EXPECT_EQ(sim.Stop(30000), 0) << sim.output();
  }
  const std::vector<std::string> lines = Lines(log);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "{\"earlier\":true}");
  for (size_t i = 1; i < 3; ++i) {
    const nlohmann::json line = nlohmann::json::parse(lines[i]);
    EXPECT_EQ(line["port"], "raw") << lines[i];
    EXPECT_EQ(line["job"], 0) << lines[i];  // each run counts its own jobs
    EXPECT_FALSE(line.contains("saved")) << lines[i];
  }
}

TEST(ZtSimProgram, ASecondRunKeepsTheFirstRunsJobs) {
  zttest::TempFolder dir("ztsim-save");
  ASSERT_FALSE(dir.path().empty());
  const std::string jobs = dir / "jobs", log = dir / "log.jsonl";
  ASSERT_TRUE(std::filesystem::create_directory(jobs));
  std::map<std::string, std::string> sent;  // by the file its line names
  size_t index = 0;
  for (int run = 0; run < 2; ++run) {
    Program sim({"--address", Address(), "--seconds", "60", "--save", jobs, "--log", log});
    ASSERT_TRUE(sim.AwaitOutput("ztsim ready", 30000)) << sim.output();
    for (int k = 0; k < 2; ++k, ++index) {
      // Each job its own bytes and length, so a file holding another's shows.
      const std::string data = "run " + std::to_string(run) + " job " + std::to_string(k) +
                               std::string(700 + 300 * index, char('a' + index));
      const nlohmann::json line = SendAndAwaitLine(log, index, data);
      ASSERT_TRUE(SavedAs(line, jobs, data)) << "run " << run << ": " << sim.output();
      EXPECT_EQ(line["job"], k) << line.dump();  // each run counts its own jobs
      EXPECT_EQ(line["file"], "job-" + std::to_string(index) + ".prn") << line.dump();
      EXPECT_TRUE(sent.emplace(line["file"], data).second) << "a name used twice: " << line.dump();
    }
    EXPECT_EQ(sim.Stop(30000), 0) << sim.output();
  }
  // After both runs every line still names the file that holds its job, and
  // the folder holds nothing else.
  const std::vector<std::string> lines = Lines(log);
  ASSERT_EQ(lines.size(), 4u);
  for (const std::string& text : lines) {
    const nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
    EXPECT_TRUE(SavedAs(line, jobs, sent[line.value("file", std::string())]));
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(jobs), {}), 4);
}

TEST(ZtSimProgram, NeverWritesThroughANameInTheFolder) {
  namespace fs = std::filesystem;
  zttest::TempFolder dir("ztsim-save");
  ASSERT_FALSE(dir.path().empty());
  const std::string jobs = dir / "jobs", log = dir / "log.jsonl", outside = dir / "outside";
  ASSERT_TRUE(fs::create_directory(jobs));
  std::ofstream(outside) << "outside";
  enum Kind { kFile, kLink, kDanglingLink, kFolder };
  const struct {
    const char* name;
    Kind kind;
    bool beforeStart;  // else put there once the program is ready
  } planted[] = {
      // An earlier run's job: numbering goes on after it, not from 0.
      {"job-2.prn", kFile, true},
      // Not a name the program writes: it does not move the numbering.
      {"job-9.prn.old", kFile, true},
      {"job-3.prn", kLink, false},
      {"job-4.prn", kDanglingLink, false},
      {"job-5.prn", kFolder, false},
      {"job-6.prn", kFile, false},
  };
  auto plant = [&](bool beforeStart) {
    for (const auto& p : planted) {
      if (p.beforeStart != beforeStart) continue;
      const std::string path = jobs + "/" + p.name;
      switch (p.kind) {
        case kFile:
          std::ofstream(path) << "planted " << p.name;
          break;
        case kLink:
          fs::create_symlink(outside, path);
          break;
        case kDanglingLink:
          fs::create_symlink(dir / "nowhere", path);
          break;
        case kFolder:
          fs::create_directory(path);
          break;
      }
    }
  };
  plant(true);
  Program sim({"--address", Address(), "--seconds", "60", "--save", jobs, "--log", log});
  ASSERT_TRUE(sim.AwaitOutput("ztsim ready", 30000)) << sim.output();
  plant(false);

  const std::string first(2000, 'f'), second(3000, 's');
  nlohmann::json line = SendAndAwaitLine(log, 0, first);
  EXPECT_TRUE(SavedAs(line, jobs, first)) << sim.output();
  EXPECT_EQ(line.value("file", std::string()), "job-7.prn") << line.dump();
  line = SendAndAwaitLine(log, 1, second);
  EXPECT_TRUE(SavedAs(line, jobs, second)) << sim.output();
  EXPECT_EQ(line.value("file", std::string()), "job-8.prn") << line.dump();
  EXPECT_EQ(sim.Stop(30000), 0) << sim.output();

  // Every planted name is as it was put there, and nothing was made through a link.
  for (const auto& p : planted) {
    const std::string path = jobs + "/" + p.name;
    switch (p.kind) {
      case kFile:
        EXPECT_EQ(ReadAll(path), std::string("planted ") + p.name);
        break;
      case kLink:
        EXPECT_EQ(fs::read_symlink(path), outside);
        break;
      case kDanglingLink:
        EXPECT_EQ(fs::read_symlink(path), dir / "nowhere");
        break;
      case kFolder:
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(path)) && fs::is_empty(path)) << p.name;
        break;
    }
  }
  EXPECT_EQ(ReadAll(outside), "outside");
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "nowhere")));
  EXPECT_EQ(std::distance(fs::directory_iterator(jobs), {}), std::size(planted) + 2);
}

TEST(ZtSimProgram, GivesUpAJobAfterAThousandNamesThatExist) {
  zttest::TempFolder dir("ztsim-save");
  ASSERT_FALSE(dir.path().empty());
  const std::string jobs = dir / "jobs", log = dir / "log.jsonl";
  ASSERT_TRUE(std::filesystem::create_directory(jobs));
  Program sim({"--address", Address(), "--seconds", "60", "--save", jobs, "--log", log});
  ASSERT_TRUE(sim.AwaitOutput("ztsim ready", 30000)) << sim.output();
  // Made after the program looked, so its first job meets them all.
  for (int n = 0; n < 1000; ++n) std::ofstream(jobs + "/job-" + std::to_string(n) + ".prn") << n;

  nlohmann::json line = SendAndAwaitLine(log, 0, std::string(100, 'g'));
  ASSERT_TRUE(line.is_object()) << sim.output();
  EXPECT_EQ(line.value("saved", true), false) << line.dump();
  EXPECT_NE(line.value("saveError", std::string()), "") << line.dump();
  EXPECT_FALSE(line.contains("file")) << line.dump();
  // The next job goes on past them.
  const std::string next(200, 'n');
  line = SendAndAwaitLine(log, 1, next);
  EXPECT_TRUE(SavedAs(line, jobs, next)) << sim.output();
  EXPECT_EQ(line.value("file", std::string()), "job-1000.prn") << line.dump();
  EXPECT_EQ(sim.Stop(30000), 0);
  EXPECT_NE(sim.output().find("print job 0 not saved as " + jobs + "/job-999.prn"), std::string::npos) << sim.output();
  for (int n = 0; n < 1000; n += 111)
    EXPECT_EQ(ReadAll(jobs + "/job-" + std::to_string(n) + ".prn"), std::to_string(n));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(jobs), {}), 1001);
}

TEST(ZtSimProgram, ShowsHowToUseIt) {
  zttest::TempFolder dir("ztsim-usage");
  ASSERT_FALSE(dir.path().empty());
  const std::string errors = dir / "stderr";
  // Asked for, the usage goes to standard output with status 0; after a
  // mistake, the error and the usage go to standard error with status 2.
  const struct {
    std::vector<std::string> args;
    int status;
    const char* error;
  } cases[] = {
      {{"--help"}, 0, nullptr},
      {{"-h"}, 0, nullptr},
      {{"--address", Address(), "--help"}, 0, nullptr},
      {{"--colour", "red"}, 2, "unknown option --colour\n"},
      {{"--address", Address(), "--colour"}, 2, "unknown option --colour\n"},
      {{"--address"}, 2, "option --address needs a value\n"},
      {{"--address", Address(), "--seconds"}, 2, "option --seconds needs a value\n"},
  };
  for (const auto& c : cases) {
    const std::string what = ::testing::PrintToString(c.args);
    Program sim(c.args, errors);
    ASSERT_TRUE(sim.started()) << what;
    EXPECT_EQ(sim.AwaitExit(30000), c.status) << what << ": " << sim.output();
    const std::string out = sim.output(), err = ReadAll(errors);
    const std::string& usage = c.error ? err : out;
    const std::string start = std::string(c.error ? c.error : "") + "usage: ztsim [--address 127.0.0.N]";
    EXPECT_EQ(usage.rfind(start, 0), 0u) << what << ": " << usage;
    for (const char* option : {"--model", "--device-id", "--seconds", "--state", "--log", "--save", "--help"})
      EXPECT_NE(usage.find(option), std::string::npos) << what << ": " << option;
    EXPECT_EQ(c.error ? out : err, "") << what;
    EXPECT_EQ(out.find("ztsim ready"), std::string::npos) << what;
  }
}
