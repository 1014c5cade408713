// The ZtLib class: lists the line's print queues and sends print files from
// the instance's base folder, both through the carried driver library.
#include "ZtLib.h"

#include <memory>
#include <vector>

#include "DebugText.h"
#include "Library.h"
#include "Logger.h"
#include "NapiUtil.h"
#include "TargetPath.h"
#include "WorkerThreads.h"

namespace ztlib_bindings {
namespace {

// Local and network queues of the ZTQ510, ZTQ8HV, ZTQ8 and ZTQlux.
constexpr int64_t kDefaultMask = 0x6000041c;

// Marks the objects made by construct, so unwrap refuses any other object even if it wraps native
// data.
constexpr napi_type_tag kZtLibTag = {0x6a1f0c2d9e4b4f17ULL, 0xb3d85a0e71c26f49ULL};

// Per-instance settings fixed in construct; methods copy them into their bodies rather than keep
// the pointer.
struct ZtLib {
    std::string base_dir;
    bool debug_log = false;
};

struct Printer {
    // The library's 64-bit type cut to its low 32 bits, so 0x100000001 is stored as 1.
    int32_t printer_type;
    std::string printer_name;
};

// Passed to the library as the void* context. It lives in the body's frame, so it is valid only
// while the enumeration call runs.
struct EnumContext {
    bool debug_log;
    std::vector<Printer> *printers;
};

// A send blocks in the print system for as long as the print file takes, so
// calls get threads of their own, up to this many; further calls wait for
// one to be free.
constexpr size_t kMaxCallThreads = 16;

// A body holds copies of what it reads of the instance, which its host
// environment may finalise meanwhile.
napi_value spawn_async_call(napi_env env, napi_value self, zt_addon::MethodBody body)
{
    // One pool serves every instance; it is created on the first call and never destroyed.
    static zt_addon::WorkerThreads *threads = new zt_addon::WorkerThreads(kMaxCallThreads);
    return zt_addon::spawn_async_call(env, self, "ztlib_bindings", std::move(body),
                                      [](std::function<void()> run) { threads->submit(std::move(run)); });
}

// Log text such as [Printer { printer_type: 1, printer_name: "Q" }], with each name quoted.
std::string debug_form(const std::vector<Printer> &printers)
{
    std::string out = "[";
    for (size_t i = 0; i < printers.size(); ++i) {
        out += i ? ", " : "";
        out += "Printer { printer_type: " + std::to_string(printers[i].printer_type) +
               ", printer_name: " + zt_addon::quoted(printers[i].printer_name) + " }";
    }
    return out + "]";
}

bool enum_printer_callback(int64_t type, const char *name, void *context)
{
    EnumContext *ctx = static_cast<EnumContext *>(context);
    // A null name is recorded as an empty string rather than dereferenced.
    std::string printer_name = name ? name : "";
    zt_addon::log_debug(ctx->debug_log, __FILE__, __LINE__, [&] {
        return "enum_printers printer_type=" + std::to_string(type) + " printer_name=" + printer_name;
    });
    ctx->printers->push_back(Printer{int32_t(uint32_t(uint64_t(type))), std::move(printer_name)});
    return true;
}

// Runs when the wrapped object is collected and frees the ZtLib given to napi_wrap.
void finalize(napi_env, void *data, void *)
{
    delete static_cast<ZtLib *>(data);
}

napi_value construct(napi_env env, napi_callback_info info)
{
    size_t argc = 2;
    napi_value args[2] = {nullptr, nullptr};
    napi_value self;
    napi_get_cb_info(env, info, &argc, args, &self, nullptr);
    napi_value new_target = nullptr;
    napi_get_new_target(env, info, &new_target);
    // new.target is null when ZtLib is called as a plain function.
    if (!new_target) {
        zt_addon::throw_text(env, "Class constructor ZtLib cannot be invoked without 'new'");
        return nullptr;
    }
    // Missing arguments become undefined, so the getters always receive a real handle and can
    // throw their own error.
    for (size_t i = argc; i < 2; ++i) {
        napi_get_undefined(env, &args[i]);
    }
    // The unique_ptr frees the instance if reading the arguments or wrapping fails; once wrapped,
    // the finalizer owns it.
    auto instance = std::make_unique<ZtLib>();
    if (!zt_addon::get_string(env, args[0], "baseDir", instance->base_dir) ||
        !zt_addon::get_bool(env, args[1], "debugLog", instance->debug_log)) {
        return nullptr;
    }
    napi_status status = napi_wrap(env, self, instance.get(), finalize, nullptr, nullptr);
    if (status != napi_ok) {
        zt_addon::throw_status(env, status, "Failed to wrap the native instance of ZtLib");
        return nullptr;
    }
    ZtLib *wrapped = instance.release();
    // The tag is added only after wrapping, so a tagged object always has its instance attached.
    status = napi_type_tag_object(env, self, &kZtLibTag);
    if (status != napi_ok) {
        // The object owns the instance now; it is freed with the object.
        (void)wrapped;
        zt_addon::throw_status(env, status, "Failed to wrap the native instance of ZtLib");
        return nullptr;
    }
    return self;
}

// The instance behind `this`, or null with the unwrap error thrown.
ZtLib *unwrap(napi_env env, napi_value self)
{
    bool tagged = false;
    void *data = nullptr;
    napi_valuetype type = napi_undefined;
    // The type check comes first because the tag check needs an object. The tag check comes before
    // unwrap so that a foreign wrapped object is never cast to ZtLib.
    if (napi_typeof(env, self, &type) == napi_ok && type == napi_object &&
        napi_check_object_type_tag(env, self, &kZtLibTag, &tagged) == napi_ok && tagged &&
        napi_unwrap(env, self, &data) == napi_ok && data) {
        return static_cast<ZtLib *>(data);
    }
    zt_addon::throw_error(env, "Failed to unwrap exclusive reference of `ZtLib` type from napi value.", "InvalidArg");
    return nullptr;
}

napi_value enum_printers(napi_env env, napi_callback_info info)
{
    size_t argc = 1;
    napi_value arg = nullptr, self;
    napi_get_cb_info(env, info, &argc, &arg, &self, nullptr);
    ZtLib *instance = unwrap(env, self);
    if (!instance) {
        return nullptr;
    }
    int64_t mask = kDefaultMask;
    // Undefined or null keeps the default mask.
    if (argc > 0 && !zt_addon::is_nullish(env, arg)) {
        int32_t given = 0;
        if (!zt_addon::get_int32(env, arg, "mask", given)) {
            return nullptr;
        }
        // The int32 is sign-extended, so -1 becomes all 64 bits set.
        mask = given;
    }
    const bool debug_log = instance->debug_log;
    return spawn_async_call(env, self, [debug_log, mask]() -> zt_addon::ResultBuilder {
        // Loading the library can throw BodyFailure here, on the worker, which rejects the
        // promise.
        auto fn = library_function<EnumPrinterFn>(kEnumPrinter);
        // Shared so that the builder, which outlives this body, still holds the list.
        auto printers = std::make_shared<std::vector<Printer>>();
        EnumContext context{debug_log, printers.get()};
        const int32_t code = fn(mask, enum_printer_callback, &context);
        // A nonzero code drops any entries reported before the failure, so the promise resolves to
        // [code, []].
        if (code != 0) {
            printers->clear();
        }
        zt_addon::log_debug(debug_log, __FILE__, __LINE__, [&] {
            return "enum_printers error=" + std::to_string(code) + " printers=" + debug_form(*printers);
        });
        // Builds [code, [{printerType, printerName}, ...]] on the host's thread; any failed step
        // returns null, which the caller treats as a failed result.
        return [code, printers](napi_env env) -> napi_value {
            napi_value result, list, value;
            if (napi_create_array_with_length(env, 2, &result) != napi_ok ||
                napi_create_int32(env, code, &value) != napi_ok || napi_set_element(env, result, 0, value) != napi_ok ||
                napi_create_array_with_length(env, printers->size(), &list) != napi_ok) {
                return nullptr;
            }
            for (size_t i = 0; i < printers->size(); ++i) {
                const Printer &p = (*printers)[i];
                napi_value object, type, name;
                // The name is created with its byte length, so the host string does not depend on
                // a terminating NUL.
                if (napi_create_object(env, &object) != napi_ok ||
                    napi_create_int32(env, p.printer_type, &type) != napi_ok ||
                    napi_set_named_property(env, object, "printerType", type) != napi_ok ||
                    napi_create_string_utf8(env, p.printer_name.data(), p.printer_name.size(), &name) != napi_ok ||
                    napi_set_named_property(env, object, "printerName", name) != napi_ok ||
                    napi_set_element(env, list, uint32_t(i), object) != napi_ok) {
                    return nullptr;
                }
            }
            return napi_set_element(env, result, 1, list) == napi_ok ? result : nullptr;
        };
    });
}

napi_value send_print_data(napi_env env, napi_callback_info info)
{
    size_t argc = 2;
    napi_value args[2] = {nullptr, nullptr};
    napi_value self;
    napi_get_cb_info(env, info, &argc, args, &self, nullptr);
    ZtLib *instance = unwrap(env, self);
    if (!instance) {
        return nullptr;
    }
    for (size_t i = argc; i < 2; ++i) {
        napi_get_undefined(env, &args[i]);
    }
    std::string printer_name, file_name;
    if (!zt_addon::get_string(env, args[0], "printerName", printer_name) ||
        !zt_addon::get_string(env, args[1], "fileName", file_name)) {
        return nullptr;
    }
    const std::string base_dir = instance->base_dir;
    const bool debug_log = instance->debug_log;
    return spawn_async_call(env, self, [base_dir, debug_log, printer_name, file_name]() -> zt_addon::ResultBuilder {
        // Joining and checking run on the worker because realpath and stat touch the file system.
        const std::string target = join_target(base_dir, file_name);
        // Stays -1 when the file may not be sent. The library is then not called and the promise
        // still resolves, with -1.
        int32_t code = -1;
        if (!target_is_sendable(base_dir, file_name, target)) {
            zt_addon::log_record(zt_addon::LogLevel::Error, __FILE__, __LINE__, "Error checking targetPath: " + target);
        } else {
            auto fn = library_function<SendFileModifiedFn>(kSendFileModified);
            // c_str would cut the name at an embedded NUL, so such a name fails the promise
            // instead.
            if (printer_name.find('\0') != std::string::npos) {
                throw BodyFailure{kPanicText, "printer name holds a NUL character"};
            }
            // The third and fourth arguments are passed as the fixed values 0 and 1.
            code = fn(printer_name.c_str(), target.c_str(), 0, 1);
            zt_addon::log_debug(debug_log, __FILE__, __LINE__, [&] {
                return "send_print_data printer_name=" + printer_name + " target_path=" + target +
                       " error=" + std::to_string(code);
            });
        }
        // Only the code crosses to the host's thread.
        return [code](napi_env env) -> napi_value {
            napi_value value;
            return napi_create_int32(env, code, &value) == napi_ok ? value : nullptr;
        };
    });
}

} // namespace

bool export_ztlib_class(napi_env env, napi_value exports)
{
    // Zero-initialised, so each descriptor's getter, setter, value and data stay null.
    napi_property_descriptor props[2] = {};
    props[0].utf8name = "enumPrinters";
    props[0].method = enum_printers;
    props[1].utf8name = "sendPrintData";
    props[1].method = send_print_data;
    for (napi_property_descriptor &p : props) {
        p.attributes = napi_property_attributes(napi_writable | napi_enumerable | napi_configurable);
    }
    // The methods go on the prototype as plain functions, so that a call on
    // a foreign object reaches the unwrap check and gets its error.
    napi_value ctor, prototype;
    // Exports receives ZtLib only if every earlier step succeeded; otherwise one generic error is
    // thrown.
    if (napi_define_class(env, "ZtLib", NAPI_AUTO_LENGTH, construct, nullptr, 0, nullptr, &ctor) != napi_ok ||
        napi_get_named_property(env, ctor, "prototype", &prototype) != napi_ok ||
        napi_define_properties(env, prototype, 2, props) != napi_ok ||
        napi_set_named_property(env, exports, "ZtLib", ctor) != napi_ok) {
        zt_addon::throw_text(env, "Failed to define class `ZtLib`");
        return false;
    }
    return true;
}

} // namespace ztlib_bindings
