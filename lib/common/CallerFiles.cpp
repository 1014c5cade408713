#include "CallerFiles.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ztfile {
namespace {

// The folder part and the last name of a path.
std::string Folder(const std::string &path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Base(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int Fail(int fd, int err)
{
    if (fd >= 0)
        close(fd);
    errno = err;
    return -1;
}

// Opens for real what `probe` (an O_PATH descriptor whose kind was checked)
// names, with `flags`: the same file, whatever now stands at its name.
int Reopen(int probe, int flags)
{
    char self[40];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", probe);
    return open(self, flags | O_NOCTTY | O_CLOEXEC);
}

// A descriptor open with `flags` on the regular file `name` names relative
// to `dirfd`; its status in `st`. The kind is known before the file is
// opened, so neither a FIFO nor a device is ever opened for real.
int OpenChecked(int dirfd, const char *name, int flags, bool follow, struct stat *st)
{
    if (name == nullptr || name[0] == '\0')
        return Fail(-1, ENOENT);
    const int probe = openat(dirfd, name, O_PATH | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
    if (probe < 0)
        return -1;
    if (fstat(probe, st) != 0)
        return Fail(probe, errno);
    if (!S_ISREG(st->st_mode))
        return Fail(probe, kNotRegular);
    int fd = Reopen(probe, flags);
    int e = errno;
    close(probe);
    if (fd < 0 && e == ENOENT && access("/proc/self/fd", F_OK) != 0) {
        // No /proc: open the name itself, never waiting, and check below
        // that it is the file whose kind was seen.
        fd = openat(dirfd, name, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
        e = errno;
        if (fd >= 0)
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    if (fd < 0)
        return Fail(-1, e);
    // The same file as the one checked, and still a regular one.
    struct stat now;
    if (fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) || now.st_ino != st->st_ino || now.st_dev != st->st_dev)
        return Fail(fd, kNotRegular);
    *st = now;
    return fd;
}

// Whether a rename may replace `name` in the folder `dir`: nothing there,
// or a regular file that is ours or that the folder lets us replace. Links,
// FIFOs, devices and folders are never replaced. `mode` gets the mode of
// the file there, or stays as it is.
bool MayReplace(int dir, const std::string &name, mode_t *mode)
{
    struct stat st;
    if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISREG(st.st_mode)) {
        errno = kNotRegular;
        return false;
    }
    if (mode != nullptr)
        *mode = st.st_mode & 0777;
    const uid_t me = geteuid();
    if (st.st_uid == me || me == 0)
        return true;
    // A sticky folder keeps another user's file from being replaced.
    struct stat folder;
    if (fstat(dir, &folder) != 0)
        return false;
    if ((folder.st_mode & S_ISVTX) != 0 && folder.st_uid != me) {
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
        Fail(fd, errno);
    return f;
}

} // namespace

const char *Reason(int err)
{
    return err == kNotRegular ? "not a regular file" : std::strerror(err);
}

int OpenRegularAt(int dirfd, const char *name, bool followLinks)
{
    struct stat st;
    return OpenChecked(dirfd, name, O_RDONLY, followLinks, &st);
}

int OpenRegular(const char *path)
{
    return OpenRegularAt(AT_FDCWD, path);
}

FILE *OpenRegularStream(const char *path)
{
    return StreamOf(OpenRegular(path), "rb");
}

FILE *OpenOwnAppend(const char *path, mode_t mode)
{
    if (path == nullptr || path[0] == '\0') {
        errno = ENOENT;
        return nullptr;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int made = open(path, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (made >= 0)
            return StreamOf(made, "ab");
        if (errno != EEXIST)
            return nullptr;
        struct stat st;
        const int fd = OpenChecked(AT_FDCWD, path, O_WRONLY | O_APPEND, false, &st);
        if (fd < 0 && errno == ENOENT)
            continue; // removed meanwhile: create it
        if (fd < 0)
            return nullptr;
        if (st.st_uid != geteuid())
            return Fail(fd, EPERM), nullptr;
        // Another name for the file may lie where the caller never meant to write.
        if (st.st_nlink != 1)
            return Fail(fd, EMLINK), nullptr;
        return StreamOf(fd, "ab");
    }
    return nullptr;
}

int CreateNew(const char *path, mode_t mode)
{
    if (path == nullptr || path[0] == '\0')
        return Fail(-1, ENOENT);
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 07777);
    if (fd < 0)
        return -1;
    if (fchmod(fd, mode & 07777) != 0) {
        const int e = errno;
        close(fd);
        unlink(path);
        return Fail(-1, e);
    }
    return fd;
}

bool NewFile::Open(const char *target, mode_t mode)
{
    Discard();
    if (target == nullptr || target[0] == '\0') {
        errno = ENOENT;
        return false;
    }
    const std::string name = Base(target);
    if (name.empty() || name == "." || name == "..") {
        errno = EISDIR;
        return false;
    }
    dir_ = open(Folder(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir_ < 0)
        return false;
    mode_t old = 07777;
    if (!MayReplace(dir_, name, &old)) {
        Discard();
        return false;
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        unsigned char bytes[6];
        if (getentropy(bytes, sizeof bytes) != 0)
            break;
        char temp[16] = ".zt";
        for (size_t i = 0; i < sizeof bytes; ++i) {
            temp[3 + 2 * i] = "0123456789abcdef"[bytes[i] >> 4];
            temp[4 + 2 * i] = "0123456789abcdef"[bytes[i] & 15];
        }
        const int fd = openat(dir_, temp, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777);
        if (fd >= 0) {
            fd_ = fd;
            name_ = name;
            temp_ = temp;
            // A replaced file keeps its mode, never wider than asked.
            if (old != 07777 && fchmod(fd, old & mode & 0777) != 0) {
                Discard();
                return false;
            }
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    Discard();
    return false;
}

FILE *NewFile::Stream()
{
    if (stream_ == nullptr && fd_ >= 0) {
        stream_ = fdopen(fd_, "w+b");
        if (stream_ != nullptr)
            fd_ = -1;
    }
    return stream_;
}

int NewFile::Descriptor() const
{
    return stream_ != nullptr ? fileno(stream_) : fd_;
}

bool NewFile::Close(bool sync)
{
    bool ok = true;
    if (stream_ != nullptr) {
        ok = std::fflush(stream_) == 0 && !std::ferror(stream_);
        ok = ok && (!sync || fsync(fileno(stream_)) == 0);
        ok = std::fclose(stream_) == 0 && ok;
        stream_ = nullptr;
    }
    if (fd_ >= 0) {
        ok = (!sync || fsync(fd_) == 0) && ok;
        ok = close(fd_) == 0 && ok;
        fd_ = -1;
    }
    return ok;
}

bool NewFile::Commit()
{
    if (temp_.empty())
        return false;
    // The temporary name must still hold the file written here: what was
    // swapped in under it is neither renamed into place nor removed.
    struct stat mine, there;
    if (fstat(Descriptor(), &mine) != 0 || fstatat(dir_, temp_.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
        mine.st_ino != there.st_ino || mine.st_dev != there.st_dev) {
        temp_.clear();
        Discard();
        errno = EEXIST;
        return false;
    }
    // What appeared at the name meanwhile is checked again; the rename
    // replaces the name only, it never writes into what stood there.
    const bool ok =
        Close(true) && MayReplace(dir_, name_, nullptr) && renameat(dir_, temp_.c_str(), dir_, name_.c_str()) == 0;
    if (ok) {
        temp_.clear();
        // The rename itself reaches the disk with the folder.
        const int folder = openat(dir_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            fsync(folder);
            close(folder);
        }
    }
    Discard();
    return ok;
}

void NewFile::Discard()
{
    const int e = errno; // the failure that led here is the one to report
    Close(false);
    if (!temp_.empty() && dir_ >= 0)
        unlinkat(dir_, temp_.c_str(), 0);
    if (dir_ >= 0)
        close(dir_);
    dir_ = -1;
    temp_.clear();
    name_.clear();
    errno = e;
}

bool WriteWhole(const char *target, const void *data, size_t size, mode_t mode)
{
    NewFile f;
    if (!f.Open(target, mode))
        return false;
    FILE *s = f.Stream();
    return s != nullptr && (size == 0 || std::fwrite(data, 1, size, s) == size) && f.Commit();
}

bool ReadWhole(const char *path, std::string *content, size_t limit)
{
    struct stat st;
    const int fd = OpenChecked(AT_FDCWD, path, O_RDONLY, true, &st);
    if (fd < 0)
        return false;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Fail(fd, errno), false;
        if (n == 0)
            break;
        if (bytes.size() + size_t(n) > limit)
            return Fail(fd, EFBIG), false;
        bytes.append(buffer, size_t(n));
    }
    close(fd);
    *content = std::move(bytes);
    return true;
}

ssize_t ReadHead(const char *path, void *head, size_t size)
{
    const int fd = OpenRegular(path);
    if (fd < 0)
        return -1;
    size_t got = 0;
    while (got < size) {
        const ssize_t n = read(fd, static_cast<char *>(head) + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += size_t(n);
    }
    close(fd);
    return ssize_t(got);
}

} // namespace ztfile
