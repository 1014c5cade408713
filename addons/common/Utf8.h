// The one reader of UTF-8 in the addons: well-formed UTF-8 only, no overlong
// forms, no surrogates, nothing above U+10FFFF, and none of the lead bytes
// C0, C1 and F5 to FF. Plain C++.
#ifndef ZT_ADDON_UTF8_H
#define ZT_ADDON_UTF8_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace zt_addon {

// The character that starts at byte `at` of `text` and, in `length`, its
// number of bytes; `length` is 0 when the bytes there start no well-formed
// character (`at` must lie inside the text).
uint32_t decode_utf8(const std::string &text, size_t at, size_t &length);

// True when the whole text is well-formed UTF-8.
bool is_utf8(const std::string &text);

} // namespace zt_addon

#endif
