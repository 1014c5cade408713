// Chromstrip's chunk walk on any bytes, against a model of it: the output is
// the input without its cHRM and iCCP chunks, every other byte kept in
// order, a length field cut short left out and a cut chunk kept as far as
// it goes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ChunkCopy.h"

namespace {

std::vector<uint8_t> Expected(const uint8_t *d, size_t size, bool *png)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> out;
    *png = size >= 8 && std::memcmp(d, kSignature, 8) == 0;
    if (!*png)
        return out;
    out.assign(d, d + 8);
    uint64_t at = 8;
    while (size - at >= 4) {
        const uint64_t length = uint64_t(d[at]) << 24 | d[at + 1] << 16 | d[at + 2] << 8 | d[at + 3];
        const uint64_t typeBytes = size - at - 4 < 4 ? size - at - 4 : 4;
        const bool profile =
            typeBytes == 4 && (std::memcmp(d + at + 4, "cHRM", 4) == 0 || std::memcmp(d + at + 4, "iCCP", 4) == 0);
        const uint64_t whole = 8 + length + 4;
        const uint64_t kept = size - at < whole ? size - at : whole;
        if (!profile)
            out.insert(out.end(), d + at, d + at + kept);
        at += kept;
        if (kept < whole)
            break;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    FILE *in = fmemopen(const_cast<uint8_t *>(data), size, "rb");
    char *bytes = nullptr;
    size_t written = 0;
    FILE *out = open_memstream(&bytes, &written);
    if (!in || !out)
        abort();
    const chromstrip::CopyStatus status = chromstrip::copyWithoutProfiles(in, out);
    std::fclose(in);
    std::fclose(out);
    bool png = false;
    const std::vector<uint8_t> want = Expected(data, size, &png);
    if (status != (png ? chromstrip::CopyStatus::Done : chromstrip::CopyStatus::NotPng))
        abort();
    if (written != want.size() || (written && std::memcmp(bytes, want.data(), written) != 0))
        abort(); // a byte lost, added or changed
    std::free(bytes);
    return 0;
}
