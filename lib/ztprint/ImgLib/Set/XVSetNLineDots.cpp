/* Plane scans of the line setter: trimming and dot counting, a word at a time. */
#include <cstring>

#include "XVSetNLineInternal.h"

namespace {

// memcpy avoids unaligned and aliasing loads. Host byte order does not matter, since words are
// only tested for zero or popcounted.
inline uint64_t Load64(const uint8_t *p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

} // namespace

int32_t AnalyzeOffset(int32_t plane, const uint8_t *bytes, int32_t count, BINARIZATION_TYPE type, int32_t *left,
                      int32_t *right)
{
    if (left == nullptr || right == nullptr || count < 0 || (count > 0 && bytes == nullptr))
        return XV_ERR_SET_LINE;
    int32_t l = 0;
    // Skips zero bytes eight at a time, then one by one.
    while (l + 8 <= count && Load64(bytes + l) == 0)
        l += 8;
    while (l < count && bytes[l] == 0)
        ++l;
    // A blank or empty plane reports left equal to count, which callers treat as nothing to send.
    if (l == count) {
        *left = count;
        *right = 0;
        return 0;
    }
    int32_t r = count;
    while (r - 8 >= l && Load64(bytes + r - 8) == 0)
        r -= 8;
    // No bound check is needed, since a nonzero byte exists at or after l.
    while (bytes[r - 1] == 0)
        --r;
    // End index becomes a trailing count. For 10 bytes nonzero at 3..6, left is 3 and right is 3.
    // For two-bit planes both round down to 2, widening the kept span to bytes 2..7.
    r = count - r;
    /* Two-bit planes are cut on even bytes. */
    if (xvset::TwoBitSlot(int32_t(type), plane)) {
        l &= ~1;
        r &= ~1;
    }
    *left = l;
    *right = r;
    return 0;
}

namespace xvset {

void CountDots(const uint8_t *p, int32_t n, bool twoBit, int32_t *c)
{
    constexpr uint64_t kLow = 0x5555555555555555ull;
    uint64_t c3 = 0, c2 = 0, c1 = 0;
    int32_t i = 0;
    if (twoBit) {
        for (; i + 8 <= n; i += 8) {
            uint64_t x = Load64(p + i);
            // hi and lo hold each pixel's high and low bit at its even position. Their
            // combinations popcount the pixels of value 3, 2 and 1.
            uint64_t hi = (x >> 1) & kLow, lo = x & kLow;
            c3 += uint64_t(__builtin_popcountll(hi & lo));
            c2 += uint64_t(__builtin_popcountll(hi & ~lo));
            c1 += uint64_t(__builtin_popcountll(lo & ~hi));
        }
        for (; i < n; ++i) {
            for (int k = 0; k < 8; k += 2) {
                int v = (p[i] >> k) & 3;
                c3 += v == 3;
                c2 += v == 2;
                c1 += v == 1;
            }
        }
        // Added through uint32 so the counters wrap modulo 2^32.
        c[0] = int32_t(uint32_t(c[0]) + uint32_t(c3));
        c[1] = int32_t(uint32_t(c[1]) + uint32_t(c2));
        c[2] = int32_t(uint32_t(c[2]) + uint32_t(c1));
        return;
    }
    for (; i + 8 <= n; i += 8)
        c3 += uint64_t(__builtin_popcountll(Load64(p + i)));
    for (; i < n; ++i)
        c3 += uint64_t(__builtin_popcount(p[i]));
    c[0] = int32_t(uint32_t(c[0]) + uint32_t(c3));
}

} // namespace xvset
