// Hands fuzz input to readers that open fixed names in a folder: a scratch
// folder whose entries are links to one anonymous memory file, rewritten for
// every input. The folder is removed when the process exits normally.
#ifndef ZT_FUZZ_FOLDER_H
#define ZT_FUZZ_FOLDER_H

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

class FuzzFolder {
public:
    // Makes the folder with one link per name.
    explicit FuzzFolder(const std::vector<const char *> &names)
    {
        fd_ = memfd_create("fuzz", 0);
        char tmpl[] = "/tmp/zt-fuzz-XXXXXX";
        if (fd_ < 0 || !mkdtemp(tmpl))
            abort();
        folder_ = std::string(tmpl) + "/";
        const std::string target = "/proc/self/fd/" + std::to_string(fd_);
        for (const char *name : names) {
            links_.push_back(folder_ + name);
            if (symlink(target.c_str(), links_.back().c_str()) != 0)
                abort();
        }
    }
    ~FuzzFolder()
    {
        for (const std::string &l : links_)
            unlink(l.c_str());
        rmdir(folder_.c_str());
        close(fd_);
    }
    FuzzFolder(const FuzzFolder &) = delete;
    FuzzFolder &operator=(const FuzzFolder &) = delete;

    // Every name now reads as these bytes.
    void Set(const uint8_t *data, size_t size)
    {
        if (ftruncate(fd_, 0) != 0)
            abort();
        size_t done = 0;
        while (done < size) {
            ssize_t n = pwrite(fd_, data + done, size - done, off_t(done));
            if (n <= 0)
                abort();
            done += size_t(n);
        }
    }
    // Ends with '/'.
    const char *folder() const { return folder_.c_str(); }

private:
    int fd_ = -1;
    std::string folder_;
    std::vector<std::string> links_;
};

#endif
