// The `FirmwareVersion` host class: the printer's firmware component
// versions, reading a firmware package and downloading its newer components.
#include <memory>

#include "AsyncMethod.h"
#include "Classes.h"
#include "Convert.h"
#include "FirmwarePackage.h"
#include "Logger.h"
#include "NapiUtil.h"
#include "PrinterCall.h"
#include "StatusCommon.h"
#include "StatusText.h"

namespace ztbidi_bindings {
namespace {

using zt_addon::get_int32;
using zt_addon::get_string;

// One version fetch. operation names the log text and selects the keys through
// firmware_version_keys. function is the library symbol. length is the size of the list the host
// receives.
struct Fetch {
    const char *operation;
    const char *function; // in the library
    size_t length;
};

constexpr Fetch kFetchVersion = {"fetch_firmware_version", "ztbidi_fetch_firmware_version", 9};
constexpr Fetch kFetchVersionZtq8 = {"fetch_firmware_version_for_ztq8", "ztbidi_fetch_firmware_version_for_ztq8", 13};
constexpr Fetch kFetchVersionZtq510 = {"fetch_firmware_version_for_ztq510", "ztbidi_fetch_firmware_version_for_ztq510",
                                       11};

// Calls the library, takes the reply's string whether or not the call failed, and stops on
// failure. A reply that sorted_compact_json cannot read also stops it, leaving versions as passed
// in. Otherwise the string members under the operation's keys are written into versions.
int32_t fetch_firmware_versions_with_printer(const std::string &printer_name, bool debug_log, const Fetch &fetch,
                                             std::vector<std::string> &versions)
{
    return with_printer(printer_name, [&](c_api::printer_tag *printer, c_api::error_record *err) {
        auto function = bound<status_api::text_fn>(fetch.function);
        char *reply = function(printer, err);
        bool fetched = err->code == 0;
        std::string text = take_library_string(reply, *err);
        if (!fetched) {
            return;
        }
        std::optional<std::string> json = sorted_compact_json(text);
        if (!json) {
            return;
        }
        zt_addon::log_debug(debug_log, kFirmwareVersionSource, __LINE__,
                            [&] { return std::string(fetch.operation) + " json=" + *json; });
        read_string_members(text, firmware_version_keys(fetch.operation), versions);
    });
}

// Reads printerName, then runs the fetch through spawn_async_method with only copied values
// captured. versions starts as F.length copies of "0", so with kFetchVersionZtq8 a reply missing
// every key still returns thirteen "0" entries. The result is [code, versions].
template <const Fetch &F> napi_value fetch_method(napi_env env, napi_callback_info info)
{
    MethodCall call;
    auto self = unwrap<Instance>(env, info, kFirmwareVersionClass, 1, call);
    std::string printer_name;
    if (!self || !get_string(env, call.args[0], "printerName", printer_name)) {
        return nullptr;
    }
    bool debug_log = self->debug_log;
    return spawn_async_method(env, call.self, [debug_log, printer_name]() -> ResultBuilder {
        // Shared with the result builder, which still holds the vector after this lambda returns.
        auto versions = std::make_shared<std::vector<std::string>>(F.length, "0");
        int32_t code = fetch_firmware_versions_with_printer(printer_name, debug_log, F, *versions);
        zt_addon::log_debug(debug_log, kFirmwareVersionSource, __LINE__, [&] {
            return std::string(F.operation) + " printer_name=" + printer_name + " error=" + std::to_string(code) +
                   " firmware_versions=" + quoted_list(*versions);
        });
        return [code, versions](napi_env env) {
            return array_result(env, {int32_result(env, code), string_array_result(env, *versions)});
        };
    });
}

// Takes modelFlags, the package path and the current versions, and reads the package into the
// shared firmware_store. Resolves with [code, package versions, resulting versions]. A non-empty
// error in the outcome rejects through body_failure instead, whatever the code.
napi_value read_zpk_data(napi_env env, napi_callback_info info)
{
    MethodCall call;
    auto self = unwrap<Instance>(env, info, kFirmwareVersionClass, 3, call);
    int32_t model_flags = 0;
    std::string path;
    std::vector<std::string> current;
    if (!self || !get_int32(env, call.args[0], "modelFlags", model_flags) ||
        !get_string(env, call.args[1], "packageFilePath", path) ||
        !zt_addon::get_string_array(env, call.args[2], "currentVersions", current)) {
        return nullptr;
    }
    return spawn_async_method(env, call.self, [model_flags, path, current]() -> ResultBuilder {
        auto outcome = std::make_shared<FirmwareReadOutcome>(
            read_firmware_package_into(firmware_store(), model_flags, path, current));
        if (!outcome->error.empty()) {
            throw body_failure(outcome->error);
        }
        return [outcome](napi_env env) {
            const FirmwareReadResult &r = outcome->result;
            return array_result(env, {int32_result(env, r.code), string_array_result(env, r.package_versions),
                                      string_array_result(env, r.resulting_versions)});
        };
    });
}

// The download step: the newer components of the stored package, sent while
// the store is locked so that the library reads bytes that stay put.
void download_stored_firmware(c_api::printer_tag *printer, c_api::error_record *err, int32_t model_flags,
                              const char *function)
{
    // Bound before the lock is taken, so the lock covers only the store access and the download
    // itself.
    auto download = bound<status_api::update_firmware_fn>(function);
    FirmwareStore &store = firmware_store();
    std::lock_guard<std::mutex> hold(store.lock);
    // A package read for one model family is never sent to another.
    if (!store.entries.empty() && store.model_bits != firmware_model_bits(model_flags)) {
        throw body_failure("the stored firmware package was read for another model");
    }
    // The plan picks the parts to send from the stored entries, using the layout for these model
    // flags. A plan error stops before any bytes go out.
    FirmwarePlan plan = plan_firmware_download(store.package, store.entries, firmware_layout(model_flags));
    if (!plan.error.empty()) {
        throw body_failure(plan.error);
    }
    std::vector<ztbidi_firmware_tag> parts;
    for (const FirmwarePartPlan &p : plan.parts) {
        // An empty package gives a null data pointer rather than data() plus an offset. Otherwise
        // each part points into the stored package at its planned offset, with nothing copied.
        const uint8_t *data = store.package.empty() ? nullptr : store.package.data() + p.offset;
        parts.push_back(ztbidi_firmware_tag{p.kind, 0, p.version, p.size, data});
    }
    // With nothing newer the job carries the maintenance-mode request alone.
    download(printer, parts.data(), parts.size(), err);
}

// Opens two printer sessions in order: first the maintenance-mode check, then the download, which
// runs only when the check returned 0. After a successful download the store is cleared under its
// lock, so a later update has no stored package. A failed check or download keeps it. The host
// receives only the code.
template <const char *Function> napi_value update_method(napi_env env, napi_callback_info info)
{
    MethodCall call;
    auto self = unwrap<Instance>(env, info, kFirmwareVersionClass, 2, call);
    std::string printer_name;
    int32_t model_flags = 0;
    if (!self || !get_string(env, call.args[0], "printerName", printer_name) ||
        !get_int32(env, call.args[1], "modelFlags", model_flags)) {
        return nullptr;
    }
    bool debug_log = self->debug_log;
    return spawn_async_method(env, call.self, [debug_log, printer_name, model_flags]() -> ResultBuilder {
        int32_t code = with_printer(printer_name, [](c_api::printer_tag *printer, c_api::error_record *err) {
            bound<status_api::maintenance_mode_fn>("ztbidi_is_maintenance_mode_acceptable")(printer, err);
        });
        if (code == 0) {
            code = with_printer(printer_name, [&](c_api::printer_tag *printer, c_api::error_record *err) {
                download_stored_firmware(printer, err, model_flags, Function);
            });
            if (code == 0) {
                FirmwareStore &store = firmware_store();
                std::lock_guard<std::mutex> hold(store.lock);
                store.clear();
            }
        }
        zt_addon::log_debug(debug_log, kFirmwareVersionSource, __LINE__, [&] {
            return "update_firmware printer_name=" + printer_name + " error=" + std::to_string(code);
        });
        return [code](napi_env env) { return int32_result(env, code); };
    });
}

// Each symbol name is a namespace-scope char array so it can serve as update_method's template
// argument.
constexpr char kUpdateFirmware[] = "ztbidi_update_firmware";
constexpr char kUpdateFirmwareZtq510[] = "ztbidi_update_firmware_ztq510";

const MethodDef kMethods[] = {
    {"fetchFirmwareVersion", fetch_method<kFetchVersion>},
    {"fetchFirmwareVersionForZtq510", fetch_method<kFetchVersionZtq510>},
    {"fetchFirmwareVersionForZtq8", fetch_method<kFetchVersionZtq8>},
    {"readZpkData", read_zpk_data},
    {"updateFirmware", update_method<kUpdateFirmware>},
    {"updateFirmwareZtq510", update_method<kUpdateFirmwareZtq510>},
};

} // namespace

const ClassDef kFirmwareVersionClass = {"FirmwareVersion",
                                        {0x5a746205, 0x62696e64696e6773},
                                        kMethods,
                                        sizeof kMethods / sizeof kMethods[0],
                                        make_plain_instance};

} // namespace ztbidi_bindings
