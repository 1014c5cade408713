// A bounded set of worker threads for an addon's calls: threads start when
// a call finds every running one busy, up to a fixed number, and then live
// as long as the process, whichever host environment started their calls.
// Further calls wait in the queue. Plain C++.
#ifndef ZT_ADDON_WORKER_THREADS_H
#define ZT_ADDON_WORKER_THREADS_H

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace zt_addon {

class WorkerThreads {
public:
    // Starts `main` on a new detached thread; false when the system gives
    // no thread. The default is std::thread; tests put in their own.
    using Starter = std::function<bool(std::function<void()> main)>;

    // The object must outlive its threads: make it once and never free it.
    explicit WorkerThreads(size_t max_threads, Starter start = start_detached);
    WorkerThreads(const WorkerThreads &) = delete;
    WorkerThreads &operator=(const WorkerThreads &) = delete;

    // Queues `job`, starting a thread for it when none is free and the bound
    // allows. A thread that cannot start is no failure while another one
    // runs: the job waits for it. With no thread at all the job is not kept
    // and std::system_error (EAGAIN) is thrown.
    void submit(std::function<void()> job);

    // Threads started so far, and those of them waiting for a job.
    size_t thread_count();
    size_t idle_count();

    static bool start_detached(std::function<void()> main);

private:
    void work();

    const size_t max_threads_;
    const Starter start_;
    std::mutex lock_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    size_t threads_ = 0; // started
    size_t idle_ = 0;    // started and running no job
};

} // namespace zt_addon

#endif
