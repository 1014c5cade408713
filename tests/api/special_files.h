// Files that callers name are regular files: a call given a FIFO must answer
// at once (one that blocks would hang its test, so the process then ends with
// a message), and a file that another user planted at an output's name is
// never written into.
#ifndef ZT_TESTS_API_SPECIAL_FILES_H
#define ZT_TESTS_API_SPECIAL_FILES_H

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <string>

#include "TempFolder.h"

namespace specialfiles {

// A FIFO that nobody opens at the other end.
inline bool MakeFifo(const std::string &path)
{
    ::unlink(path.c_str());
    return ::mkfifo(path.c_str(), 0666) == 0;
}

inline bool IsFifo(const std::string &path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

template <class F> auto Bounded(const std::string &what, F call) -> decltype(call())
{
    auto result = std::async(std::launch::async, call);
    if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        std::fprintf(stderr, "%s: blocked on a FIFO\n", what.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    return result.get();
}

// A world-writable sticky folder such as /tmp, of its own, removed with
// everything in it.
class StickyFolder : public zttest::TempFolder {
public:
    StickyFolder() : TempFolder("ztsticky", 01777) {}
};

constexpr uid_t kOtherUser = 65534; // nobody, who plants the file
constexpr uid_t kCaller = 1;        // the caller when the test is not root's

// A file of another user at `path`, mode 0666, holding "theirs"; it is kept
// open so that its own content can be read whatever the name holds later.
class Planted {
public:
    explicit Planted(const std::string &path) : path_(path)
    {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
        if (fd_ >= 0 && (::write(fd_, "theirs", 6) != 6 || ::fchown(fd_, kOtherUser, kOtherUser) != 0 ||
                         ::fchmod(fd_, 0666) != 0)) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~Planted()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Planted(const Planted &) = delete;
    Planted &operator=(const Planted &) = delete;
    bool ok() const { return fd_ >= 0; }
    // Still the other user's, still holding only "theirs".
    bool Untouched() const
    {
        struct stat st;
        char text[16] = {};
        return ::fstat(fd_, &st) == 0 && st.st_uid == kOtherUser && st.st_size == 6 &&
               ::pread(fd_, text, sizeof text, 0) == 6 && std::string(text) == "theirs";
    }
    // The name now holds a regular file of `owner`, not the planted one.
    bool ReplacedBy(uid_t owner) const
    {
        struct stat at, planted;
        return ::lstat(path_.c_str(), &at) == 0 && ::fstat(fd_, &planted) == 0 && S_ISREG(at.st_mode) &&
               at.st_uid == owner && at.st_ino != planted.st_ino;
    }
    // The name still holds the planted file.
    bool StillThere() const
    {
        struct stat at, planted;
        return ::lstat(path_.c_str(), &at) == 0 && ::fstat(fd_, &planted) == 0 && at.st_ino == planted.st_ino;
    }

private:
    std::string path_;
    int fd_ = -1;
};

// Runs `call` in a child process as the user kCaller; its result, or
// INT32_MIN when the child did not report one.
inline int32_t AsOtherUser(const std::function<int32_t()> &call)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return INT32_MIN;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        int32_t rc = INT32_MIN;
        if (::setgid(kCaller) == 0 && ::setuid(kCaller) == 0)
            rc = call();
        const bool sent = ::write(fds[1], &rc, sizeof rc) == sizeof rc;
        ::_exit(sent ? 0 : 1);
    }
    ::close(fds[1]);
    int32_t rc = INT32_MIN;
    if (pid < 0 || ::read(fds[0], &rc, sizeof rc) != sizeof rc)
        rc = INT32_MIN;
    ::close(fds[0]);
    int status = 0;
    if (pid > 0)
        ::waitpid(pid, &status, 0);
    return rc;
}

// Whether anything opened `path` for real since the watch began; a look at
// its kind alone is no open.
class OpenWatch {
public:
    explicit OpenWatch(const std::string &path)
    {
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ok_ = fd_ >= 0 && ::inotify_add_watch(fd_, path.c_str(), IN_OPEN) >= 0;
    }
    ~OpenWatch()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;
    bool ok() const { return ok_; }
    bool Opened() const
    {
        char events[4096];
        return ::read(fd_, events, sizeof events) > 0;
    }

private:
    int fd_ = -1;
    bool ok_ = false;
};

// A character device of the caller's own, the null device's numbers, that
// no other process watches or opens; false where nodes cannot be made.
inline bool MakeNullDevice(const std::string &path)
{
    ::unlink(path.c_str());
    return ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
}

} // namespace specialfiles

#endif
