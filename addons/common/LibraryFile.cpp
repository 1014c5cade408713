/*
 * Puts a carried library on disk for the dynamic loader. write_library_file first creates the
 * folder with make_folders, then has folder_is_safe check it and every folder above it, joins the
 * path, and optionally unlinks what is there. It writes the bytes through a ztfile::NewFile: Open,
 * then write_all on its descriptor, then Commit. Last, holds_exactly reads the path back. Each
 * failure sets the result's error through system_error_text and returns early, and ok is set only
 * by the read-back.
 */
#include "LibraryFile.h"

#include "CallerFiles.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zt_addon {
namespace {

// Closes the descriptor on every return path of holds_exactly.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0) {
            close(fd);
        }
    }
};

// mkdir -p: every missing folder of the path, an existing one is no error.
bool make_folders(const std::string &folder, std::string &error)
{
    std::string partial;
    size_t pos = 0;
    // `<=` lets the last part, with no trailing slash, be created too. For "a/b" the loop makes
    // "a", then "a/b".
    while (pos <= folder.size()) {
        size_t slash = folder.find('/', pos);
        if (slash == std::string::npos) {
            slash = folder.size();
        }
        partial = folder.substr(0, slash);
        pos = slash + 1;
        // Empty parts, from a leading or doubled slash, and "." or "..", already exist.
        if (partial.empty() || partial == "." || partial == "..") {
            continue;
        }
        // EEXIST is accepted even for a non-folder. The stat after the loop catches that case.
        if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
            error = system_error_text("cannot create " + partial, errno);
            return false;
        }
    }
    // stat follows links, so a link to a folder passes here.
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0) {
        error = system_error_text("cannot create " + folder, errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = system_error_text("cannot create " + folder, ENOTDIR);
        return false;
    }
    return true;
}

// A folder that another user can change could swap the library for code of
// theirs between our write and the loader's open.
bool folder_is_safe(const std::string &folder, std::string &error)
{
    char resolved[PATH_MAX];
    // realpath resolves links first, so the lstat walk below inspects the real folders.
    if (!realpath(folder.c_str(), resolved)) {
        error = system_error_text("cannot resolve " + folder, errno);
        return false;
    }
    std::string path = resolved;
    const uid_t me = geteuid();
    for (;;) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0) {
            error = system_error_text("cannot inspect " + path, errno);
            return false;
        }
        if (st.st_uid != me && st.st_uid != 0) {
            error = "refusing folder " + path + ": owned by another user";
            return false;
        }
        // A sticky shared folder, such as mode 1777, is allowed. Without the sticky bit, group or
        // world write refuses.
        if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX)) {
            error = "refusing folder " + path + ": writable by others";
            return false;
        }
        if (path == "/") {
            return true;
        }
        size_t slash = path.rfind('/');
        // Walks up one level per pass: "/a/b" gives "/a", then "/" (slash at 0), where the loop
        // returns.
        path = slash == 0 ? "/" : path.substr(0, slash);
    }
}

bool write_all(int fd, const uint8_t *bytes, size_t size, std::string &error)
{
    while (size > 0) {
        ssize_t n = write(fd, bytes, size);
        // EINTR retries. A zero-byte write is reported as EIO so the text has a cause. Partial
        // writes advance the pointer.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = system_error_text("cannot write the library", n == 0 ? EIO : errno);
            return false;
        }
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

bool holds_exactly(const std::string &path, const uint8_t *bytes, size_t size, std::string &error)
{
    Fd f;
    f.fd = ztfile::OpenRegular(path.c_str());
    struct stat st {};
    if (f.fd < 0 || fstat(f.fd, &st) != 0) {
        error = system_error_text("cannot read back " + path, errno);
        return false;
    }
    // The size is compared first, so a file of the wrong length fails without reading.
    if (uint64_t(st.st_size) != uint64_t(size)) {
        error = "library file " + path + " differs from the carried library";
        return false;
    }
    std::vector<uint8_t> buffer(64 * 1024);
    size_t done = 0;
    while (done < size) {
        ssize_t n = read(f.fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Also fails when reads return more than `size` in total, which keeps memcmp inside
        // `bytes`.
        if (n <= 0 || uint64_t(done) + uint64_t(n) > uint64_t(size) ||
            std::memcmp(buffer.data(), bytes + done, size_t(n)) != 0) {
            error = "library file " + path + " differs from the carried library";
            return false;
        }
        done += size_t(n);
    }
    return true;
}

} // namespace

std::string system_error_text(const std::string &what, int error)
{
    // Gives, for example, "cannot write the library: <reason> (os error 5)".
    return what + ": " + ztfile::Reason(error) + " (os error " + std::to_string(error) + ")";
}

LibraryFileResult write_library_file(const std::string &file_name, const std::string &folder, bool overwrite,
                                     const uint8_t *bytes, size_t size)
{
    LibraryFileResult result;
    if (!make_folders(folder, result.error) || !folder_is_safe(folder, result.error)) {
        return result;
    }
    result.path = folder;
    // Adds one slash between folder and name unless the folder already ends in one.
    if (!result.path.empty() && result.path.back() != '/') {
        result.path += '/';
    }
    result.path += file_name;
    if (overwrite) {
        // The unlink result is ignored: a missing file is no error.
        unlink(result.path.c_str());
    }

    // A new file beside the name, synced and renamed into place when whole:
    // a loader in another process never sees half a library.
    ztfile::NewFile file;
    if (!file.Open(result.path.c_str(), 0644)) {
        result.error = system_error_text("cannot create a file beside " + result.path, errno);
        return result;
    }
    if (!write_all(file.Descriptor(), bytes, size, result.error)) {
        return result;
    }
    if (!file.Commit()) {
        result.error = system_error_text("cannot write " + result.path, errno);
        return result;
    }
    // ok is true only when the committed file reads back byte for byte.
    result.ok = holds_exactly(result.path, bytes, size, result.error);
    return result;
}

} // namespace zt_addon
