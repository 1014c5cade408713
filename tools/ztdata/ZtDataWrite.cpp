// Writing the driver folder's files: little-endian packing, the common
// header, and files that other users read created safely.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ZtData.h"

namespace ztdata {

// A function-local static, so every caller gets a reference to the same list, created on the first
// call.
std::vector<Kind> &Kinds()
{
    static std::vector<Kind> kinds;
    return kinds;
}

// Low byte first: 0x1234 appends 0x34, then 0x12.
void PutU16(Bytes &b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void PutI32(Bytes &b, int32_t v)
{
    // Grows the buffer by four bytes and fills them through PutI32At, so appended and patched
    // values share one byte order.
    size_t at = b.size();
    b.resize(at + 4);
    PutI32At(b, at, v);
}

void PutF32(Bytes &b, float v)
{
    size_t at = b.size();
    b.resize(at + 4);
    PutF32At(b, at, v);
}

void PutI32At(Bytes &b, size_t offset, int32_t v)
{
    // Going through uint32_t keeps a negative value's two's-complement bits: -1 writes FF FF FF
    // FF. b.at throws std::out_of_range if offset + 4 passes the end.
    uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i)
        b.at(offset + i) = uint8_t(u >> (8 * i));
}

void PutF32At(Bytes &b, size_t offset, float v)
{
    uint32_t u;
    // memcpy takes the float's bit pattern unchanged: 1.0f is 0x3F800000 and is stored as 00 00 80
    // 3F.
    std::memcpy(&u, &v, 4);
    PutI32At(b, offset, int32_t(u));
}

Bytes CommonHeader(const char *magic, int32_t kind, int32_t bits)
{
    // The header is 116 zero bytes. The magic string goes at the start with its terminating NUL,
    // kind goes at offset 32 and bits at offset 36; every other byte stays zero.
    Bytes b(116, 0);
    std::memcpy(b.data(), magic, std::strlen(magic) + 1);
    PutI32At(b, 32, kind);
    PutI32At(b, 36, bits);
    return b;
}

std::vector<uint16_t> Curve256(double (*f)(double, double), double param, double full)
{
    std::vector<uint16_t> c(256);
    for (int i = 0; i < 256; ++i) {
        // Samples f at 256 evenly spaced inputs from 0 to 1, clamps each result to [0, 1] and
        // scales it by full. For example, with the identity function and full 65535, i = 128 gives
        // 128/255 * 65535 = 32896.
        double v = f(i / 255.0, param);
        v = std::fmin(std::fmax(v, 0.0), 1.0);
        c[i] = uint16_t(std::lround(v * full));
    }
    return c;
}

void PutCurve(Bytes &b, const std::vector<uint16_t> &curve)
{
    // Two bytes per entry, so a 256-entry curve adds 512 bytes.
    for (uint16_t v : curve)
        PutU16(b, v);
}

namespace {

bool SameContent(const std::string &path, const Bytes &bytes)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    // It reads one byte more than expected, so a longer file returns n > size and counts as
    // different. A file that cannot be opened also counts as different.
    Bytes have(bytes.size() + 1);
    size_t n = std::fread(have.data(), 1, have.size(), f);
    std::fclose(f);
    return n == bytes.size() && std::memcmp(have.data(), bytes.data(), n) == 0;
}

}  // namespace

// Unchanged files are left alone so their times stay; a changed file is
// written beside its name (O_EXCL|O_NOFOLLOW, mode set on the descriptor)
// and renamed over it, so a reader never sees half a file.
bool Output::Write(const std::string &name, const Bytes &bytes) const
{
    std::string path = folder + name;
    if (SameContent(path, bytes))
        return true;
    std::string tmp = path + ".new";
    // A leftover ".new" file from an earlier run would make the O_EXCL open fail, so it is removed
    // first. O_NOFOLLOW makes the open fail instead of following a link placed at that name.
    unlink(tmp.c_str());
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "ztdata: cannot create %s: %s\n", tmp.c_str(), std::strerror(errno));
        return false;
    }
    // open's mode is reduced by the umask, so fchmod on the descriptor sets the final 0644
    // exactly.
    bool ok = fchmod(fd, 0644) == 0;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted write is retried. A zero-byte write counts as failure, so the loop cannot
        // spin forever.
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += size_t(n);
    }
    // The descriptor is closed on every path, and a close error counts too, since it can report
    // data that was not stored.
    ok = close(fd) == 0 && ok;
    ok = ok && rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::fprintf(stderr, "ztdata: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        // On failure only the temporary file is removed; the file at path keeps its old content.
        unlink(tmp.c_str());
    }
    return ok;
}

bool Output::WriteText(const std::string &name, const std::string &text) const
{
    return Write(name, Bytes(text.begin(), text.end()));
}

}  // namespace ztdata
