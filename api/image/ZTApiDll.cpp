// Small exports: finished print files sent to a queue, the queues of this
// model, an option record's print time and whiteness.
#include "ImageBand.h"
#include "ZTImage.h"
#include "ZTQPrinter.h"
#include "ZTQSend.h"

namespace {

constexpr int kNoViewer = -99;   // file-output queue whose viewer is not running
constexpr int kSendBase = -1800; // sending codes are shifted below this
constexpr ZTQ_PRINTER_TYPE kQueueMask =
    ZTQ_TYPE_FILEOUTPUT | ZTQ_TYPE_LOCAL | ZTQ_TYPE_NETWORK | ZTQ_TYPE_ZTQ510; // 0xE0000400

} // namespace

int32_t ztapi::SendCode(int r)
{
    if (r == kNoViewer)
        return ZT_ERR_OPEN_VIEWER;
    return r < 0 ? r + kSendBase : r;
}

ZT_EXPORT int32_t ZTPrintData(const char *printer, const char *path, const char *docName)
{
    return ztapi::SendCode(ZTQ_SendFileWithName(printer, path, docName));
}

ZT_EXPORT int32_t ZTPrintData_YPL(const char *printer, const char *path, int32_t value)
{
    return ztapi::SendCode(ZTQ_SendFileModified(printer, path, value, 0));
}

ZT_EXPORT bool printerProc(int64_t, const char *printer, void *callback)
{
    const auto cb = reinterpret_cast<ZT_PRINTER_CALLBACK>(callback);
    return cb == nullptr || cb(printer) != 0;
}

ZT_EXPORT int32_t ZTEnumPrinters(ZT_PRINTER_CALLBACK callback)
{
    return ZTQ_EnumPrinter(kQueueMask, printerProc, reinterpret_cast<void *>(callback));
}

ZT_EXPORT int32_t ZTCalcOption(int32_t *printTime, int32_t *whiteness, _ZTQ510_OPTION opt)
{
    const int check = ZTQ510_CheckOption(0, opt);
    if (check < 0)
        return check;
    ZTQ510_ModifyOption(&opt);
    if (printTime != nullptr)
        *printTime = ZTQ510_GetPrintTimeDisp(opt);
    if (whiteness != nullptr)
        *whiteness = ZTQ510_GetWhiteness(opt);
    return 0;
}
