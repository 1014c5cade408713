// Where sendPrintData finds its print file: a name joined to the instance's
// base folder, and the test that the file may be sent.
#ifndef ZTLIB_BINDINGS_TARGET_PATH_H
#define ZTLIB_BINDINGS_TARGET_PATH_H

#include <string>

namespace ztlib_bindings {

// `file_name` alone when it begins with "/", else the two joined with one
// "/" between them (none added after an empty or "/"-ended folder). The
// path is not normalised.
std::string join_target(const std::string &base_dir, const std::string &file_name);

// True when `target` (made by join_target) names a regular file, following
// links, and, for a relative `file_name`, that file lies inside the base
// folder (the working folder when `base_dir` is empty) once ".." and links
// are resolved.
bool target_is_sendable(const std::string &base_dir, const std::string &file_name, const std::string &target);

} // namespace ztlib_bindings

#endif
