#include "TFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool TFile::Open(const char *path, int mode)
{
    Close();
    if (path == nullptr || path[0] == '\0')
        return false;
    pos_ = 0;
    length_ = -1;
    if (mode == 0) {
        /* Only regular files: a FIFO or a device named as a print file would block or never end. */
        const int fd = ztfile::OpenRegular(path);
        if (fd < 0)
            return false;
        struct stat st;
        if (::fstat(fd, &st) != 0 || (fp_ = ::fdopen(fd, "rb")) == nullptr) {
            ::close(fd);
            return false;
        }
        length_ = int64_t(st.st_size);
        return true;
    }
    /* Written files are print files others read: a new file of ours beside
     * the name takes it once whole, never a file that stood there. */
    if (named_.Open(path, 0644))
        fp_ = named_.Stream();
    if (fp_ == nullptr)
        named_.Discard();
    return fp_ != nullptr;
}

bool TFile::Attach(int fd)
{
    Close();
    const int own = fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    if (own < 0)
        return false;
    fp_ = ::fdopen(own, "wb");
    if (fp_ == nullptr) {
        ::close(own);
        return false;
    }
    pos_ = 0;
    length_ = -1;
    return true;
}

bool TFile::Close()
{
    bool ok = true;
    if (named_.IsOpen()) {
        /* The stream is the new file's: it is flushed, synced and closed there. */
        ok = named_.Commit();
    } else if (fp_ != nullptr) {
        ok = std::fclose(fp_) == 0;
    }
    fp_ = nullptr;
    return ok;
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
