// The ztsim program's --save and --log: a folder it cannot write is refused
// before it says it is ready, a job it could not save is logged as such, and
// an earlier log is kept.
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

// The program with its standard output and error on one pipe, ended by its
// pid when the object goes.
class Program {
 public:
  explicit Program(std::vector<std::string> args) {
    args.insert(args.begin(), ZTSIM_PROGRAM);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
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
