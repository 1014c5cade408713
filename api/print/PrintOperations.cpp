#include "PrintOperations.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace ztapi {

struct PrintOperation {
    std::function<bool()> run;
    bool done = false;
    bool handedOver = false;
};

namespace {

class OperationQueue {
public:
    PrintTicket Submit(std::function<bool()> op)
    {
        auto ticket = std::make_shared<PrintOperation>();
        ticket->run = std::move(op);
        std::lock_guard<std::mutex> lock(mutex_);
        if (exiting_)
            return nullptr;
        if (!worker_.joinable()) {
            try {
                worker_ = std::thread([this] { Run(); });
            } catch (...) {
                // No worker: the job is handed over on this thread.
                ticket->handedOver = RunOne(*ticket);
                ticket->done = true;
                return ticket;
            }
            // The exit stops the worker before the libraries it uses are
            // torn down (their own teardown runs after this handler).
            std::atexit(AtExit);
        }
        queue_.push_back(ticket);
        wake_.notify_one();
        return ticket;
    }

    int Wait(const PrintTicket &t, int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!done_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&t] { return t->done; }))
            return -1;
        return t->handedOver ? 1 : 0;
    }

    bool WaitAll(int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return done_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return queue_.empty() && !busy_; });
    }

    // The process is ending: operations not started are dropped, the one
    // running is waited for, and the worker ends.
    void Stop()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        exiting_ = true;
        for (auto &t : queue_) {
            t->run = nullptr;
            t->done = true;
        }
        queue_.clear();
        wake_.notify_all();
        done_.notify_all();
        const bool idle =
            done_.wait_for(lock, std::chrono::milliseconds(kPrintOperationWaitMs), [this] { return !busy_; });
        lock.unlock();
        if (!worker_.joinable())
            return;
        // An operation the print system keeps beyond the bound cannot be
        // stopped; the worker is left to the end of the process then.
        if (idle)
            worker_.join();
        else
            worker_.detach();
    }

private:
    static void AtExit();

    // Runs the operation and releases what it holds, here and not at exit.
    static bool RunOne(PrintOperation &t)
    {
        std::function<bool()> op = std::move(t.run);
        t.run = nullptr;
        try {
            return op && op();
        } catch (...) {
            return false;
        }
    }

    void Run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !queue_.empty() || exiting_; });
            if (exiting_)
                return;
            PrintTicket t = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            lock.unlock();
            const bool ok = RunOne(*t);
            lock.lock();
            busy_ = false;
            t->handedOver = ok;
            t->done = true;
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<PrintTicket> queue_;
    std::thread worker_;
    bool busy_ = false;
    bool exiting_ = false;
};

struct QueueOfProcess {
    pid_t pid;
    OperationQueue *queue;
};
std::mutex queueMutex;
QueueOfProcess current{0, nullptr};

// Lives as long as the process. A child made by fork has no worker: it
// gets a queue of its own.
OperationQueue &Queue()
{
    std::lock_guard<std::mutex> lock(queueMutex);
    if (current.queue == nullptr || current.pid != getpid())
        current = {getpid(), new OperationQueue};
    return *current.queue;
}

void OperationQueue::AtExit()
{
    Queue().Stop();
}

} // namespace

PrintTicket SubmitPrintOperation(std::function<bool()> operation)
{
    return Queue().Submit(std::move(operation));
}

int WaitPrintOperation(const PrintTicket &ticket, int timeoutMs)
{
    return ticket ? Queue().Wait(ticket, timeoutMs) : 0;
}

bool WaitPrintOperations(int timeoutMs)
{
    return Queue().WaitAll(timeoutMs);
}

} // namespace ztapi
