/* Files that callers name, inputs and outputs alike, are regular files: a
 * FIFO or a device never blocks a call nor has its driver opened, and an
 * output never writes into a file that is already there (another user may
 * have planted it). An output is written as a new file of the caller beside
 * its name, synced, and renamed into place once it is whole; a failure
 * leaves the old file as it was and no temporary file behind.
 *
 * This is the one place that opens such names: every reader and writer of
 * a caller's, a job's, a printer's or a folder listing's file calls it. */
#ifndef ZT_COMMON_CALLERFILES_H
#define ZT_COMMON_CALLERFILES_H

#include <sys/types.h>

#include <cstdio>
#include <string>

namespace ztfile {

/* The errno these calls leave when a name holds something other than a
 * regular file (a folder, a FIFO, a device, a socket, or a link where none
 * is followed). No system call gives it, so it has this one meaning. */
constexpr int kNotRegular = 0x5a54;
/* The text of an errno left by these calls ("not a regular file" for the
 * above, the system's text otherwise). */
const char *Reason(int err);

/* A descriptor open for reading on a regular file, or -1 with errno set.
 * The kind is checked before the file is opened for reading, so opening
 * never waits for a FIFO's writer nor runs a device's open. */
int OpenRegular(const char *path);
/* The same relative to a folder's descriptor (AT_FDCWD for none); with
 * `followLinks` false a link at the name is refused (kNotRegular). */
int OpenRegularAt(int dirfd, const char *name, bool followLinks = true);
/* The same as a binary read stream, or null. */
FILE *OpenRegularStream(const char *path);

/* Appends to `path` when it is a regular file of the caller's with no other
 * link to it (EMLINK otherwise), or creates it when nothing is there (mode
 * `mode` less the file-mode mask); null for a file of another user (EPERM)
 * or of any other kind. */
FILE *OpenOwnAppend(const char *path, mode_t mode);

/* A new file made at `path` itself (never through a link, never over
 * anything there: EEXIST), given exactly `mode` on its descriptor, for a
 * file another process reads while it is written. A descriptor open for
 * writing, or -1. */
int CreateNew(const char *path, mode_t mode);

/* An output written under a temporary name beside its final name. The
 * folder is held open, so a name as long as the system allows is written
 * even where the temporary name would make the whole path too long. */
class NewFile {
public:
    NewFile() = default;
    ~NewFile() { Discard(); }
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    /* Creates the temporary file. False (nothing made) when the name holds
     * something other than a regular file, or a file of another user that a
     * rename could not replace. The new file gets the mode of the file it
     * replaces, never wider than `mode`; with nothing there, `mode` less the
     * file-mode mask. */
    bool Open(const char *target, mode_t mode);
    bool IsOpen() const { return fd_ >= 0 || stream_ != nullptr; }
    /* The file as a binary write stream, owned by this object. */
    FILE *Stream();
    /* The temporary file's descriptor, owned by this object (the stream's
     * once there is one), open for reading and writing; -1 when not open.
     * Code that needs a handle of its own dups it, never opens by name. */
    int Descriptor() const;
    /* Flushes, syncs and closes the file and renames it into place; false
     * when a write, the sync, the close or the rename failed (the temporary
     * file is then removed and the old file stays as it was). */
    bool Commit();
    /* Closes and removes the temporary file. */
    void Discard();

private:
    bool Close(bool sync);
    int dir_ = -1;
    int fd_ = -1;
    FILE *stream_ = nullptr;
    std::string name_, temp_;
};

/* Writes `size` bytes as the whole new content of `target`. */
bool WriteWhole(const char *target, const void *data, size_t size, mode_t mode);

/* Reads the whole of a regular file named by a caller, at most `limit`
 * bytes (EFBIG beyond). */
bool ReadWhole(const char *path, std::string *content, size_t limit);
/* Reads the first `size` bytes of a regular file, or fewer when it is
 * shorter; -1 when it cannot be opened as one. */
ssize_t ReadHead(const char *path, void *head, size_t size);

} // namespace ztfile

#endif
