// CSendPrn: chooses the output by the queue's type and keeps it until Close.
#include <cstring>

#include "SendPrnImpl.h"

CSendPrn::CSendPrn() : impl_(new Impl) {}

CSendPrn::~CSendPrn()
{
    // A copy that stopped half-way leaves no print file for the viewer.
    if (!impl_->closed && impl_->IsFileOutput())
        impl_->DiscardFileOutput();
    Close();
}

int CSendPrn::Open(const char *printer, const char *docName)
{
    const ZTQ_PRINTER_TYPE type = ZTQ_GetPrinterType(printer);
    if (type & ZTQ_TYPE_FILEOUTPUT)
        return impl_->OpenFileOutput(nullptr, type);
    return impl_->OpenCups(printer, docName);
}

int CSendPrn::Write(const unsigned char *data, unsigned len)
{
    return impl_->IsFileOutput() ? impl_->WriteFileOutput(data, len) : impl_->WriteCups(data, len);
}

int CSendPrn::Close()
{
    if (impl_->closed)
        return 0;
    impl_->closed = true;
    return impl_->IsFileOutput() ? impl_->CloseFileOutput() : impl_->CloseCups();
}

bool CSendPrn::Impl::IsFileOutput(const char *name)
{
    return name && std::strstr(name, "FileOutput");
}

int CSendPrn::Impl::OpenCups(const char *printer, const char *docName)
{
    char pid[ZTQ_PID_SIZE] = "";
    ZTQ_SUB_GetPID(pid, printer);
    if (!pid[0])
        return -1; // no such queue: no job
    if (job.Create(pid, docName ? docName : "") <= 0)
        return -1;
    if (!job.StartDocument("application/octet-stream")) {
        job.Cancel();
        return -2;
    }
    jobOpen = true;
    std::strncpy(name, printer, sizeof name - 1);
    return 0;
}

int CSendPrn::Impl::WriteCups(const unsigned char *data, unsigned len)
{
    if (!jobOpen)
        return -6;
    return job.Write(data, len) ? 0 : -6;
}

int CSendPrn::Impl::CloseCups()
{
    // A document the print system refuses at its end (an empty one, for
    // instance) would leave the job waiting in the queue for ever.
    if (jobOpen && !job.Finish())
        job.Cancel();
    jobOpen = false;
    return 0;
}
