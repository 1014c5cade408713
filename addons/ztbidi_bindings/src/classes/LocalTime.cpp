// The `LocalTime` host class: reads and sets the printer's clock, in seconds
// since 1970-01-01 00:00 UTC.
#include "AsyncMethod.h"
#include "Classes.h"
#include "Convert.h"
#include "Logger.h"
#include "NapiUtil.h"
#include "PrinterCall.h"
#include "StatusCommon.h"
#include "StatusText.h"

namespace ztbidi_bindings {
namespace {

using zt_addon::get_string;

// Converts printerName on the host's thread, then on a worker opens the printer, fetches its clock
// text and reads it into seconds; the promise resolves to [code, utcTime, utcOffset].
napi_value fetch_local_time(napi_env env, napi_callback_info info)
{
    MethodCall call;
    auto self = unwrap<Instance>(env, info, kLocalTimeClass, 1, call);
    std::string printer_name;
    if (!self || !get_string(env, call.args[0], "printerName", printer_name)) {
        return nullptr;
    }
    // Only the flag is copied into the worker's lambda, so the body holds no reference to the
    // instance.
    bool debug_log = self->debug_log;
    return spawn_async_method(env, call.self, [debug_log, printer_name]() -> ResultBuilder {
        // If the fetch fails or the text cannot be read, clock keeps its initial values, and those
        // are what the promise receives next to the code.
        LocalTimeReply clock;
        int32_t code = with_printer(printer_name, [&](c_api::printer_tag *printer, c_api::error_record *err) {
            char *reply = bound<status_api::text_fn>("ztbidi_fetch_local_time")(printer, err);
            // The outcome is taken before the record is handed to take_library_string, so it
            // reflects the fetch alone.
            bool fetched = err->code == 0;
            std::string text = take_library_string(reply, *err);
            if (!fetched) {
                return;
            }
            // The printer's clock comes as asctime text; read into seconds.
            clock = read_local_time(text);
            // The JSON record is written only for a clock that was read; if sorted_compact_json
            // gives nothing, an empty string is logged.
            if (clock.parsed) {
                zt_addon::log_debug(debug_log, kLocalTimeSource, __LINE__,
                                    [&] { return "fetch_local_time json=" + sorted_compact_json(text).value_or(""); });
            }
        });
        zt_addon::log_debug(debug_log, kLocalTimeSource, __LINE__, [&] {
            return "fetch_local_time printer_name=" + printer_name + " error=" + std::to_string(code) +
                   " utc_time=" + std::to_string(clock.utc_time) + " utc_offset=" + std::to_string(clock.utc_offset);
        });
        // The two numbers are copied out because the builder runs later on the host's thread,
        // after clock, a local of the worker's body, is gone.
        int32_t utc_time = clock.utc_time, utc_offset = clock.utc_offset;
        return [code, utc_time, utc_offset](napi_env env) {
            return array_result(env,
                                {int32_result(env, code), int32_result(env, utc_time), int32_result(env, utc_offset)});
        };
    });
}

// Takes printerName and utcTime, both converted on the host's thread, and sets the printer's clock
// on a worker.
napi_value update_local_time(napi_env env, napi_callback_info info)
{
    MethodCall call;
    auto self = unwrap<Instance>(env, info, kLocalTimeClass, 2, call);
    std::string printer_name;
    uint32_t utc_time = 0;
    if (!self || !get_string(env, call.args[0], "printerName", printer_name) ||
        !zt_addon::get_uint32(env, call.args[1], "utcTime", utc_time)) {
        return nullptr;
    }
    bool debug_log = self->debug_log;
    // The body captures only copies, so it needs nothing from the host's thread while it runs.
    return spawn_async_method(env, call.self, [debug_log, printer_name, utc_time]() -> ResultBuilder {
        int32_t code = with_printer(printer_name, [&](c_api::printer_tag *printer, c_api::error_record *err) {
            // Widened without sign: 2^32 - 1 stays a time in 2106.
            bound<status_api::update_local_time_fn>("ztbidi_update_local_time")(printer, time_t(uint64_t(utc_time)),
                                                                                err);
        });
        zt_addon::log_debug(debug_log, kLocalTimeSource, __LINE__, [&] {
            return "update_local_time printer_name=" + printer_name + " utc_time=" + std::to_string(utc_time) +
                   " error=" + std::to_string(code);
        });
        // The promise resolves to the code alone, not to an array.
        return [code](napi_env env) { return int32_result(env, code); };
    });
}

const MethodDef kMethods[] = {
    {"fetchLocalTime", fetch_local_time},
    {"updateLocalTime", update_local_time},
};

} // namespace

// The method count is derived from the table's size, so adding an entry to kMethods needs no other
// change here.
const ClassDef kLocalTimeClass = {
    "LocalTime", {0x5a74620a, 0x62696e64696e6773}, kMethods, sizeof kMethods / sizeof kMethods[0], make_plain_instance};

} // namespace ztbidi_bindings
