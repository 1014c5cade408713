/*
 * Builds a resource path from the executable's own path, read from /proc/self/exe: its folder plus
 * ../Resources/<name>.<ext>.
 */
#include "bundle_resources.h"

#include <unistd.h>

namespace ztplat {

std::string MainBundleResourcePath(const std::string &name, const char *ext)
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return std::string();
    char exe[4096];
    // readlink adds no terminator, so n bounds the string; /opt/app/bin/zt gives
    // /opt/app/bin/../Resources/name.ext.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return std::string();
    std::string dir(exe, static_cast<size_t>(n));
    size_t slash = dir.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    dir.resize(slash);
    return dir + "/../Resources/" + name + "." + ext;
}

} // namespace ztplat
