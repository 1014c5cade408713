// Output files of the export calls: the host names them. A new file of the
// caller is written beside the name and renamed into place when closed; an
// appended file is appended to only when it is the caller's own. Never
// written through a link, into a FIFO or a device, or into a file that
// another user left at the name.
#ifndef ZT_API_CONTROL_OUTPUTFILE_H
#define ZT_API_CONTROL_OUTPUTFILE_H

#include <cstdio>

#include "CallerFiles.h"

namespace ztctrl {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile() { Close(false); }
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Null when the file cannot be opened as above (errno tells why). A new
    // file gets mode 0644 less the file-mode mask; a file that replaces one
    // gets that one's mode, never wider than 0644. An appended file must have
    // no other name (EMLINK).
    FILE *Open(const char *path, bool append);
    // Closes the file; a new file takes its name only when `keep` is set.
    // False when a write, the close or the rename failed.
    bool Close(bool keep = true);

private:
    ztfile::NewFile fresh_;
    FILE *appended_ = nullptr;
};

} // namespace ztctrl

#endif
