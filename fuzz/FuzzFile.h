// Hands fuzz input to readers that take a path: an anonymous memory file
// reached through /proc/self/fd.
#ifndef ZT_FUZZ_FILE_H
#define ZT_FUZZ_FILE_H

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

// Copies the fuzz bytes into an anonymous memory file and names it by a /proc/self/fd path that a
// path-taking reader can open while the object lives; the destructor closes the descriptor, so
// copying is deleted. If memfd_create fails, path() is empty; a write returning zero or less stops
// the copy early.
class FuzzFile {
public:
    FuzzFile(const uint8_t *data, size_t size)
    {
        fd_ = memfd_create("fuzz", 0);
        if (fd_ < 0)
            return;
        size_t done = 0;
        while (done < size) {
            ssize_t n = write(fd_, data + done, size - done);
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    ~FuzzFile()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    FuzzFile(const FuzzFile &) = delete;
    FuzzFile &operator=(const FuzzFile &) = delete;
    const char *path() const { return path_.c_str(); }

private:
    int fd_ = -1;
    std::string path_;
};

#endif
