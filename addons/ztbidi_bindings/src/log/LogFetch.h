// The bodies of the Log methods on the worker thread: the event log and the
// parts log read through the library, raw chunks to the dump file and to the
// host's onData, the collected bytes decoded at the end.
#ifndef ZTBIDI_BINDINGS_LOG_FETCH_H
#define ZTBIDI_BINDINGS_LOG_FETCH_H

#include <cstdint>
#include <memory>
#include <node_api.h>
#include <optional>
#include <string>
#include <vector>

#include "Classes.h"
#include "HostChannel.h"
#include "LogRecords.h"
#include "PartsLog.h"

namespace ztbidi_bindings {

// Where the log records of the Log class say they come from.
constexpr const char *kLogSourceFile = "crates/ztbidi-bindings/src/log";

struct LogInstance : Instance {
    std::shared_ptr<zt_addon::HostChannel> on_data; // weak; absent without onData
    ~LogInstance() override
    {
        if (on_data) {
            on_data->release();
        }
    }
};

enum class PartsLogRoute { PrintChannel, PrintChannelZtq8, NetworkControlPort };

struct LogFetchResult {
    int32_t code = 0;
    std::optional<std::vector<LogEntry>> entries;
};

struct PartsLogFetchResult {
    int32_t code = 0;
    std::optional<std::vector<LogEntry>> entries;
    std::optional<PartsLog> info;
};

LogFetchResult fetch_log_with_printer(const LogInstance &instance, const std::string &printer_name,
                                      const std::optional<std::string> &dump_file_path);

PartsLogFetchResult fetch_parts_log_with_printer(const LogInstance &instance, const std::string &printer_name,
                                                 uint32_t specified_time, uint32_t size, PartsLogRoute route);

// A chunk on its way to the host's onData.
struct LogChunk {
    std::string printer_name;
    std::vector<uint8_t> bytes;
};

} // namespace ztbidi_bindings

#endif
