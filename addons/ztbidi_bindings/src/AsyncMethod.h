// The frame of every asynchronous method: the body runs on a worker thread,
// its result comes back to the host's thread through the call's own
// thread-safe function and settles the promise there.
#ifndef ZTBIDI_BINDINGS_ASYNC_METHOD_H
#define ZTBIDI_BINDINGS_ASYNC_METHOD_H

#include <functional>
#include <memory>
#include <node_api.h>

namespace ztbidi_bindings {

// Builds the promise value on the host's thread; returns null with a
// pending exception when a value cannot be made.
using ResultBuilder = std::function<napi_value(napi_env)>;
// Runs on a worker thread and returns how to build the value.
using MethodBody = std::function<ResultBuilder()>;

// Holds `self` until the promise settles, starts `body` on a worker thread
// and returns the promise; null with a pending exception when the call
// cannot be started.
napi_value spawn_async_method(napi_env env, napi_value self, MethodBody body);

// The same, with `launch` deciding when the body starts: it is given the
// body's run and must hand it to run_on_worker exactly once, now or later
// (a call waiting in a queue of its own then holds no thread).
using Launcher = std::function<void(std::function<void()> run)>;
napi_value spawn_async_method(napi_env env, napi_value self, MethodBody body, const Launcher &launch);

// Runs `job` on one of the addon's worker threads.
void run_on_worker(std::function<void()> job);

} // namespace ztbidi_bindings

#endif
