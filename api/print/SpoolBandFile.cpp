// Spool band file: shared folder, old-file cleanup, writer and reader.
#include "SpoolBandFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "CallerFiles.h"

namespace ztapi {
namespace {

constexpr mode_t kWriting = 0222; // a band is being written: nobody reads
// The reader's waits test only the others-read bit, which 0222 clears and 0444 sets; a mode change
// never affects the writer's descriptor, which stays writable under 0444.
constexpr mode_t kComplete = 0444;
constexpr int kNameTries = 1000; // numbers tried after a taken name

// Least significant byte first on any host; going through uint32_t keeps the shifts defined, so -1
// is stored as four 0xFF bytes.
void PutLE32(uint8_t *p, int32_t v)
{
    const uint32_t u = uint32_t(v);
    p[0] = uint8_t(u);
    p[1] = uint8_t(u >> 8);
    p[2] = uint8_t(u >> 16);
    p[3] = uint8_t(u >> 24);
}

int32_t GetLE32(const uint8_t *p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

bool WriteAll(FILE *f, const void *data, size_t n)
{
    return n == 0 || std::fwrite(data, 1, n, f) == n;
}

// Made folders get their mode on the folder itself, never through a link.
bool MakeOne(const std::string &path, mode_t mode)
{
    // Made at 0700 and only then given `mode` by fchmod, which the file-mode mask cannot narrow;
    // an entry already there succeeds with its mode untouched.
    if (mkdir(path.c_str(), 0700) != 0)
        return errno == EEXIST;
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = fchmod(fd, mode) == 0;
    close(fd);
    return ok;
}

} // namespace

void PutSpoolHeader(uint8_t out[kSpoolHeaderSize], const SpoolBandHeader &h)
{
    PutLE32(out, h.width);
    PutLE32(out + 4, h.lines);
    PutLE32(out + 8, h.bytesPerPixel);
    PutLE32(out + 12, h.firstLine);
}

SpoolBandHeader GetSpoolHeader(const uint8_t in[kSpoolHeaderSize])
{
    SpoolBandHeader h;
    h.width = GetLE32(in);
    h.lines = GetLE32(in + 4);
    h.bytesPerPixel = GetLE32(in + 8);
    h.firstLine = GetLE32(in + 12);
    return h;
}

bool MakeSharedFolder(const char *folder, mode_t mode)
{
    std::string path(folder ? folder : "");
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty())
        return false;
    struct stat st;
    // An existing path is never changed: it succeeds only as a folder, and stat follows links
    // here.
    if (stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    // The folders above it, as an ordinary folder would be made.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        if (!MakeOne(path.substr(0, slash), 0755))
            return false;
    // Only the last folder gets `mode`; the closing stat confirms a folder stands there, also when
    // MakeOne accepted an existing entry.
    return MakeOne(path, mode) && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void DeleteOldFile(const char *folder, const char *extension, time_t limit)
{
    if (!folder || !extension)
        return;
    DIR *d = opendir(folder);
    if (!d)
        return;
    const int dfd = dirfd(d);
    while (const dirent *e = readdir(d)) {
        // Only the entry's own name: a dot in the folder's path says nothing.
        const char *dot = std::strrchr(e->d_name, '.');
        // The suffix from the last dot must match whole: with ".tmp", "a.tmp" goes, while
        // "a.tmp.bak" and "a.tmpx" stay.
        if (!dot || std::strcmp(dot, extension) != 0)
            continue;
        struct stat st;
        // Judged without following links, so a link is timed and removed as itself; folders and
        // entries that cannot be looked up are skipped.
        if (fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode))
            continue;
        if (st.st_mtime <= limit)
            unlinkat(dfd, e->d_name, 0);
    }
    closedir(d);
}

FILE *CreateNumberedFile(const char *folder, const char *extension, int32_t first, mode_t mode, char *path,
                         size_t pathSize, int32_t *number)
{
    for (int i = 0; i < kNameTries; ++i) {
        // Stops before first + i would overflow: with first = INT32_MAX - 1 only two numbers are
        // tried.
        if (first > INT32_MAX - i)
            return nullptr;
        const int32_t n = first + i;
        // The folder is a plain prefix, so it must end in a separator; a name that does not fit
        // fails rather than being cut short.
        const int len = std::snprintf(path, pathSize, "%s%d%s", folder, n, extension);
        if (len < 0 || size_t(len) >= pathSize)
            return nullptr;
        const int fd = ztfile::CreateNew(path, mode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return nullptr;
        }
        FILE *f = fdopen(fd, "wb");
        if (!f) {
            close(fd);
            unlink(path);
            return nullptr;
        }
        *number = n;
        return f;
    }
    return nullptr;
}

bool AppendSpoolBand(FILE *f, const SpoolBandHeader &h, const uint8_t *pixels)
{
    if (h.width < 1 || h.lines < 1 || (h.bytesPerPixel != 3 && h.bytesPerPixel != 4) || !pixels)
        return false;
    // In 64 bits, 100000 × 100000 × 4 = 4e10 bytes fits where 32 bits would overflow; only a size
    // a size_t cannot hold is refused.
    const uint64_t size = uint64_t(h.width) * uint64_t(h.lines) * uint64_t(h.bytesPerPixel);
    if (size > SIZE_MAX)
        return false;
    uint8_t head[kSpoolHeaderSize];
    PutSpoolHeader(head, h);
    const int fd = fileno(f);
    // 0222 before the first byte and 0444 only after fflush has handed every byte to the file, so
    // the readable mode appears once the band is whole.
    if (fchmod(fd, kWriting) != 0)
        return false;
    if (!WriteAll(f, head, sizeof head) || !WriteAll(f, pixels, size_t(size)) || std::fflush(f) != 0)
        return false;
    return fchmod(fd, kComplete) == 0;
}

bool EndSpoolFile(FILE *f)
{
    // The reader stops at a header whose width and lines are both zero; the remaining bytes are
    // padding.
    static const uint8_t kEnd[kSpoolEndSize] = {};
    const int fd = fileno(f);
    if (fchmod(fd, kWriting) != 0)
        return false;
    if (!WriteAll(f, kEnd, sizeof kEnd) || std::fflush(f) != 0)
        return false;
    return fchmod(fd, kComplete) == 0;
}

SpoolBandReader::~SpoolBandReader()
{
    Close();
}

bool SpoolBandReader::Open(const char *path, uid_t owner, SpoolWait wait)
{
    Close();
    wait_ = wait;
    if (path == nullptr)
        return false;
    // At most `polls` checks `intervalUs` apart (about five seconds with the defaults); lstat so a
    // link is not taken for the file; running out is not a failure, the open is tried anyway.
    for (int i = 0; i < wait_.polls && !(wait_.stop && *wait_.stop); ++i) {
        struct stat st;
        if (lstat(path, &st) == 0 && (st.st_mode & S_IROTH) && st.st_size > 0)
            break;
        usleep(useconds_t(wait_.intervalUs));
    }
    // Never through a link: the file opened is the regular file that
    // stands at the name itself.
    const int fd = ztfile::OpenRegularAt(AT_FDCWD, path, false);
    return fd >= 0 && Attach(fd, owner, wait);
}

bool SpoolBandReader::Attach(int fd, uid_t owner, SpoolWait wait)
{
    Close();
    wait_ = wait;
    fd_ = fd;
    struct stat st;
    // uid_t(-1) accepts any owner; on failure the descriptor is closed, since the reader owns it
    // from here.
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || (owner != uid_t(-1) && st.st_uid != owner)) {
        Close();
        return false;
    }
    consumed_ = 0;
    return true;
}

uint64_t SpoolBandReader::Size() const
{
    struct stat st;
    return fstat(fd_, &st) == 0 ? uint64_t(st.st_size) : 0;
}

void SpoolBandReader::WaitFor(uint64_t size) const
{
    for (int i = 0; i < wait_.polls && !(wait_.stop && *wait_.stop); ++i) {
        struct stat st;
        // The mode bit says no band is mid-write, the size that the bytes are there; both must
        // hold.
        if (fstat(fd_, &st) == 0 && (st.st_mode & S_IROTH) && uint64_t(st.st_size) > size)
            return;
        usleep(useconds_t(wait_.intervalUs));
    }
}

bool SpoolBandReader::ReadFully(void *to, size_t n)
{
    auto *p = static_cast<uint8_t *>(to);
    while (n > 0) {
        const ssize_t got = read(fd_, p, n);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        p += got;
        n -= size_t(got);
    }
    return true;
}

SpoolRead SpoolBandReader::Next(SpoolBandHeader *h, std::vector<uint8_t> *pixels, int32_t maxWidth, int32_t maxLines)
{
    if (fd_ < 0)
        return SpoolRead::End;
    WaitFor(consumed_ + kSpoolHeaderSize);
    uint8_t head[kSpoolHeaderSize];
    if (!ReadFully(head, sizeof head))
        return SpoolRead::End;
    *h = GetSpoolHeader(head);
    // Only width and lines mark the end; the other header fields are not looked at.
    if (h->width == 0 && h->lines == 0)
        return SpoolRead::End;
    // Bounded by the page before anything is allocated.
    if (h->width < 1 || h->width > maxWidth || h->lines < 1 || h->lines > maxLines ||
        (h->bytesPerPixel != 3 && h->bytesPerPixel != 4))
        return SpoolRead::Bad;
    const uint64_t size = uint64_t(h->width) * uint64_t(h->lines) * uint64_t(h->bytesPerPixel);
    // Only what the file holds is allocated: a band the writer completed is
    // there whole.
    const uint64_t end = consumed_ + kSpoolHeaderSize + size;
    // WaitFor wants a size above its argument, so end - 1 waits for end bytes: consumed 0, a
    // 16-byte header and 2 × 3 pixels of 3 bytes give end 34.
    if (Size() < end)
        WaitFor(end - 1);
    // Still too short after the wait: Short before any allocation, with consumed_ unchanged.
    if (Size() < end)
        return SpoolRead::Short;
    try {
        pixels->resize(size_t(size));
    } catch (const std::bad_alloc &) {
        return SpoolRead::Bad;
    }
    if (!ReadFully(pixels->data(), size_t(size)))
        return SpoolRead::Short;
    consumed_ += kSpoolHeaderSize + size;
    return SpoolRead::Band;
}

bool SpoolBandReader::Status(struct stat *st) const
{
    return fd_ >= 0 && fstat(fd_, st) == 0;
}

void SpoolBandReader::Close()
{
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
}

} // namespace ztapi
