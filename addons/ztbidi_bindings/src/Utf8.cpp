/*
 * Checks UTF-8 by reading each lead byte, choosing how many continuation bytes follow and the
 * range the first of them must fall in.
 */
#include "Utf8.h"

namespace ztbidi_bindings {

bool is_utf8(const std::string &text)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text.data());
    const unsigned char *end = p + text.size();
    while (p < end) {
        unsigned char c = *p++;
        if (c < 0x80) {
            continue;
        }
        int more;
        unsigned char low = 0x80, high = 0xBF;
        // C0 and C1 would only start overlong forms; those, 80 to BF as lead bytes, and F5 to FF
        // all fall to the else.
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            // E0 80 80 fails as overlong, because E0 requires a second byte from A0. ED requires
            // 9F or below, which keeps out surrogates, and F4 requires 8F or below, which keeps
            // out values past U+10FFFF.
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // The length test runs before *p is read, so a sequence cut off at the end fails without
        // reading past it.
        if (end - p < more || *p < low || *p > high) {
            return false;
        }
        ++p;
        for (int i = 1; i < more; ++i, ++p) {
            if (*p < 0x80 || *p > 0xBF) {
                return false;
            }
        }
    }
    return true;
}

} // namespace ztbidi_bindings
