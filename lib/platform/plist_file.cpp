#include "plist_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <plist/plist.h>

namespace ztplatform {
namespace {

// Model files are a few hundred bytes; anything far larger is not one.
constexpr off_t kMaxPlistBytes = 1 << 20;

bool ReadSmallFile(const char *path, std::vector<char> *out)
{
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= kMaxPlistBytes;
    if (ok) {
        out->resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (got < out->size()) {
            ssize_t n = read(fd, out->data() + got, out->size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        out->resize(got);
        ok = got > 0;
    }
    close(fd);
    return ok;
}

int64_t LeadingInteger(const char *s)
{
    // As atoi would read it, without its overflow.
    char *end = nullptr;
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    return end == s ? 0 : static_cast<int64_t>(v);
}

} // namespace

bool PlistReadInt(const char *path, const char *key, int64_t *value)
{
    if (!path || !key || !value)
        return false;
    std::vector<char> data;
    if (!ReadSmallFile(path, &data))
        return false;
    plist_t root = nullptr;
    plist_from_memory(data.data(), static_cast<uint32_t>(data.size()), &root);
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
                free(s);
                found = true;
            }
        }
    }
    plist_free(root);
    return found;
}

} // namespace ztplatform
