// A stand-in process for a file viewer: a copy of sleep(1) under the
// viewer's name, or sleep(1) started with the viewer's name as argv[0].
#ifndef ZTQ_TEST_VIEWER_STANDIN_H
#define ZTQ_TEST_VIEWER_STANDIN_H

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "process_list.h"

namespace ztqtest {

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
        // Running once the process list shows it under the name (bounded).
        for (int i = 0; i < 200; ++i) {
            pid_t found = -1;
            if (ztplat::FindProcessByName(name.c_str(), &found, nullptr) && found == pid_) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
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

}  // namespace ztqtest

#endif
