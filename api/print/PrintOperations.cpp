#include "PrintOperations.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace ztapi {
namespace {

class OperationQueue {
public:
    void Submit(std::function<void()> op)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(op));
        if (!started_) {
            // Never joined: the process may end while an operation waits on
            // the print system.
            std::thread([this] { Run(); }).detach();
            started_ = true;
        }
        wake_.notify_one();
    }

    bool Wait(int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return idle_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return queue_.empty() && !busy_; });
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !queue_.empty(); });
            std::function<void()> op = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            lock.unlock();
            try {
                op();
            } catch (...) {
                // An operation's failure is not reported back to the job.
            }
            lock.lock();
            busy_ = false;
            if (queue_.empty())
                idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> queue_;
    bool started_ = false;
    bool busy_ = false;
};

// Lives as long as the process: the detached worker uses it to the end.
OperationQueue &Queue()
{
    static OperationQueue *q = new OperationQueue;
    return *q;
}

} // namespace

void SubmitPrintOperation(std::function<void()> operation)
{
    Queue().Submit(std::move(operation));
}

bool WaitPrintOperations(int timeoutMs)
{
    return Queue().Wait(timeoutMs);
}

} // namespace ztapi
