#include "CallerFiles.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ztfile {
namespace {

std::string Folder(const std::string &path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Clears O_NONBLOCK once the kind is known; -1 unless a regular file.
int KeepRegular(int fd)
{
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    if (fd >= 0)
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Whether a rename may replace what stands at `target`: nothing, or a
// regular file that is ours or that the folder lets us replace. Links,
// FIFOs, devices and folders are never replaced.
bool MayReplace(const std::string &target)
{
    struct stat st;
    if (lstat(target.c_str(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return false;
    }
    const uid_t me = geteuid();
    if (st.st_uid == me || me == 0)
        return true;
    // A sticky folder keeps another user's file from being replaced.
    struct stat dir;
    if (stat(Folder(target).c_str(), &dir) != 0)
        return false;
    if ((dir.st_mode & S_ISVTX) != 0 && dir.st_uid != me) {
        errno = EPERM;
        return false;
    }
    return true;
}

// A stream over `fd`, which is closed when no stream can be made; null for a
// negative `fd`.
FILE *StreamOf(int fd, const char *mode)
{
    if (fd < 0)
        return nullptr;
    FILE *f = fdopen(fd, mode);
    if (f == nullptr)
        close(fd);
    return f;
}

} // namespace

int OpenRegular(const char *path)
{
    if (path == nullptr || path[0] == '\0') {
        errno = ENOENT;
        return -1;
    }
    return KeepRegular(open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

FILE *OpenRegularStream(const char *path)
{
    return StreamOf(OpenRegular(path), "rb");
}

FILE *OpenOwnAppend(const char *path, mode_t mode, bool exactMode)
{
    if (path == nullptr || path[0] == '\0')
        return nullptr;
    int fd = -1;
    for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
        fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            if (exactMode)
                fchmod(fd, mode);
            break;
        }
        if (errno != EEXIST)
            return nullptr;
        fd = KeepRegular(open(path, O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat st;
        if (fd >= 0 && (fstat(fd, &st) != 0 || st.st_uid != geteuid())) {
            close(fd);
            errno = EPERM;
            return nullptr;
        }
        if (fd < 0 && errno != ENOENT)
            return nullptr;
    }
    return StreamOf(fd, "ab");
}

bool NewFile::Open(const char *target, mode_t mode, bool exactMode)
{
    Discard();
    if (target == nullptr || target[0] == '\0') {
        errno = ENOENT;
        return false;
    }
    if (!MayReplace(target))
        return false;
    const std::string folder = Folder(target);
    for (int attempt = 0; attempt < 16; ++attempt) {
        unsigned char bytes[6];
        if (getentropy(bytes, sizeof bytes) != 0)
            return false;
        char name[32] = "/.zt";
        for (size_t i = 0; i < sizeof bytes; ++i) {
            name[4 + 2 * i] = "0123456789abcdef"[bytes[i] >> 4];
            name[5 + 2 * i] = "0123456789abcdef"[bytes[i] & 15];
        }
        const std::string temp = folder + name;
        const int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            if (exactMode)
                fchmod(fd, mode);
            fd_ = fd;
            target_ = target;
            temp_ = temp;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

FILE *NewFile::Stream()
{
    if (stream_ == nullptr && fd_ >= 0) {
        stream_ = fdopen(fd_, "wb");
        if (stream_ != nullptr)
            fd_ = -1;
    }
    return stream_;
}

bool NewFile::Close()
{
    bool ok = true;
    if (stream_ != nullptr) {
        ok = std::fflush(stream_) == 0 && !std::ferror(stream_);
        ok = std::fclose(stream_) == 0 && ok;
        stream_ = nullptr;
    }
    if (fd_ >= 0) {
        ok = close(fd_) == 0 && ok;
        fd_ = -1;
    }
    return ok;
}

bool NewFile::Commit()
{
    if (temp_.empty())
        return false;
    // What appeared at the name meanwhile is checked again; the rename
    // replaces the name only, it never writes into what stood there.
    const bool ok = Close() && MayReplace(target_) && rename(temp_.c_str(), target_.c_str()) == 0;
    if (ok)
        temp_.clear();
    Discard();
    return ok;
}

void NewFile::Discard()
{
    const int e = errno; // the failure that led here is the one to report
    Close();
    if (!temp_.empty())
        unlink(temp_.c_str());
    temp_.clear();
    target_.clear();
    errno = e;
}

bool WriteWhole(const char *target, const void *data, size_t size, mode_t mode, bool exactMode)
{
    NewFile f;
    if (!f.Open(target, mode, exactMode))
        return false;
    FILE *s = f.Stream();
    return s != nullptr && (size == 0 || std::fwrite(data, 1, size, s) == size) && f.Commit();
}

} // namespace ztfile
