// The output of a print-file copy: a print-system job, or a new print file
// in the cache folder of the model's file viewer.
#ifndef ZTQ_SEND_PRN_H
#define ZTQ_SEND_PRN_H

#include <memory>

#include "ZTQPrinter.h"

class CSendPrn {
public:
    struct Impl;

    CSendPrn();
    // Closes a print-system job; removes a print file that Close did not
    // hand over.
    ~CSendPrn();
    CSendPrn(const CSendPrn &) = delete;
    CSendPrn &operator=(const CSendPrn &) = delete;

    // File output for a file-output queue, else a print-system job.
    int Open(const char *printer, const char *docName);
    // 0 when all bytes went out; -7 (file) or -6 (print system) otherwise.
    int Write(const unsigned char *data, unsigned len);
    // Hands the output over; done once, later calls change nothing.
    int Close();

    Impl &State() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

#endif
