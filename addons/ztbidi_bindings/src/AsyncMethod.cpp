#include "AsyncMethod.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace ztbidi_bindings {
namespace {

// A fixed set of worker threads that live as long as the process, whichever
// host environment started their calls. A call waiting for a busy printer
// keeps its thread.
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

} // namespace

void run_on_worker(std::function<void()> job)
{
    static WorkerPool *pool = new WorkerPool();
    pool->submit(std::move(job));
}

napi_value spawn_async_method(napi_env env, napi_value self, MethodBody body, const Launcher &launch)
{
    return zt_addon::spawn_async_call(env, self, "ztbidi_bindings", std::move(body), launch);
}

} // namespace ztbidi_bindings
