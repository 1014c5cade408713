// Property-list files (XML or binary) read through libplist.
#ifndef ZT_PLATFORM_PLIST_FILE_H
#define ZT_PLATFORM_PLIST_FILE_H

#include <cstdint>

namespace ztplatform {

// The integer value of `key` in the top-level dictionary of the property list
// at `path`; a text value counts with its leading integer (0 when it has
// none). False when the file is missing, too large, not a property list
// whose top level is a dictionary, or has no such key of those kinds.
bool PlistReadInt(const char *path, const char *key, int64_t *value);

} // namespace ztplatform

#endif
