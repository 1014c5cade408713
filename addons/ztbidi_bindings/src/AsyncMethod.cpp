#include "AsyncMethod.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <thread>

#include "BodyFailure.h"
#include "NapiUtil.h"

namespace ztbidi_bindings {
namespace {

// A fixed set of worker threads that live as long as the process. A call
// waiting for a busy printer keeps its thread.
class WorkerPool {
public:
    WorkerPool()
    {
        unsigned n = std::thread::hardware_concurrency();
        n = n < 4 ? 4 : n;
        for (unsigned i = 0; i < n; ++i) {
            std::thread(&WorkerPool::work, this).detach();
        }
    }

    void submit(std::function<void()> job)
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            jobs_.push_back(std::move(job));
        }
        ready_.notify_one();
    }

private:
    void work()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> hold(lock_);
                ready_.wait(hold, [this] { return !jobs_.empty(); });
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    std::mutex lock_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
};

struct AsyncCall {
    napi_ref self = nullptr;
    napi_deferred deferred = nullptr;
    napi_threadsafe_function channel = nullptr;
    MethodBody body;
    ResultBuilder build;
    bool failed = false;
    std::string failure;
};

void settle(napi_env env, napi_value, void *, void *data)
{
    std::unique_ptr<AsyncCall> call(static_cast<AsyncCall *>(data));
    if (!env) {
        return;
    }
    napi_delete_reference(env, call->self);
    if (call->failed) {
        napi_reject_deferred(env, call->deferred, zt_addon::make_error(env, call->failure, "GenericFailure"));
    } else {
        napi_value value = call->build(env);
        if (value) {
            napi_resolve_deferred(env, call->deferred, value);
        } else {
            napi_value error = nullptr;
            bool pending = false;
            napi_is_exception_pending(env, &pending);
            if (pending) {
                napi_get_and_clear_last_exception(env, &error);
            } else {
                error = zt_addon::make_error(env, "Failed to create the result", "GenericFailure");
            }
            napi_reject_deferred(env, call->deferred, error);
        }
    }
    napi_release_threadsafe_function(call->channel, napi_tsfn_release);
}

void run_body(AsyncCall *call)
{
    try {
        call->build = call->body();
    } catch (const BodyFailure &f) {
        std::fprintf(stderr, "ztbidi_bindings: %s\n", f.detail.c_str());
        call->failed = true;
        call->failure = f.message;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "ztbidi_bindings: %s\n", e.what());
        call->failed = true;
        call->failure = kPanicText;
    }
    call->body = nullptr;
    napi_threadsafe_function channel = call->channel;
    napi_call_threadsafe_function(channel, call, napi_tsfn_blocking);
}

} // namespace

void run_on_worker(std::function<void()> job)
{
    static WorkerPool *pool = new WorkerPool();
    pool->submit(std::move(job));
}

napi_value spawn_async_method(napi_env env, napi_value self, MethodBody body)
{
    return spawn_async_method(env, self, std::move(body), [](std::function<void()> run) { run_on_worker(run); });
}

napi_value spawn_async_method(napi_env env, napi_value self, MethodBody body, const Launcher &launch)
{
    auto call = std::make_unique<AsyncCall>();
    call->body = std::move(body);
    napi_value promise, name;
    napi_status status = napi_create_reference(env, self, 1, &call->self);
    if (status == napi_ok) {
        status = napi_create_promise(env, &call->deferred, &promise);
    }
    if (status == napi_ok) {
        napi_create_string_utf8(env, "ztbidi_bindings_call", NAPI_AUTO_LENGTH, &name);
        status = napi_create_threadsafe_function(env, nullptr, nullptr, name, 0, 1, nullptr, nullptr, nullptr, settle,
                                                 &call->channel);
    }
    if (status != napi_ok) {
        if (call->self) {
            napi_delete_reference(env, call->self);
        }
        zt_addon::throw_status(env, status, "Failed to start the asynchronous call");
        return nullptr;
    }
    AsyncCall *running = call.release();
    launch([running] { run_body(running); });
    return promise;
}

} // namespace ztbidi_bindings
