#include "Logger.h"

#include <mutex>

#include "NapiUtil.h"

namespace zt_addon {
namespace {

struct LogRecord {
    std::string file;
    uint32_t line;
    LogLevel level;
    std::string message;
};

// One callback per process; a new one replaces the old. The channel is weak:
// a callback alone does not keep the host running.
std::mutex sink_lock;
napi_threadsafe_function sink = nullptr;

void deliver(napi_env env, napi_value callback, void *, void *data)
{
    LogRecord *record = static_cast<LogRecord *>(data);
    if (env && callback) {
        napi_value args[5];
        napi_value undefined;
        napi_get_null(env, &args[0]);
        napi_create_int32(env, int32_t(record->level), &args[1]);
        napi_create_string_utf8(env, record->file.data(), record->file.size(), &args[2]);
        napi_create_uint32(env, record->line, &args[3]);
        napi_create_string_utf8(env, record->message.data(), record->message.size(), &args[4]);
        napi_get_undefined(env, &undefined);
        napi_value ignored;
        if (napi_call_function(env, undefined, callback, 5, args, &ignored) != napi_ok) {
            raise_uncaught(env, "Call JavaScript callback failed in threadsafe function");
        }
    }
    delete record;
}

napi_value set_log_callback(napi_env env, napi_callback_info info)
{
    size_t argc = 1;
    napi_value callback = nullptr;
    napi_get_cb_info(env, info, &argc, &callback, nullptr, nullptr);
    if (!expect_function(env, callback, "callback")) {
        return nullptr;
    }
    napi_value name;
    napi_create_string_utf8(env, "set_log_callback", NAPI_AUTO_LENGTH, &name);
    napi_threadsafe_function channel = nullptr;
    napi_status status = napi_create_threadsafe_function(env, callback, nullptr, name, 0, 1, nullptr, nullptr, nullptr,
                                                         deliver, &channel);
    if (status != napi_ok) {
        throw_status(env, status, "Failed to create threadsafe function");
        return nullptr;
    }
    status = napi_unref_threadsafe_function(env, channel);
    if (status != napi_ok) {
        napi_release_threadsafe_function(channel, napi_tsfn_abort);
        throw_status(env, status, "Failed to unref threadsafe function");
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> hold(sink_lock);
        if (sink) {
            napi_release_threadsafe_function(sink, napi_tsfn_release);
        }
        sink = channel;
    }
    return undefined_value(env);
}

} // namespace

bool log_sink_is_set()
{
    std::lock_guard<std::mutex> hold(sink_lock);
    return sink != nullptr;
}

void log_record(LogLevel level, const char *file, uint32_t line, std::string message)
{
    std::lock_guard<std::mutex> hold(sink_lock);
    if (!sink) {
        return;
    }
    LogRecord *record = new LogRecord{file, line, level, std::move(message)};
    if (napi_call_threadsafe_function(sink, record, napi_tsfn_blocking) != napi_ok) {
        delete record;
    }
}

bool register_logger(napi_env env, napi_value exports)
{
    static const struct {
        const char *name;
        LogLevel value;
    } kLevels[] = {{"Debug", LogLevel::Debug}, {"Info", LogLevel::Info},   {"Warn", LogLevel::Warn},
                   {"Error", LogLevel::Error}, {"Fatal", LogLevel::Fatal}, {"None", LogLevel::None}};
    napi_value levels;
    if (napi_create_object(env, &levels) != napi_ok) {
        throw_text(env, "Failed to create napi object");
        return false;
    }
    for (const auto &level : kLevels) {
        napi_value v;
        if (napi_create_int32(env, int32_t(level.value), &v) != napi_ok ||
            napi_set_named_property(env, levels, level.name, v) != napi_ok) {
            throw_text(env, "Failed to defined enum `LogLevel`");
            return false;
        }
    }
    if (napi_set_named_property(env, exports, "LogLevel", levels) != napi_ok) {
        throw_text(env, "Failed to defined enum `LogLevel`");
        return false;
    }
    return export_function(env, exports, "setLogCallback", set_log_callback,
                           "Failed to register function `set_log_callback`");
}

} // namespace zt_addon
