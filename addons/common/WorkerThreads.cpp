#include "WorkerThreads.h"

#include <cerrno>
#include <system_error>
#include <thread>

namespace zt_addon {

WorkerThreads::WorkerThreads(size_t max_threads, Starter start)
    : max_threads_(max_threads ? max_threads : 1), start_(std::move(start))
{}

bool WorkerThreads::start_detached(std::function<void()> main)
{
    try {
        std::thread(std::move(main)).detach();
        return true;
    } catch (const std::system_error &) {
        return false;
    }
}

void WorkerThreads::submit(std::function<void()> job)
{
    std::unique_lock<std::mutex> hold(lock_);
    // Every queued job that no waiting thread will take needs a thread.
    if (idle_ <= jobs_.size() && threads_ < max_threads_) {
        // The new thread takes the lock only once this call has let it go.
        if (start_([this] { work(); })) {
            ++threads_;
            ++idle_;
        } else if (threads_ == 0) {
            throw std::system_error(EAGAIN, std::generic_category(), "no worker thread could be started");
        }
    }
    jobs_.push_back(std::move(job));
    hold.unlock();
    ready_.notify_one();
}

size_t WorkerThreads::thread_count()
{
    std::lock_guard<std::mutex> hold(lock_);
    return threads_;
}

size_t WorkerThreads::idle_count()
{
    std::lock_guard<std::mutex> hold(lock_);
    return idle_;
}

void WorkerThreads::work()
{
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        ready_.wait(hold, [this] { return !jobs_.empty(); });
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        --idle_;
        hold.unlock();
        try {
            job();
        } catch (...) {
            // A job reports its own failures; one that throws ends only itself.
        }
        job = nullptr;
        hold.lock();
        ++idle_;
    }
}

} // namespace zt_addon
