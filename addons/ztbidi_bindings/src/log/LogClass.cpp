// The `Log` host class: the event log and the parts log of a printer, as
// entries or as upload batches, with raw chunks to an optional onData.
#include <memory>

#include "AsyncMethod.h"
#include "LogBatches.h"
#include "LogFetch.h"
#include "NapiUtil.h"

namespace ztbidi_bindings {
namespace {

using zt_addon::get_string;
using zt_addon::get_uint32;

// onData(null, printerName, chunk) on the host's thread; what it throws is
// the host's own uncaught exception.
void deliver_chunk(napi_env env, napi_value on_data, void *, void *data)
{
    // Takes ownership of the chunk first, so it is freed on every path, including the early return
    // when env or the callback is null.
    std::unique_ptr<LogChunk> chunk(static_cast<LogChunk *>(data));
    if (!env || !on_data) {
        return;
    }
    napi_value undefined, ignored, args[3];
    napi_get_undefined(env, &undefined);
    napi_get_null(env, &args[0]);
    void *copy = nullptr;
    // The arguments are (null, printerName, Buffer). The Buffer gets its own copy of the bytes,
    // and the copy pointer is not used.
    napi_status status = napi_create_string_utf8(env, chunk->printer_name.data(), chunk->printer_name.size(), &args[1]);
    if (status == napi_ok) {
        status = napi_create_buffer_copy(env, chunk->bytes.size(), chunk->bytes.data(), &copy, &args[2]);
    }
    // If either value cannot be made, onData is called with the error as its only argument
    // instead.
    if (status != napi_ok) {
        napi_value error = nullptr;
        bool pending = false;
        // A pending exception is taken and cleared, both to hand it to onData and because Node-API
        // calls refuse to run while an exception is pending.
        napi_is_exception_pending(env, &pending);
        if (pending) {
            napi_get_and_clear_last_exception(env, &error);
        } else {
            error = zt_addon::make_error(env, "Failed to create the chunk", zt_addon::status_name(status));
        }
        status = napi_call_function(env, undefined, on_data, 1, &error, &ignored);
    } else {
        status = napi_call_function(env, undefined, on_data, 3, args, &ignored);
    }
    if (status != napi_ok) {
        zt_addon::raise_uncaught(env, "Call JavaScript callback failed in threadsafe function");
    }
}

Instance *make_log_instance(napi_env env, bool debug_log, napi_value *rest, size_t)
{
    // rest[0] is the constructor's onData. Null or undefined means no channel, and fetched chunks
    // are then collected for decoding instead of posted. Any other value that is not a function
    // fails.
    napi_value on_data = rest[0];
    std::shared_ptr<zt_addon::HostChannel> channel;
    if (!zt_addon::is_nullish(env, on_data)) {
        if (!zt_addon::expect_function(env, on_data, "onData")) {
            return nullptr;
        }
        napi_status status = napi_ok;
        channel = zt_addon::HostChannel::open(env, on_data, "onData", deliver_chunk, true, status);
        if (!channel) {
            zt_addon::throw_status(env, status, "Failed to create the onData function");
            return nullptr;
        }
    }
    // Reached only once any onData channel is open; the caller takes the new instance.
    LogInstance *instance = new LogInstance();
    instance->debug_log = debug_log;
    instance->on_data = std::move(channel);
    return instance;
}

// ---- Host values of the results ----

bool set_element(napi_env env, napi_value array, uint32_t i, napi_value value)
{
    // A null value counts as a failure, so a value builder that failed makes the whole array fail.
    return value && napi_set_element(env, array, i, value) == napi_ok;
}

napi_value string_value(napi_env env, const std::string &text)
{
    napi_value v = nullptr;
    napi_create_string_utf8(env, text.data(), text.size(), &v);
    return v;
}

napi_value entry_value(napi_env env, const LogEntry &entry)
{
    napi_value obj, index, kind;
    // index is made as a signed 32-bit number and kind as an unsigned one, matching how
    // serialize_log_entry prints them.
    if (napi_create_object(env, &obj) != napi_ok || napi_create_int32(env, entry.index, &index) != napi_ok ||
        napi_create_uint32(env, entry.kind, &kind) != napi_ok) {
        return nullptr;
    }
    // Keys are set in this order, which becomes the host object's key order and differs from the
    // JSON order in serialize_log_entry. A null string value stops the loop and yields null.
    const std::pair<const char *, napi_value> props[] = {
        {"timestamp", string_value(env, entry.timestamp)},
        {"index", index},
        {"kind", kind},
        {"level", string_value(env, entry.level)},
        {"code", string_value(env, entry.code)},
        {"properties", string_value(env, entry.properties)},
    };
    for (const auto &p : props) {
        if (!p.second || napi_set_named_property(env, obj, p.first, p.second) != napi_ok) {
            return nullptr;
        }
    }
    return obj;
}

napi_value null_value(napi_env env)
{
    napi_value v;
    napi_get_null(env, &v);
    return v;
}

napi_value entries_value(napi_env env, const std::optional<std::vector<LogEntry>> &entries)
{
    // Absent entries become null, which the host can tell apart from an empty array.
    if (!entries) {
        return null_value(env);
    }
    napi_value array;
    if (napi_create_array_with_length(env, entries->size(), &array) != napi_ok) {
        return nullptr;
    }
    for (size_t i = 0; i < entries->size(); ++i) {
        if (!set_element(env, array, uint32_t(i), entry_value(env, (*entries)[i]))) {
            return nullptr;
        }
    }
    return array;
}

napi_value info_value(napi_env env, const std::optional<PartsLog> &info)
{
    if (!info) {
        return null_value(env);
    }
    napi_value obj;
    if (napi_create_object(env, &obj) != napi_ok) {
        return nullptr;
    }
    // Pointers avoid copying the three strings; each one becomes a host string under its
    // camel-case key.
    const std::pair<const char *, const std::string *> props[] = {
        {"logSize", &info->log_size}, {"digits18Code", &info->digits_18_code}, {"serialNumber", &info->serial_number}};
    for (const auto &p : props) {
        napi_value v = string_value(env, *p.second);
        if (!v || napi_set_named_property(env, obj, p.first, v) != napi_ok) {
            return nullptr;
        }
    }
    return obj;
}

// Each batch text becomes a host string; one failure makes the whole value null.
napi_value batches_value(napi_env env, const std::vector<std::string> &batches)
{
    napi_value array;
    if (napi_create_array_with_length(env, batches.size(), &array) != napi_ok) {
        return nullptr;
    }
    for (size_t i = 0; i < batches.size(); ++i) {
        if (!set_element(env, array, uint32_t(i), string_value(env, batches[i]))) {
            return nullptr;
        }
    }
    return array;
}

// [code, ...values]; null when one of them cannot be made.
napi_value result_array(napi_env env, int32_t code, std::initializer_list<napi_value> values)
{
    napi_value array, code_value;
    if (napi_create_array_with_length(env, values.size() + 1, &array) != napi_ok ||
        napi_create_int32(env, code, &code_value) != napi_ok || !set_element(env, array, 0, code_value)) {
        return nullptr;
    }
    // The code sits at index 0 and the values follow from index 1. For example, fetchLog gives
    // [code, entries] and the split parts-log call gives [code, batches, last, info].
    uint32_t i = 1;
    for (napi_value v : values) {
        if (!set_element(env, array, i++, v)) {
            return nullptr;
        }
    }
    return array;
}

napi_value uint32_value(napi_env env, uint32_t value)
{
    napi_value v = nullptr;
    napi_create_uint32(env, value, &v);
    return v;
}

// ---- Methods ----

// A Log call settles on the instance's onData channel when it has one, so
// that every chunk the call queued reaches onData before its promise settles.
napi_value spawn_log_method(napi_env env, napi_value self, const std::shared_ptr<LogInstance> &log, MethodBody body)
{
    return spawn_async_method(env, self, std::move(body), run_on_worker, log->on_data);
}

// Arguments shared by the split variants: the client id written into each batch and the byte limit
// passed to split_log_batches.
struct SplitArgs {
    std::string client_id;
    uint32_t max_batch_bytes = 0;
};

napi_value fetch_log(napi_env env, napi_callback_info info)
{
    MethodCall call;
    // Expects printerName and dumpFilePath. dumpFilePath may be null or undefined, which leaves
    // the fetch without a dump file.
    auto log = unwrap<LogInstance>(env, info, kLogClass, 2, call);
    std::string printer_name;
    std::optional<std::string> dump_file_path;
    if (!log || !get_string(env, call.args[0], "printerName", printer_name)) {
        return nullptr;
    }
    if (!zt_addon::is_nullish(env, call.args[1])) {
        dump_file_path.emplace();
        if (!get_string(env, call.args[1], "dumpFilePath", *dump_file_path)) {
            return nullptr;
        }
    }
    // The worker lambda copies its arguments and holds log, so the instance and its onData channel
    // outlive the JS call.
    return spawn_log_method(env, call.self, log, [log, printer_name, dump_file_path]() -> ResultBuilder {
        // The result lives in a shared_ptr so the builder copies only a pointer. The builder turns
        // it into [code, entries or null].
        auto result = std::make_shared<LogFetchResult>(fetch_log_with_printer(*log, printer_name, dump_file_path));
        return
            [result](napi_env env) { return result_array(env, result->code, {entries_value(env, result->entries)}); };
    });
}

napi_value fetch_log_with_split_logs(napi_env env, napi_callback_info info)
{
    MethodCall call;
    // Expects printerName, clientId and maxBatchBytes; the event log is fetched here with no dump
    // file.
    auto log = unwrap<LogInstance>(env, info, kLogClass, 3, call);
    std::string printer_name;
    SplitArgs split;
    if (!log || !get_string(env, call.args[0], "printerName", printer_name) ||
        !get_string(env, call.args[1], "clientId", split.client_id) ||
        !get_uint32(env, call.args[2], "maxBatchBytes", split.max_batch_bytes)) {
        return nullptr;
    }
    return spawn_log_method(env, call.self, log, [log, printer_name, split]() -> ResultBuilder {
        LogFetchResult fetched = fetch_log_with_printer(*log, printer_name, std::nullopt);
        auto batches = std::make_shared<std::vector<std::string>>();
        uint32_t last = 0;
        // Batches and last are computed only when entries were decoded. Otherwise the host gets an
        // empty batch list and 0, and an empty entry list also gives last 0.
        if (fetched.entries) {
            *batches = split_log_batches(split.client_id, split.max_batch_bytes, *fetched.entries);
            last = last_timestamp(*fetched.entries, 0);
        }
        int32_t code = fetched.code;
        return [code, batches, last](napi_env env) {
            return result_array(env, code, {batches_value(env, *batches), uint32_value(env, last)});
        };
    });
}

napi_value fetch_parts_log(napi_env env, napi_callback_info info, PartsLogRoute route)
{
    MethodCall call;
    // Expects printerName, specifiedTime and size. route comes from whichever wrapper below was
    // registered for the method name.
    auto log = unwrap<LogInstance>(env, info, kLogClass, 3, call);
    std::string printer_name;
    uint32_t specified_time = 0, size = 0;
    if (!log || !get_string(env, call.args[0], "printerName", printer_name) ||
        !get_uint32(env, call.args[1], "specifiedTime", specified_time) ||
        !get_uint32(env, call.args[2], "size", size)) {
        return nullptr;
    }
    // Captures everything by value, including route and the shared log, because the body runs
    // later on a worker.
    return spawn_log_method(env, call.self, log, [=]() -> ResultBuilder {
        auto result = std::make_shared<PartsLogFetchResult>(
            fetch_parts_log_with_printer(*log, printer_name, specified_time, size, route));
        return [result](napi_env env) {
            return result_array(env, result->code,
                                {entries_value(env, result->entries), info_value(env, result->info)});
        };
    });
}

napi_value fetch_parts_log_with_split_logs(napi_env env, napi_callback_info info, PartsLogRoute route)
{
    MethodCall call;
    // Takes five arguments: the three of fetchPartsLog plus clientId and maxBatchBytes.
    auto log = unwrap<LogInstance>(env, info, kLogClass, 5, call);
    std::string printer_name;
    uint32_t specified_time = 0, size = 0;
    SplitArgs split;
    if (!log || !get_string(env, call.args[0], "printerName", printer_name) ||
        !get_uint32(env, call.args[1], "specifiedTime", specified_time) ||
        !get_uint32(env, call.args[2], "size", size) || !get_string(env, call.args[3], "clientId", split.client_id) ||
        !get_uint32(env, call.args[4], "maxBatchBytes", split.max_batch_bytes)) {
        return nullptr;
    }
    return spawn_log_method(env, call.self, log, [=]() -> ResultBuilder {
        PartsLogFetchResult fetched = fetch_parts_log_with_printer(*log, printer_name, specified_time, size, route);
        auto batches = std::make_shared<std::vector<std::string>>();
        uint32_t last = 0;
        std::optional<PartsLog> info;
        // An empty entry list reports specifiedTime as last, while absent entries report 0. info
        // is dropped unless entries were decoded, even when the library returned it.
        if (fetched.entries) {
            *batches = split_log_batches(split.client_id, split.max_batch_bytes, *fetched.entries);
            last = last_timestamp(*fetched.entries, specified_time);
            info = std::move(fetched.info);
        }
        int32_t code = fetched.code;
        return [code, batches, last, info](napi_env env) {
            return result_array(env, code,
                                {batches_value(env, *batches), uint32_value(env, last), info_value(env, info)});
        };
    });
}

// Each wrapper fixes one route, so the same bodies serve the print channel, the Ztq8 print channel
// and the network control port.
napi_value fetch_parts_log_print(napi_env env, napi_callback_info info)
{
    return fetch_parts_log(env, info, PartsLogRoute::PrintChannel);
}
napi_value fetch_parts_log_ztq8(napi_env env, napi_callback_info info)
{
    return fetch_parts_log(env, info, PartsLogRoute::PrintChannelZtq8);
}
napi_value fetch_parts_log_ctrl(napi_env env, napi_callback_info info)
{
    return fetch_parts_log(env, info, PartsLogRoute::NetworkControlPort);
}
napi_value fetch_parts_log_print_split(napi_env env, napi_callback_info info)
{
    return fetch_parts_log_with_split_logs(env, info, PartsLogRoute::PrintChannel);
}
napi_value fetch_parts_log_ztq8_split(napi_env env, napi_callback_info info)
{
    return fetch_parts_log_with_split_logs(env, info, PartsLogRoute::PrintChannelZtq8);
}
napi_value fetch_parts_log_ctrl_split(napi_env env, napi_callback_info info)
{
    return fetch_parts_log_with_split_logs(env, info, PartsLogRoute::NetworkControlPort);
}

// Maps host method names to their functions; each parts-log route has a plain form and a
// WithSplitLogs form.
const MethodDef kLogMethods[] = {
    {"fetchLog", fetch_log},
    {"fetchLogWithSplitLogs", fetch_log_with_split_logs},
    {"fetchPartsLog", fetch_parts_log_print},
    {"fetchPartsLogZtq8", fetch_parts_log_ztq8},
    {"fetchPartsLogZtq8WithSplitLogs", fetch_parts_log_ztq8_split},
    {"fetchPartsLogViaNetworkControlPort", fetch_parts_log_ctrl},
    {"fetchPartsLogViaNetworkControlPortWithSplitLogs", fetch_parts_log_ctrl_split},
    {"fetchPartsLogWithSplitLogs", fetch_parts_log_print_split},
};

} // namespace

// Log class record: the name, a two-word tag, the method table with its count, and the factory
// that reads onData.
const ClassDef kLogClass = {"Log",
                            {0x5a7462ff, 0x62696e64696e6773},
                            kLogMethods,
                            sizeof kLogMethods / sizeof kLogMethods[0],
                            make_log_instance};

} // namespace ztbidi_bindings
