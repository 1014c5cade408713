#include "DemoFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "ZtSample.h"

namespace {

bool ReadCapped(int fd, std::string *text, std::string *error)
{
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = std::strerror(errno);
            return false;
        }
        if (n == 0)
            return true;
        if (text->size() + size_t(n) > kMaxOptionText) {
            *error = "larger than " + std::to_string(kMaxOptionText) + " bytes";
            return false;
        }
        text->append(buf, size_t(n));
    }
}

bool WriteAll(int fd, const uint8_t *data, size_t n)
{
    while (n > 0) {
        const ssize_t k = ::write(fd, data, n);
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            return false;
        data += k;
        n -= size_t(k);
    }
    return true;
}

} // namespace

bool ReadOptionText(const char *arg, std::string *text, std::string *error)
{
    if (std::strcmp(arg, "-") == 0)
        return ReadCapped(0, text, error);
    /* O_NONBLOCK: opening a FIFO must not wait for a writer before the type check. */
    const int fd = ::open(arg, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *error = std::strerror(errno);
        return false;
    }
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok)
        *error = "not a regular file";
    ok = ok && ReadCapped(fd, text, error);
    ::close(fd);
    return ok;
}

std::string OutputProblem(const std::string &path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? "" : path + ": " + std::strerror(errno);
    return S_ISREG(st.st_mode) ? "" : path + " exists and is not a regular file";
}

OutputFile::~OutputFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!temp_.empty())
        ::unlink(temp_.c_str());
}

bool OutputFile::Open(const std::string &path, std::string *error)
{
    *error = OutputProblem(path);
    if (!error->empty())
        return false;
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::random_device rd;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x", unsigned(rd()));
        const std::string temp = folder + "." + name + suffix;
        fd_ = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            ::fchmod(fd_, 0644);
            path_ = path;
            temp_ = temp;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    *error = "cannot create a file beside " + path + ": " + std::strerror(errno);
    return false;
}

bool OutputFile::Commit(std::string *error)
{
    const bool closed = fd_ >= 0 && ::close(fd_) == 0;
    fd_ = -1;
    if (!closed) {
        *error = "cannot write " + path_;
        return false;
    }
    /* What appeared at the name meanwhile is checked again; rename itself
     * replaces a link, it never writes through one. */
    *error = OutputProblem(path_);
    if (!error->empty())
        return false;
    if (::rename(temp_.c_str(), path_.c_str()) != 0) {
        *error = "cannot rename into " + path_ + ": " + std::strerror(errno);
        return false;
    }
    temp_.clear();
    return true;
}

bool WriteOutput(const std::string &path, const uint8_t *data, size_t size, std::string *error)
{
    OutputFile f;
    if (!f.Open(path, error))
        return false;
    if (!WriteAll(f.fd(), data, size)) {
        *error = "cannot write " + path;
        return false;
    }
    return f.Commit(error);
}

bool WritePngOutput(const std::string &path, const uint8_t *pixels, int width, int height, int channels,
                    std::string *error)
{
    OutputFile f;
    if (!f.Open(path, error))
        return false;
    const int fd = ::dup(f.fd());
    FILE *file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!file) {
        if (fd >= 0)
            ::close(fd);
        *error = "cannot write " + path;
        return false;
    }
    const bool ok = ztsample::WritePng(file, pixels, width, height, channels, error);
    const bool closed = std::fclose(file) == 0;
    if (!ok || !closed) {
        if (ok)
            *error = "cannot write " + path;
        return false;
    }
    return f.Commit(error);
}
