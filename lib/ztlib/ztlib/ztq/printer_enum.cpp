// Listing the line's queues for a caller's mask.
#include "PrinterQueue.h"

namespace ztq {

// Lists a queue only when its type and `mask` share a model bit and a connection bit. For example,
// a ZTQ-8 network queue of type 0x20000008 passes with mask 0x2000000F, but with mask 0x40000008
// the common bits are 0x8, which has no connection bit, so it is skipped.
int EnumQueues(const std::vector<zt::platform::PrintQueue> &queues, ZTQ_PRINTER_TYPE mask, ZTQ_ENUM_PRINTER_PROC proc,
               void *context, const std::function<bool(const zt::platform::PrintQueue &)> &online)
{
    for (const zt::platform::PrintQueue &q : queues) {
        const ZTQ_PRINTER_TYPE type = GetPrinterType(q);
        const ZTQ_PRINTER_TYPE common = type & mask;
        if (!(common & ZTQ_TYPE_MODEL_MASK) || !(common & ZTQ_TYPE_CONNECTION_MASK))
            continue;
        if (q.remote)
            continue;
        // File-output queues write print files rather than reach a device, so they skip the
        // on-line test.
        if (!(common & ZTQ_TYPE_FILEOUTPUT) && !online(q))
            continue;
        // A null `proc` lists nothing but still runs the tests. A false return stops at once, and
        // later queues are not tested.
        if (proc && !proc(type, q.name.c_str(), context))
            return -4;
    }
    return 0;
}

} // namespace ztq

ZT_API int ZTQ_EnumPrinter(ZTQ_PRINTER_TYPE mask, ZTQ_ENUM_PRINTER_PROC proc, void *context)
{
    std::vector<zt::platform::PrintQueue> queues = zt::platform::ListServerPrintQueues();
    return ztq::EnumQueues(queues, mask, proc, context, ztq::PrinterIsOnline);
}
