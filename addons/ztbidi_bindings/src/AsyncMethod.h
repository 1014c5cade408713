// The frame of every asynchronous method (the addons' shared one), with the
// addon's own worker threads.
#ifndef ZTBIDI_BINDINGS_ASYNC_METHOD_H
#define ZTBIDI_BINDINGS_ASYNC_METHOD_H

#include <functional>
#include <memory>
#include <node_api.h>

#include "AsyncCall.h"

namespace ztbidi_bindings {

using zt_addon::Launcher;
using zt_addon::MethodBody;
using zt_addon::ResultBuilder;

// Runs `job` on one of the addon's worker threads, now or once one is free;
// throws std::system_error, keeping nothing, when no thread can be started.
void run_on_worker(std::function<void()> job);

// Holds `self` until the promise settles, starts `body` on a worker thread
// (or where `launch` puts it: a call waiting in a queue of its own then
// holds no thread) and returns the promise; null with a pending exception
// when the call cannot be started. With `settle_after`, the promise settles
// after what the body queued on that channel.
napi_value spawn_async_method(napi_env env, napi_value self, MethodBody body, const Launcher &launch = run_on_worker,
                              std::shared_ptr<zt_addon::HostChannel> settle_after = nullptr);

} // namespace ztbidi_bindings

#endif
