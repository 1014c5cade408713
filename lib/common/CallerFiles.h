/* Files that callers name, inputs and outputs alike, are regular files: a
 * FIFO or a device never blocks a call, and an output never writes into a
 * file that is already there (another user may have planted it). An output
 * is written as a new file of the caller beside its name and renamed into
 * place once it is whole. */
#ifndef ZT_COMMON_CALLERFILES_H
#define ZT_COMMON_CALLERFILES_H

#include <sys/types.h>

#include <cstdio>
#include <string>

namespace ztfile {

/* A descriptor open for reading on a regular file, or -1 (errno EINVAL for
 * any other kind). Opening never waits for a FIFO's writer. */
int OpenRegular(const char *path);
/* The same as a binary read stream, or null. */
FILE *OpenRegularStream(const char *path);

/* Appends to `path` when it is a regular file of the caller's, or creates it
 * when nothing is there; null for a file of another user or any other kind. */
FILE *OpenOwnAppend(const char *path, mode_t mode, bool exactMode);

/* An output written under a temporary name beside its final name. */
class NewFile {
public:
    NewFile() = default;
    ~NewFile() { Discard(); }
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    /* Creates the temporary file. False (nothing made) when the name holds
     * something other than a regular file, or a file of another user that a
     * rename could not replace. The new file gets `mode` as it stands when
     * exactMode is set, else narrowed by the file-mode mask. */
    bool Open(const char *target, mode_t mode, bool exactMode);
    bool IsOpen() const { return fd_ >= 0 || stream_ != nullptr; }
    /* The file as a binary write stream, owned by this object. */
    FILE *Stream();
    /* The temporary file's name, for code that opens it itself. */
    const char *TempPath() const { return temp_.c_str(); }
    /* Closes the file and renames it into place; false when a write, the
     * close or the rename failed (the temporary file is then removed). */
    bool Commit();
    /* Closes and removes the temporary file. */
    void Discard();

private:
    bool Close();
    int fd_ = -1;
    FILE *stream_ = nullptr;
    std::string target_, temp_;
};

/* Writes `size` bytes as the whole new content of `target`. */
bool WriteWhole(const char *target, const void *data, size_t size, mode_t mode, bool exactMode);

} // namespace ztfile

#endif
