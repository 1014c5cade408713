// A small Node-API module over the addons' shared asynchronous call frame,
// for its tests in the real node: call(kind) runs an empty body on a worker
// thread and builds its result as `kind` says ("value", or a builder that
// throws: "error", "failure", "other").
#include <node_api.h>

#include <stdexcept>
#include <string>

#include "AsyncCall.h"
#include "NapiUtil.h"
#include "WorkerThreads.h"

namespace {

napi_value call(napi_env env, napi_callback_info info)
{
    size_t argc = 1;
    napi_value arg = nullptr, self = nullptr;
    napi_get_cb_info(env, info, &argc, &arg, &self, nullptr);
    std::string kind;
    if (!zt_addon::get_string(env, arg, "kind", kind)) {
        return nullptr;
    }
    static zt_addon::WorkerThreads *threads = new zt_addon::WorkerThreads(2);
    return zt_addon::spawn_async_call(
        env, self, "zt_addon_probe",
        [kind]() -> zt_addon::ResultBuilder {
            return [kind](napi_env env) -> napi_value {
                if (kind == "error") {
                    throw std::runtime_error("thrown while the result was built");
                }
                if (kind == "failure") {
                    throw zt_addon::BodyFailure{"Failure of the result", "a failure while the result was built"};
                }
                if (kind == "other") {
                    throw 42;
                }
                napi_value value = nullptr;
                napi_create_string_utf8(env, kind.data(), kind.size(), &value);
                return value;
            };
        },
        [](std::function<void()> run) { threads->submit(std::move(run)); });
}

} // namespace

extern "C" __attribute__((visibility("default"))) napi_value napi_register_module_v1(napi_env env, napi_value exports)
{
    return zt_addon::export_function(env, exports, "call", call, "Failed to register function `call`") ? exports
                                                                                                        : nullptr;
}
