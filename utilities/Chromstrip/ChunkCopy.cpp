#include "ChunkCopy.h"

#include <cstring>
#include <memory>
#include <new>

namespace chromstrip {

namespace {

constexpr size_t kBlock = 64 * 1024;

size_t ReadSome(FILE *in, uint8_t *to, size_t n)
{
    return std::fread(to, 1, n, in);
}

bool WriteAll(FILE *out, const uint8_t *from, size_t n)
{
    return std::fwrite(from, 1, n, out) == n;
}

// Passes `n` bytes of the input to the output (or drops them when `out` is
// null) in blocks; stops early at the end of the input.
CopyStatus Pass(FILE *in, FILE *out, uint64_t n, uint8_t *block, bool *ended)
{
    if (!out && n > 0 && fseeko(in, off_t(n), SEEK_CUR) == 0)
        return CopyStatus::Done; // a later read finds whether the skip went past the end
    while (n > 0) {
        const size_t want = n < kBlock ? size_t(n) : kBlock;
        const size_t got = ReadSome(in, block, want);
        if (got && out && !WriteAll(out, block, got))
            return CopyStatus::WriteError;
        n -= got;
        if (got < want) {
            *ended = true;
            return std::ferror(in) ? CopyStatus::ReadError : CopyStatus::Done;
        }
    }
    return CopyStatus::Done;
}

} // namespace

bool checkSignature(const uint8_t *bytes, size_t count)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return count <= sizeof kSignature && std::memcmp(bytes, kSignature, count) == 0;
}

bool checkProfile(const uint8_t *bytes, size_t count)
{
    return count <= 4 && (std::memcmp(bytes, "cHRM", count) == 0 || std::memcmp(bytes, "iCCP", count) == 0);
}

CopyStatus copyWithoutProfiles(FILE *in, FILE *out)
{
    uint8_t signature[8];
    const size_t got = ReadSome(in, signature, sizeof signature);
    if (std::ferror(in))
        return CopyStatus::ReadError;
    if (got < sizeof signature || !checkSignature(signature, sizeof signature))
        return CopyStatus::NotPng;
    if (!WriteAll(out, signature, sizeof signature))
        return CopyStatus::WriteError;
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[kBlock]);
    if (!block)
        return CopyStatus::NoMemory;
    for (;;) {
        uint8_t head[8];
        const size_t n = ReadSome(in, head, 8);
        if (n < 8) {
            if (std::ferror(in))
                return CopyStatus::ReadError;
            // A cut length field is left out; a whole one with a cut type
            // is written as read.
            if (n >= 4 && !WriteAll(out, head, n))
                return CopyStatus::WriteError;
            return CopyStatus::Done;
        }
        const uint64_t length = uint64_t(head[0]) << 24 | uint64_t(head[1]) << 16 | uint64_t(head[2]) << 8 | head[3];
        const bool profile = checkProfile(head + 4, 4);
        if (!profile && !WriteAll(out, head, 8))
            return CopyStatus::WriteError;
        bool ended = false;
        const CopyStatus s = Pass(in, profile ? nullptr : out, length + 4, block.get(), &ended);
        if (s != CopyStatus::Done || ended)
            return s;
    }
}

} // namespace chromstrip
