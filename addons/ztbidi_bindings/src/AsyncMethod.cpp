#include "AsyncMethod.h"

#include <algorithm>
#include <thread>

#include "WorkerThreads.h"

namespace ztbidi_bindings {

void run_on_worker(std::function<void()> job)
{
    // At least four threads, one per core beyond that. A call waiting for a
    // busy printer keeps its thread; further calls wait in the queue.
    static zt_addon::WorkerThreads *threads =
        new zt_addon::WorkerThreads(std::max(4u, std::thread::hardware_concurrency()));
    threads->submit(std::move(job));
}

napi_value spawn_async_method(napi_env env, napi_value self, MethodBody body, const Launcher &launch,
                              std::shared_ptr<zt_addon::HostChannel> settle_after)
{
    return zt_addon::spawn_async_call(env, self, "ztbidi_bindings", std::move(body), launch, std::move(settle_after));
}

} // namespace ztbidi_bindings
