#include "DebugText.h"

#include "Utf8.h"

#include <cstdint>
#include <cstdio>

namespace zt_addon {
namespace {

struct Range {
    uint32_t first, last;
};

// Characters that do not show as themselves: controls, invisible format
// characters, private use and non-characters.
constexpr Range kHidden[] = {
    {0x0000, 0x001f}, {0x007f, 0x009f}, {0x00ad, 0x00ad}, {0x061c, 0x061c},   {0x180e, 0x180e},
    {0x200b, 0x200f}, {0x2028, 0x202e}, {0x2060, 0x206f}, {0xd800, 0xdfff},   {0xe000, 0xf8ff},
    {0xfdd0, 0xfdef}, {0xfeff, 0xfeff}, {0xfff9, 0xfffb}, {0xe0000, 0xe0fff}, {0xf0000, 0x10ffff},
};
// Combining marks, which would join the character before them.
constexpr Range kCombining[] = {
    {0x0300, 0x036f}, {0x0483, 0x0489}, {0x0591, 0x05bd}, {0x1ab0, 0x1aff},   {0x1dc0, 0x1dff},
    {0x20d0, 0x20ff}, {0xfe00, 0xfe0f}, {0xfe20, 0xfe2f}, {0xe0100, 0xe01ef},
};

// Linear scan with inclusive bounds on both ends.
template <size_t N> bool in(const Range (&ranges)[N], uint32_t cp)
{
    for (const Range &r : ranges) {
        if (cp >= r.first && cp <= r.last) {
            return true;
        }
    }
    return false;
}

bool is_noncharacter(uint32_t cp)
{
    // Matches the last two code points of every plane: 0x1fffe and 0x1ffff both give 0xfffe after
    // the mask.
    return (cp & 0xfffe) == 0xfffe;
}

std::string braced(const char *prefix, uint32_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "\\%s{%x}", prefix, unsigned(value));
    return text;
}

} // namespace

std::string quoted(const std::string &text)
{
    std::string out = "\"";
    for (size_t at = 0; at < text.size();) {
        size_t n;
        uint32_t cp = decode_utf8(text, at, n);
        // No code point decodes here: this single byte is escaped and the scan resumes at the next
        // byte.
        if (n == 0) {
            out += braced("x", static_cast<unsigned char>(text[at]));
            ++at;
            continue;
        }
        switch (cp) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case 0:
            out += "\\0";
            break;
        default:
            if (in(kHidden, cp) || in(kCombining, cp) || is_noncharacter(cp)) {
                out += braced("u", cp);
            } else {
                // The original n bytes are copied, not re-encoded.
                out.append(text, at, n);
            }
        }
        at += n;
    }
    return out + "\"";
}

} // namespace zt_addon
