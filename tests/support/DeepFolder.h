// A folder whose whole path is as long as asked, for names near the system's
// path limit: made a step at a time (each name at most 255 bytes), since a
// path that long cannot be made by name in one go.
#ifndef ZT_TESTS_SUPPORT_DEEP_FOLDER_H
#define ZT_TESTS_SUPPORT_DEEP_FOLDER_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace zttest {

/* A folder whose path is `length` bytes long, below `base`; empty when not
 * made. */
inline std::string DeepFolder(const std::string &base, size_t length)
{
    std::string path = base;
    int dir = ::open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    while (dir >= 0 && path.size() < length) {
        const size_t left = length - path.size();
        const std::string name(left > 256 ? 200 : left - 1, 'd');
        const int next = ::mkdirat(dir, name.c_str(), 0700) == 0
                             ? ::openat(dir, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)
                             : -1;
        ::close(dir);
        dir = next;
        path += "/" + name;
    }
    if (dir < 0)
        return "";
    ::close(dir);
    return path;
}

} // namespace zttest

#endif
