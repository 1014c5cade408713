/*
 * Decodes one UTF-8 character at a time and checks whole texts with it. Failure is signalled by a
 * length of 0, and the returned value is then 0 too.
 */
#include "Utf8.h"

namespace zt_addon {

uint32_t decode_utf8(const std::string &text, size_t at, size_t &length)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text.data()) + at;
    const size_t left = text.size() - at;
    const unsigned char c = p[0];
    length = 0;
    if (c < 0x80) {
        length = 1;
        return c;
    }
    // The lead byte fixes the length and the range of the second byte, which
    // keeps out overlong forms, surrogates and values above U+10FFFF.
    size_t n;
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        low = c == 0xE0 ? 0xA0 : 0x80;
        high = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        low = c == 0xF0 ? 0x90 : 0x80;
        high = c == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (left < n || p[1] < low || p[1] > high) {
        return 0;
    }
    // The lead byte keeps its low 7 - n bits: for C3 A9, 0xC3 & 0x1F = 3, then 3 << 6 | 0x29 =
    // 0xE9.
    uint32_t cp = c & (0x7F >> n);
    for (size_t i = 1; i < n; ++i) {
        if (p[i] < 0x80 || p[i] > 0xBF) {
            return 0;
        }
        cp = cp << 6 | (p[i] & 0x3F);
    }
    length = n;
    return cp;
}

bool is_utf8(const std::string &text)
{
    for (size_t at = 0; at < text.size();) {
        size_t n;
        decode_utf8(text, at, n);
        // The length marks failure rather than the value, since a NUL byte decodes to 0 with
        // length 1.
        if (n == 0) {
            return false;
        }
        at += n;
    }
    return true;
}

} // namespace zt_addon
