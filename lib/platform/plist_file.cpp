/*
 * Reads one integer of a property list: the file is read whole up to 1 MiB, parsed by libplist,
 * and the key looked up in the top-level dictionary, where an unsigned integer is taken as it is
 * and a string through LeadingInteger.
 */
#include "plist_file.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <plist/plist.h>

#include "CallerFiles.h"

namespace ztplatform {
namespace {

// Model files are a few hundred bytes; anything far larger is not one.
constexpr size_t kMaxPlistBytes = 1 << 20;

int64_t LeadingInteger(const char *s)
{
    // As atoi would read it, without its overflow.
    char *end = nullptr;
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    // strtoll skips leading spaces, takes a sign and clamps out-of-range values: "42abc" gives 42,
    // "abc" gives 0.
    return end == s ? 0 : static_cast<int64_t>(v);
}

} // namespace

bool PlistReadInt(const char *path, const char *key, int64_t *value)
{
    if (!path || !key || !value)
        return false;
    std::string data;
    if (!ztfile::ReadWhole(path, &data, kMaxPlistBytes) || data.empty())
        return false;
    plist_t root = nullptr;
    plist_from_memory(data.data(), static_cast<uint32_t>(data.size()), &root);
    // libplist leaves root null for data that is not a property list.
    if (!root)
        return false;
    bool found = false;
    if (plist_get_node_type(root) == PLIST_DICT) {
        plist_t item = plist_dict_get_item(root, key);
        if (item && plist_get_node_type(item) == PLIST_UINT) {
            uint64_t u = 0;
            plist_get_uint_val(item, &u);
            *value = static_cast<int64_t>(u);
            found = true;
        } else if (item && plist_get_node_type(item) == PLIST_STRING) {
            char *s = nullptr;
            plist_get_string_val(item, &s);
            if (s) {
                *value = LeadingInteger(s);
                // plist_get_string_val hands out a copy that the caller frees.
                free(s);
                found = true;
            }
        }
    }
    plist_free(root);
    return found;
}

} // namespace ztplatform
