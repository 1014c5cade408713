// The `PrinterInformation` host class: the printer's 18-digit code, serial
// number and MAC address.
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

// Converts printerName on the host's thread, then on a worker fetches the identifier JSON; the
// promise resolves to [code, 18-digit code, serial number, MAC address].
napi_value fetch_identifiers(napi_env env, napi_callback_info info)
{
    MethodCall call;
    auto self = unwrap<Instance>(env, info, kPrinterInformationClass, 1, call);
    std::string printer_name;
    if (!self || !zt_addon::get_string(env, call.args[0], "printerName", printer_name)) {
        return nullptr;
    }
    // Only the flag is copied into the worker's lambda, so the body holds no reference to the
    // instance.
    bool debug_log = self->debug_log;
    return spawn_async_method(env, call.self, [debug_log, printer_name]() -> ResultBuilder {
        // The 18-digit code, the serial number, the MAC address.
        auto ids = std::make_shared<std::vector<std::string>>(3);
        // ids is shared so the builder, run later on the host's thread, keeps it alive; its three
        // strings start empty, and a failed fetch resolves with empty strings.
        int32_t code = with_printer(printer_name, [&](c_api::printer_tag *printer, c_api::error_record *err) {
            char *reply = bound<status_api::text_fn>("ztbidi_fetch_identifiers")(printer, err);
            // The outcome is taken before the record is handed to take_library_string, so it
            // reflects the fetch alone.
            bool fetched = err->code == 0;
            std::string text = take_library_string(reply, *err);
            std::optional<std::string> json;
            // Members are read only when the fetch succeeded and sorted_compact_json accepts the
            // text; otherwise ids stays empty.
            if (fetched && (json = sorted_compact_json(text))) {
                zt_addon::log_debug(debug_log, kPrinterInformationSource, __LINE__,
                                    [&] { return "fetch_identifiers json=" + *json; });
                // The members are read from the reply text as received; the sorted form serves
                // only the debug record.
                read_string_members(text, {"digits_18_code", "serial_number", "mac_address"}, *ids);
            }
        });
        zt_addon::log_debug(debug_log, kPrinterInformationSource, __LINE__, [&] {
            return "fetch_identifiers printer_name=" + printer_name + " error=" + std::to_string(code) +
                   " digits_18_code=" + (*ids)[0] + " serial_number=" + (*ids)[1] + " mac_address=" + (*ids)[2];
        });
        // The builder copies the pointer, not the strings, and reads them when it runs.
        return [code, ids](napi_env env) {
            return array_result(env, {int32_result(env, code), string_result(env, (*ids)[0]),
                                      string_result(env, (*ids)[1]), string_result(env, (*ids)[2])});
        };
    });
}

const MethodDef kMethods[] = {
    {"fetchIdentifiers", fetch_identifiers},
};

} // namespace

const ClassDef kPrinterInformationClass = {"PrinterInformation",
                                           {0x5a74620c, 0x62696e64696e6773},
                                           kMethods,
                                           sizeof kMethods / sizeof kMethods[0],
                                           make_plain_instance};

} // namespace ztbidi_bindings
