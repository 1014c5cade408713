// The text form of a string inside the addons' debug records. Plain C++.
#ifndef ZT_ADDON_DEBUG_TEXT_H
#define ZT_ADDON_DEBUG_TEXT_H

#include <string>

namespace zt_addon {

// The text between double quotes, with \" \\ \t \r \n \0, and \u{hex} for
// other control characters, invisible format characters, private-use and
// non-characters, and combining marks. Bytes that are not UTF-8 come out
// as \x{hex}.
std::string quoted(const std::string &text);

} // namespace zt_addon

#endif
