/*
 * Runs a private CUPS server for tests through an external script and points the CUPS client
 * library at it. Start makes a temporary directory, picks a loopback port and runs the script's
 * start action. On success it sets CUPS_SERVER and the library's server with encryption off.
 * AddQueue and Stop pass the same directory to the script's add and stop actions, and RunScript is
 * the single path to the script, returning its exit status and combined output. WaitJobsDone polls
 * the active jobs on that server.
 */
#include "CupsHarness.h"

#include <arpa/inet.h>
#include <cups/cups.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace zttest {
namespace {

// A port that was free a moment ago; the start retries when it was taken.
int FreeLoopbackPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the kernel for any free port, which getsockname reads back; failure returns 0.
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

}  // namespace

int CupsHarness::RunScript(const std::vector<std::string> &args, std::string *output) {
    int pipefd[2];
    if (pipe(pipefd) != 0) return -1;
    pid_t pid = fork();
    if (pid < 0) {
        close(pipefd[0]);
        close(pipefd[1]);
        return -1;
    }
    if (pid == 0) {
        // stdout and stderr share the one pipe, so the output holds both, interleaved.
        dup2(pipefd[1], 1);
        dup2(pipefd[1], 2);
        close(pipefd[0]);
        close(pipefd[1]);
        std::vector<char *> argv;
        std::string script = ZT_CUPS_HARNESS_SCRIPT;
        argv.push_back(script.data());
        // execv takes writable char pointers, so the arguments are copied into strings the child
        // owns.
        std::vector<std::string> copy = args;
        for (auto &a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(script.c_str(), argv.data());
        // Reached only when execv fails; _exit keeps the child from running the parent's exit
        // handlers and flushing its buffers.
        _exit(127);
    }
    // The parent must close its write end, or read would never see end of file.
    close(pipefd[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    close(pipefd[0]);
    int status = 0;
    // Retries the wait when a signal interrupts it.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (output) *output = out;
    // A child ended by a signal reports -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

CupsHarness::~CupsHarness() { Stop(); }

bool CupsHarness::Start() {
    if (running_) return true;
    char tmpl[] = "/tmp/ztcups.XXXXXX";
    if (!mkdtemp(tmpl)) {
        error_ = "mkdtemp failed";
        return false;
    }
    dir_ = tmpl;
    chmod(dir_.c_str(), 0755);  // filters run as lp and must get through
    for (int attempt = 0; attempt < 3; ++attempt) {
        port_ = FreeLoopbackPort();
        // A port of 0 uses up one of the three attempts.
        if (port_ == 0) continue;
        std::string out;
        if (RunScript({"start", dir_, std::to_string(port_)}, &out) == 0) {
            server_ = "127.0.0.1:" + std::to_string(port_);
            setenv("CUPS_SERVER", server_.c_str(), 1);
            cupsSetServer(server_.c_str());
            cupsSetEncryption(HTTP_ENCRYPTION_NEVER);
            running_ = true;
            return true;
        }
        error_ = out;
        // A failed start is followed by stop to clear anything half started; error_ keeps that
        // attempt's output.
        RunScript({"stop", dir_});
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    return false;
}

void CupsHarness::Stop() {
    // Once the directory is cleared this returns at once, so a second Stop or the destructor after
    // Stop does nothing.
    if (dir_.empty()) return;
    if (running_) RunScript({"stop", dir_});
    running_ = false;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    dir_.clear();
}

bool CupsHarness::AddQueue(const std::string &name, const std::string &makeModel,
                           const std::string &deviceUri, const std::string &info,
                           const std::string &ppd) {
    std::vector<std::string> args = {"add", dir_, name, makeModel, deviceUri,
                                     info.empty() ? name : info};
    if (!ppd.empty()) args.push_back(ppd);
    std::string out;
    if (RunScript(args, &out) != 0) {
        error_ = out;
        return false;
    }
    return true;
}

bool CupsHarness::WaitJobsDone(int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // A timeout of 0 or less fails at once.
    while (std::chrono::steady_clock::now() < end) {
        cups_job_t *jobs = nullptr;
        // Asks only for active jobs on the default connection, which Start has pointed at the
        // harness; an error count is never 0, so polling continues.
        int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
        cupsFreeJobs(n, jobs);
        if (n == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    error_ = "jobs still active";
    return false;
}

}  // namespace zttest
