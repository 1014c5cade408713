/*
 * Wraps one CUPS job on the thread's default connection; calls go Create, StartDocument, Write any
 * number of times, then Finish, and each step refuses to run without the one before it.
 */
#include "print_job.h"

#include <cups/cups.h>

namespace ztplat {

PrintJob::~PrintJob()
{
    // Closing an open document keeps the connection from being left inside a request.
    if (docOpen_)
        Finish();
}

int PrintJob::Create(const std::string &queueId, const char *title)
{
    queue_ = queueId;
    job_ = cupsCreateJob(CUPS_HTTP_DEFAULT, queue_.c_str(), title ? title : "", 0, nullptr);
    return job_;
}

bool PrintJob::StartDocument(const char *format)
{
    if (job_ <= 0)
        return false;
    docOpen_ = cupsStartDocument(CUPS_HTTP_DEFAULT, queue_.c_str(), job_, nullptr, format, 1) == HTTP_STATUS_CONTINUE;
    return docOpen_;
}

bool PrintJob::Write(const void *data, size_t len)
{
    if (!docOpen_)
        return false;
    return cupsWriteRequestData(CUPS_HTTP_DEFAULT, static_cast<const char *>(data), len) == HTTP_STATUS_CONTINUE;
}

bool PrintJob::Finish()
{
    if (!docOpen_)
        return false;
    docOpen_ = false;
    // Statuses up to IPP_STATUS_OK_EVENTS_COMPLETE are the successful ones.
    return cupsFinishDocument(CUPS_HTTP_DEFAULT, queue_.c_str()) <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

void PrintJob::Cancel()
{
    if (job_ > 0)
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue_.c_str(), job_, 0);
}

} // namespace ztplat
