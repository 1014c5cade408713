/*
 * Sends log records from any thread to one host callback per process. set_log_callback opens a
 * weak channel for the callback and, under sink_lock, releases any previous channel and stores the
 * new one. log_record posts a heap LogRecord on the current channel. deliver runs on the host's
 * thread, calls the callback with null, level, file, line and message, then frees the record.
 * register_logger exports a LogLevel object of the enum's numbers together with setLogCallback.
 */
#include "Logger.h"

#include <memory>
#include <mutex>

#include "HostChannel.h"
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
// a callback alone does not keep the host running. It belongs to the host
// environment that set it and closes when that one ends (a worker thread):
// records then go nowhere until a callback is set again.
std::mutex sink_lock;
std::shared_ptr<HostChannel> *sink; // never destroyed: workers log at exit

void deliver(napi_env env, napi_value callback, void *, void *data)
{
    LogRecord *record = static_cast<LogRecord *>(data);
    // A null env means the environment went with the record still queued. The record is freed
    // either way, since a successful post handed it over.
    if (env && callback) {
        napi_value args[5];
        napi_value undefined;
        // The first argument is null, in the error-first callback shape.
        napi_get_null(env, &args[0]);
        napi_create_int32(env, int32_t(record->level), &args[1]);
        napi_create_string_utf8(env, record->file.data(), record->file.size(), &args[2]);
        napi_create_uint32(env, record->line, &args[3]);
        napi_create_string_utf8(env, record->message.data(), record->message.size(), &args[4]);
        napi_get_undefined(env, &undefined);
        napi_value ignored;
        // A failed call is raised as an uncaught exception on the host, since no caller waits for
        // a result.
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
    napi_status status = napi_ok;
    // The channel is opened before the lock is taken, so a failure leaves the current sink
    // untouched.
    std::shared_ptr<HostChannel> channel = HostChannel::open(env, callback, "set_log_callback", deliver, true, status);
    if (!channel) {
        throw_status(env, status, "Failed to create threadsafe function");
        return nullptr;
    }
    std::lock_guard<std::mutex> hold(sink_lock);
    if (!sink) {
        sink = new std::shared_ptr<HostChannel>();
    } else if (*sink) {
        (*sink)->release();
    }
    *sink = std::move(channel);
    return undefined_value(env);
}

} // namespace

bool log_sink_is_set()
{
    std::lock_guard<std::mutex> hold(sink_lock);
    // is_open turns false once the environment that set the callback has ended.
    return sink && *sink && (*sink)->is_open();
}

void log_record(LogLevel level, const char *file, uint32_t line, std::string message)
{
    // The lock is held across the post, so the sink cannot be replaced or released under it. The
    // post does not wait for the host, since the queue is unlimited.
    std::lock_guard<std::mutex> hold(sink_lock);
    if (!sink || !*sink) {
        return;
    }
    LogRecord *record = new LogRecord{file, line, level, std::move(message)};
    // After a refused post the record is still ours to delete. The reset makes later records
    // return early until a new callback is set.
    if (!(*sink)->post(record)) {
        delete record;
        sink->reset();
    }
}

bool register_logger(napi_env env, napi_value exports)
{
    // Each name is exported with the enum's own integer, so the levels the host receives match
    // these numbers.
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
