// Writes a library that an addon carries as bytes into a folder the host
// named, so that it can be opened with the dynamic loader.
#ifndef ZT_ADDON_LIBRARY_FILE_H
#define ZT_ADDON_LIBRARY_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace zt_addon {

struct LibraryFileResult {
    bool ok = false;
    std::string path;  // folder joined with the file name
    std::string error; // what failed, with the system's error text
};

// Creates the folder (0755 under the umask) and refuses one that others could
// change: group- or world-writable without the sticky bit, or owned by a user
// other than this process's or root, itself or any folder above it. The bytes
// go to a new file beside the path (0644 under the umask, never wider than a
// file it replaces) that is synced and renamed over the path; anything at the
// path but a regular file (a link, a FIFO, a folder) is refused and left as
// it is. The file found at the path afterwards must hold exactly the bytes.
// With `overwrite` an existing file (or link) is removed first.
LibraryFileResult write_library_file(const std::string &file_name, const std::string &folder, bool overwrite,
                                     const uint8_t *bytes, size_t size);

// "<what>: <system text> (os error N)", with "not a regular file" for the
// caller-files helper's ztfile::kNotRegular.
std::string system_error_text(const std::string &what, int error);

} // namespace zt_addon

#endif
