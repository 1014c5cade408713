// Printer-log export: the raw log fetched into a file, and a raw log file
// turned into the print, operation and maintenance CSV files.
#include <cstdio>

#include "LogData.h"
#include "OutputFile.h"
#include "ZTControl.h"
#include "ZtbidiPrinter.h"

namespace {

struct LogSink {
    FILE *file;
    bool failed;
};

// Every chunk as it comes; a failed write stops the fetch.
bool WriteLogChunk(void *context, const uint8_t *data, size_t size)
{
    auto *sink = static_cast<LogSink *>(context);
    if (size > 0 && std::fwrite(data, 1, size, sink->file) != size)
        sink->failed = true;
    return !sink->failed;
}

bool Given(const char *path)
{
    return path != nullptr && *path != '\0';
}

} // namespace

ZT_EXPORT int32_t ZTGetLog(const char *printer, const char *path)
{
    try {
        ztctrl::CZtbidiPrinter p;
        if (p.OpenQueue(printer) != 0)
            return -2501;
        ztctrl::OutputFile out;
        LogSink sink{Given(path) ? out.Open(path, false) : nullptr, false};
        if (sink.file == nullptr)
            return -2502;
        ztbidi_fetch_log(p.handle, WriteLogChunk, &sink, &p.error);
        // A log fetched in part leaves what stood at the name as it was.
        const bool closed = out.Close(!sink.failed && p.error.code == 0);
        p.Close();
        if (p.error.code != 0 && !sink.failed)
            return -2503;
        // A log that could not be written whole is no success.
        if (sink.failed || !closed)
            return -2502;
        return 0;
    } catch (...) {
        return -2503;
    }
}

ZT_EXPORT int32_t ZTPickLog(const char *logPath, const char *printPath, const char *operationPath,
                            const char *maintenancePath, long from, long to)
{
    try {
        ztctrl::CLogData log;
        if (!log.openFile(logPath))
            return -2601;
        if (!log.countEdge())
            return -2602;
        const int64_t end = to == 0 ? ztctrl::kLogEnd : int64_t(to);
        if (Given(printPath) && !log.writePrint(printPath, from, end))
            return -2603;
        if (Given(operationPath) && !log.writeOper(operationPath, from, end))
            return -2604;
        if (Given(maintenancePath) && !log.writeMaint(maintenancePath, from, end))
            return -2605;
        log.closeFile();
        return 0;
    } catch (...) {
        return -2602;
    }
}
