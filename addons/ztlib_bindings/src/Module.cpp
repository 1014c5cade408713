// The module's registration: the library settings, the class, the logger.
// Nothing is written and no library is opened here.
#include "Library.h"
#include "Logger.h"
#include "ZtLib.h"

extern "C" __attribute__((visibility("default"))) napi_value napi_register_module_v1(napi_env env, napi_value exports)
{
    if (!ztlib_bindings::register_library_settings(env, exports) || !ztlib_bindings::export_ztlib_class(env, exports) ||
        !zt_addon::register_logger(env, exports)) {
        return nullptr;
    }
    return exports;
}
