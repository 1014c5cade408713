// Finding a queue by its display name: type, address, queue id.
#include <cstring>

#include "PrinterQueue.h"

namespace ztq {

bool PrinterGetPMPrinter(const char *name, zt::platform::PrintQueue &out)
{
    if (!name)
        return false;
    // The whole list is fetched again on every lookup, and the first queue whose display name
    // equals `name` exactly wins.
    std::vector<zt::platform::PrintQueue> queues = zt::platform::ListServerPrintQueues();
    for (zt::platform::PrintQueue &q : queues) {
        if (q.name == name) {
            out = std::move(q);
            return true;
        }
    }
    return false;
}

} // namespace ztq

namespace {

// Copies `text` with its terminator when it fits into `size` bytes.
bool CopyFitting(char *dst, const std::string &text, size_t size)
{
    // The +1 is the terminator: a 259-character text fits in 260 bytes, while a 260-character text
    // is refused and `dst` is left untouched.
    if (text.size() + 1 > size)
        return false;
    std::memcpy(dst, text.c_str(), text.size() + 1);
    return true;
}

} // namespace

ZT_API ZTQ_PRINTER_TYPE ZTQ_GetPrinterType(const char *name)
{
    zt::platform::PrintQueue q;
    if (!ztq::PrinterGetPMPrinter(name, q))
        return 0;
    return ztq::GetPrinterType(q);
}

ZT_API int ZTQ_GetPrinterAddress(char *dst, const char *name)
{
    zt::platform::PrintQueue q;
    if (!ztq::PrinterGetPMPrinter(name, q))
        return 0;
    std::string address = ztq::PrinterGetAddress(q);
    // An address too long to fit gives 0 rather than a cut copy, so 1 means `dst` got the full
    // text.
    if (address.empty() || address.size() + 1 > ZTQ_ADDRESS_SIZE)
        return 0;
    if (dst)
        CopyFitting(dst, address, ZTQ_ADDRESS_SIZE);
    return 1;
}

ZT_EXTERN_C int ZTQ_SUB_GetPID(char *dst, const char *name)
{
    zt::platform::PrintQueue q;
    // A queue id too long for `dst` leaves it unchanged and still returns 0, exactly as when no
    // queue has that name.
    if (dst && ztq::PrinterGetPMPrinter(name, q))
        CopyFitting(dst, q.id, ZTQ_PID_SIZE);
    return 0;
}
