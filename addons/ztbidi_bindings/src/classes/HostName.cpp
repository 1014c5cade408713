// The `HostName` host class: reads and writes the printer's network host
// name, a field of 32 bytes.
#include <cstring>
#include <memory>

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

// Fetches the name in one printer session and resolves with [code, name]. The reply always passes
// through take_library_string, so on failure the name is whatever that call returns, alongside the
// nonzero code.
napi_value fetch_host_name(napi_env env, napi_callback_info info)
{
    MethodCall call;
    auto self = unwrap<Instance>(env, info, kHostNameClass, 1, call);
    std::string printer_name;
    if (!self || !get_string(env, call.args[0], "printerName", printer_name)) {
        return nullptr;
    }
    bool debug_log = self->debug_log;
    return spawn_async_method(env, call.self, [debug_log, printer_name]() -> ResultBuilder {
        std::string host_name;
        int32_t code = with_printer(printer_name, [&](c_api::printer_tag *printer, c_api::error_record *err) {
            char *reply = bound<status_api::text_fn>("ztbidi_fetch_hostname")(printer, err);
            host_name = take_library_string(reply, *err);
        });
        zt_addon::log_debug(debug_log, kHostNameSource, __LINE__, [&] {
            return "fetch_host_name printer_name=" + printer_name + " error=" + std::to_string(code) +
                   " host_name=" + host_name;
        });
        return [code, host_name](napi_env env) {
            return array_result(env, {int32_result(env, code), string_result(env, host_name)});
        };
    });
}

// Takes printerName and hostName, sends the name as the field built by host_name_field, and
// resolves with the code alone.
napi_value update_host_name(napi_env env, napi_callback_info info)
{
    MethodCall call;
    auto self = unwrap<Instance>(env, info, kHostNameClass, 2, call);
    std::string printer_name, host_name;
    if (!self || !get_string(env, call.args[0], "printerName", printer_name) ||
        !get_string(env, call.args[1], "hostName", host_name)) {
        return nullptr;
    }
    bool debug_log = self->debug_log;
    return spawn_async_method(env, call.self, [debug_log, printer_name, host_name]() -> ResultBuilder {
        int32_t code = with_printer(printer_name, [&](c_api::printer_tag *printer, c_api::error_record *err) {
            // A NUL inside the name would end the C string early, so the library would see only
            // the part before it. Such a name fails the call instead.
            if (std::memchr(host_name.data(), 0, host_name.size())) {
                throw body_failure("host name contains a NUL character");
            }
            // Cut at a character boundary: a name stored cut inside a
            // character could no longer be read back.
            std::string field = host_name_field(host_name);
            // field lives until the body ends, so its c_str() stays valid while the library reads
            // it.
            bound<status_api::update_hostname_fn>("ztbidi_update_hostname")(printer, field.c_str(), err);
        });
        // The log shows the name as the host gave it, not the cut field.
        zt_addon::log_debug(debug_log, kHostNameSource, __LINE__, [&] {
            return "update_host_name printer_name=" + printer_name + " host_name=" + host_name +
                   " error=" + std::to_string(code);
        });
        return [code](napi_env env) { return int32_result(env, code); };
    });
}

const MethodDef kMethods[] = {
    {"fetchHostName", fetch_host_name},
    {"updateHostName", update_host_name},
};

} // namespace

const ClassDef kHostNameClass = {
    "HostName", {0x5a746206, 0x62696e64696e6773}, kMethods, sizeof kMethods / sizeof kMethods[0], make_plain_instance};

} // namespace ztbidi_bindings
