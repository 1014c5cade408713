/*
 * Builds the print file's path from the base folder and checks it before sending. The file must be
 * a regular file and, for a relative name, must resolve inside the base folder.
 */
#include "TargetPath.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>

namespace ztlib_bindings {
namespace {

bool real_path(const std::string &path, std::string &out)
{
    // realpath with a null buffer allocates the result, which std::free releases; it fails for
    // paths that do not exist.
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) {
        return false;
    }
    out = resolved.get();
    return true;
}

} // namespace

std::string join_target(const std::string &base_dir, const std::string &file_name)
{
    if (!file_name.empty() && file_name[0] == '/') {
        return file_name;
    }
    if (!base_dir.empty() && base_dir.back() != '/') {
        return base_dir + "/" + file_name;
    }
    return base_dir + file_name;
}

bool target_is_sendable(const std::string &base_dir, const std::string &file_name, const std::string &target)
{
    // c_str would cut the path at an embedded NUL.
    if (target.find('\0') != std::string::npos) {
        return false;
    }
    struct stat st;
    if (stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    if (!file_name.empty() && file_name[0] == '/') {
        return true;
    }
    // A relative name stays under the base folder: "../x" and links that
    // point outside it are not sent.
    std::string base, file;
    if (!real_path(base_dir.empty() ? "." : base_dir, base) || !real_path(target, file)) {
        return false;
    }
    if (base == "/") {
        return true;
    }
    // The '/' after the prefix keeps "/data2/x" from passing for the base "/data".
    return file.size() > base.size() && file.compare(0, base.size(), base) == 0 && file[base.size()] == '/';
}

} // namespace ztlib_bindings
