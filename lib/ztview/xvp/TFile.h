/* Thin stdio file of the print-file tools. */
#ifndef ZT_XVP_TFILE_H
#define ZT_XVP_TFILE_H

#include <cstdint>
#include <cstdio>

#include "CallerFiles.h"

class TFile {
public:
    TFile() = default;
    ~TFile() { Close(); }
    TFile(const TFile &) = delete;
    TFile &operator=(const TFile &) = delete;

    /* mode 0 reads a regular file ("rb"); any other writes a new file that
     * takes the name when it is closed whole ("wb"). */
    bool Open(const char *path, int mode);
    /* Writes to an open file: `fd` stays the caller's, this file writes
     * through a descriptor of its own. */
    bool Attach(int fd);
    /* False when a file written by name could not take its name (it is then
     * removed and whatever stood there kept). */
    bool Close();
    bool IsOpen() const { return fp_ != nullptr; }
    size_t Read(void *buffer, size_t count);
    size_t Write(const void *bytes, size_t count);
    /* New position, or -1. */
    int64_t Seek(int64_t offset, int origin);
    int64_t GetPosition() const { return fp_ != nullptr ? pos_ : -1; }
    /* Length of the file; the position is kept. */
    int64_t GetLength();
    /* False once a write or a flush failed. */
    bool Flush();

private:
    FILE *fp_ = nullptr;
    /* A file written by name; fp_ is then its stream. */
    ztfile::NewFile named_; /* the file written by name */
    /* Kept here so that asking costs no system call per command. */
    int64_t pos_ = 0;
    int64_t length_ = -1; /* of a file opened for reading */
};

#endif
