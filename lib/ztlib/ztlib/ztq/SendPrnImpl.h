// Private state of CSendPrn, and the file-output targets of each model.
#ifndef ZTQ_SEND_PRN_IMPL_H
#define ZTQ_SEND_PRN_IMPL_H

#include "SendPrn.h"
#include "print_job.h"

namespace ztq {

struct FileOutputRow {
    ZTQ_PRINTER_TYPE bit;
    const char *viewer;    // the viewer's process name
    const char *extension; // of the print files
    const char *folder;    // the model's cache folder, ending in "/"
};

// The row for a queue's model bits (the last matching row wins), or null.
const FileOutputRow *FileOutputRowOf(ZTQ_PRINTER_TYPE type);

} // namespace ztq

struct CSendPrn::Impl {
    int file = -1;       // open print file, or -1
    char name[260] = {}; // print-file path, or the printer of the job
    ztplat::PrintJob job;
    bool jobOpen = false;
    bool closed = false;

    static bool IsFileOutput(const char *name);
    bool IsFileOutput() const { return file >= 0; }

    int OpenFileOutput(const char *name, ZTQ_PRINTER_TYPE type);
    int WriteFileOutput(const unsigned char *data, unsigned len);
    int CloseFileOutput();
    // Removes a print file that was never handed over.
    int DiscardFileOutput();

    int OpenCups(const char *printer, const char *docName);
    int WriteCups(const unsigned char *data, unsigned len);
    int CloseCups();
};

#endif
