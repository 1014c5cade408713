// The host class ZtLib of the driver addon.
#ifndef ZTLIB_BINDINGS_ZTLIB_H
#define ZTLIB_BINDINGS_ZTLIB_H

#include <node_api.h>

namespace ztlib_bindings {

// Adds the class to the module's exports; false with a pending exception.
bool export_ztlib_class(napi_env env, napi_value exports);

} // namespace ztlib_bindings

#endif
