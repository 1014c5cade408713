// The addons' log channel to the host: LogLevel, setLogCallback and the
// records that worker threads queue for the host's callback.
#ifndef ZT_ADDON_LOGGER_H
#define ZT_ADDON_LOGGER_H

#include <cstdint>
#include <node_api.h>
#include <string>

namespace zt_addon {

enum class LogLevel : uint8_t { Debug = 0, Info = 1, Warn = 2, Error = 3, Fatal = 4, None = 5 };

// Adds `setLogCallback` and `LogLevel` to the module's exports; false with
// a pending host exception when one cannot be made.
bool register_logger(napi_env env, napi_value exports);

// Queues one record for the host's callback, if one is set; builds the
// message only then. Any thread.
template <class MakeMessage> void log_debug(bool enabled, const char *file, uint32_t line, MakeMessage make_message);

bool log_sink_is_set();
void log_record(LogLevel level, const char *file, uint32_t line, std::string message);

template <class MakeMessage> void log_debug(bool enabled, const char *file, uint32_t line, MakeMessage make_message)
{
    if (enabled && log_sink_is_set()) {
        log_record(LogLevel::Debug, file, line, make_message());
    }
}

} // namespace zt_addon

#endif
