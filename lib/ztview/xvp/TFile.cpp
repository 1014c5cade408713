#include "TFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool TFile::Open(const char *path, int mode)
{
    Close();
    if (path == nullptr || path[0] == '\0')
        return false;
    if (mode == 0) {
        /* Only regular files: a FIFO or a device named as a print file would block or never end. */
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return false;
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return false;
        }
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        fp_ = ::fdopen(fd, "rb");
        if (fp_ == nullptr) {
            ::close(fd);
            return false;
        }
        pos_ = 0;
        length_ = int64_t(st.st_size);
        return true;
    }
    /* Written files are print files others read; never written through a link. */
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0644);
    fp_ = ::fdopen(fd, "wb");
    if (fp_ == nullptr) {
        ::close(fd);
        return false;
    }
    pos_ = 0;
    length_ = -1;
    return true;
}

void TFile::Close()
{
    if (fp_ != nullptr)
        std::fclose(fp_);
    fp_ = nullptr;
}

size_t TFile::Read(void *buffer, size_t count)
{
    const size_t n = fp_ != nullptr && count > 0 ? std::fread(buffer, 1, count, fp_) : 0;
    pos_ += int64_t(n);
    return n;
}

size_t TFile::Write(const void *bytes, size_t count)
{
    const size_t n = fp_ != nullptr && count > 0 ? std::fwrite(bytes, 1, count, fp_) : 0;
    pos_ += int64_t(n);
    if (length_ >= 0 && pos_ > length_)
        length_ = pos_;
    return n;
}

int64_t TFile::Seek(int64_t offset, int origin)
{
    if (fp_ == nullptr || ::fseeko(fp_, off_t(offset), origin) != 0)
        return -1;
    pos_ = int64_t(::ftello(fp_));
    return pos_;
}

int64_t TFile::GetLength()
{
    if (fp_ == nullptr)
        return -1;
    if (length_ >= 0)
        return length_;
    /* A file being written: everything written so far. */
    std::fflush(fp_);
    struct stat st;
    if (::fstat(::fileno(fp_), &st) != 0)
        return -1;
    return int64_t(st.st_size);
}

bool TFile::Flush()
{
    return fp_ != nullptr && std::fflush(fp_) == 0 && !std::ferror(fp_);
}
