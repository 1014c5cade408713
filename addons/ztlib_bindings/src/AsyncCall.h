// The frame of the two asynchronous methods: the body runs on a worker
// thread, its result comes back to the host's thread through the call's own
// thread-safe function and settles the promise there.
#ifndef ZTLIB_BINDINGS_ASYNC_CALL_H
#define ZTLIB_BINDINGS_ASYNC_CALL_H

#include <functional>
#include <node_api.h>

namespace ztlib_bindings {

// Builds the promise value on the host's thread; null with a pending
// exception when a value cannot be made.
using ResultBuilder = std::function<napi_value(napi_env)>;
// Runs on a worker thread; may throw BodyFailure.
using MethodBody = std::function<ResultBuilder()>;

// Holds `self` until the promise settles, starts `body` and returns the
// promise; null with a pending exception when the call cannot start.
napi_value spawn_async_call(napi_env env, napi_value self, MethodBody body);

} // namespace ztlib_bindings

#endif
