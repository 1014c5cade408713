// A stand-in process for a file viewer: a copy of sleep(1) under the
// viewer's name, or sleep(1) started with the viewer's name as argv[0].
// And a process list of a test's own, where no viewer of another test or
// user is seen.
#ifndef ZTQ_TEST_VIEWER_STANDIN_H
#define ZTQ_TEST_VIEWER_STANDIN_H

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "process_list.h"

namespace ztqtest {

// True once the process list shows process `pid` under `name` (its exec done).
inline bool ListedAs(pid_t pid, const std::string &name) {
    std::vector<ztplat::ProcessEntry> list;
    ztplat::ListProcesses(list);
    for (const auto &p : list)
        if (p.pid == pid) return p.exeName == name || p.argv0Name == name;
    return false;
}

// Waits until ListedAs(pid, name); a busy machine may take seconds for that.
inline void WaitUntilListed(pid_t pid, const std::string &name) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (pid > 0 && !ListedAs(pid, name) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

class ViewerStandIn {
public:
    // asArgv0: run the system's sleep with `name` as argv[0] only.
    explicit ViewerStandIn(const std::string &name, bool asArgv0 = false) {
        std::string exe = "/bin/sleep";
        if (!asArgv0) {
            char tmpl[] = "/tmp/ztviewer.XXXXXX";
            if (!mkdtemp(tmpl)) return;
            dir_ = tmpl;
            exe = dir_ + "/" + name;
            std::filesystem::copy_file("/bin/sleep", exe);
            chmod(exe.c_str(), 0755);
        }
        pid_ = fork();
        if (pid_ == 0) {
            const char *argv[] = {name.c_str(), "30", nullptr};
            execv(exe.c_str(), const_cast<char **>(argv));
            _exit(127);
        }
        WaitUntilListed(pid_, name);
    }
    ~ViewerStandIn() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::string dir_;
};

// Runs f (its result: 0 to 124) in a child process that is the first of a
// process namespace of its own, with its own /proc: the process list there
// holds only that child and what it starts, whatever other tests or users
// run beside. Where no such namespace can be made (not root), f runs here.
inline int InOwnProcessList(const std::function<int()> &f) {
    constexpr int kNoNamespace = 125;
    pid_t child = fork();
    if (child < 0) return f();
    if (child == 0) {
        if (unshare(CLONE_NEWPID | CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            _exit(kNoNamespace);
        pid_t first = fork();
        if (first == 0) {
            if (mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
                _exit(kNoNamespace);
            _exit(f());
        }
        int status = 0;
        if (first < 0 || waitpid(first, &status, 0) != first) _exit(kNoNamespace);
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 126);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 126;
    if (WEXITSTATUS(status) == kNoNamespace) return f();
    return WEXITSTATUS(status);
}

}  // namespace ztqtest

#endif
