#include "PrintOperations.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace ztapi {

struct PrintOperation {
    enum class State { Queued, Running, Committing, Done };
    PrintOperationFn run;
    State state = State::Queued;
    bool handedOver = false;
    bool abandoned = false; // its wait is over: the job it makes is cancelled
};

namespace {

using State = PrintOperation::State;

std::atomic<int> waitMs{kPrintOperationWaitMs};

std::chrono::milliseconds Ms(int ms)
{
    return std::chrono::milliseconds(ms > 0 ? ms : 0);
}

class OperationQueue {
public:
    PrintTicket Submit(PrintOperationFn op);
    int Finish(const PrintTicket &t, int timeoutMs);
    bool WaitAll(int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return done_.wait_for(lock, Ms(timeoutMs), [this] { return Idle(); });
    }
    void Stop(int timeoutMs);

    // Held across a fork, so that neither process gets it in the middle of
    // a change.
    std::mutex &Mutex() { return mutex_; }

    OperationQueue *leftByFork = nullptr; // the queues of the processes before a fork

private:
    bool Idle() const { return queue_.empty() && !running_; }
    void Run();
    bool StillWanted(PrintOperation &t);

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<PrintTicket> queue_;
    std::thread worker_;
    PrintTicket running_;
    bool stopping_ = false; // the process is ending: nothing new is taken
};

// The queue of this process. A child made by fork leaves its parent's queue
// alone (its worker is not in the child) and makes one of its own; queues are
// never freed, so a worker still running at the end of the process never
// meets a freed one.
std::mutex queueMutex;
OperationQueue *current = nullptr;
OperationQueue *left = nullptr;
bool exitHandler = false;

void BeforeFork()
{
    queueMutex.lock();
    if (current)
        current->Mutex().lock();
}

void AfterForkInParent()
{
    if (current)
        current->Mutex().unlock();
    queueMutex.unlock();
}

void AfterForkInChild()
{
    if (current) {
        current->Mutex().unlock();
        current->leftByFork = left;
        left = current;
        current = nullptr;
    }
    queueMutex.unlock();
}

OperationQueue &Queue()
{
    static const bool forkHandlers = pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild) == 0;
    (void)forkHandlers;
    std::lock_guard<std::mutex> lock(queueMutex);
    if (!current)
        current = new OperationQueue;
    return *current;
}

// The exit decides, within the bound, for every operation of the process.
void AtExit()
{
    Queue().Stop(PrintOperationWaitMs());
}

// Registered once a worker runs: the exit stops the worker before the
// libraries it uses are torn down (their own teardown runs after this
// handler). A child made by fork keeps the registration.
void RegisterExit()
{
    std::lock_guard<std::mutex> lock(queueMutex);
    if (!exitHandler)
        exitHandler = std::atexit(AtExit) == 0;
}

PrintTicket OperationQueue::Submit(PrintOperationFn op)
{
    PrintTicket t = std::make_shared<PrintOperation>();
    t->run = std::move(op);
    bool started = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_)
            return nullptr;
        if (!worker_.joinable()) {
            // No worker, no operation: it is never run here, under the lock.
            try {
                worker_ = std::thread([this] { Run(); });
            } catch (...) {
                return nullptr;
            }
            started = true;
        }
        queue_.push_back(t);
        wake_.notify_one();
    }
    if (started)
        RegisterExit();
    return t;
}

int OperationQueue::Finish(const PrintTicket &t, int timeoutMs)
{
    PrintOperationFn dropped;
    std::unique_lock<std::mutex> lock(mutex_);
    auto settled = [&t] { return t->state == State::Done; };
    if (done_.wait_for(lock, Ms(timeoutMs), settled))
        return t->handedOver ? 1 : 0;
    switch (t->state) {
    case State::Committing:
        // The print system holds the whole job and is being told to print
        // it: that answer decides. Unanswered, the job is the print
        // system's, and a failure is not reported for it.
        done_.wait_for(lock, Ms(timeoutMs), settled);
        return t->state != State::Done || t->handedOver ? 1 : 0;
    case State::Queued:
        for (auto it = queue_.begin(); it != queue_.end(); ++it)
            if (*it == t) {
                queue_.erase(it);
                break;
            }
        dropped = std::move(t->run);
        t->state = State::Done;
        t->handedOver = false;
        done_.notify_all();
        break;
    case State::Running:
        t->abandoned = true;
        break;
    case State::Done:
        break;
    }
    lock.unlock();
    return 0;
}

// The process is ending: what is queued runs within the bound; past it,
// operations not started are dropped and the one running cancels its job.
void OperationQueue::Stop(int timeoutMs)
{
    std::vector<PrintTicket> dropped;
    std::unique_lock<std::mutex> lock(mutex_);
    stopping_ = true;
    if (!worker_.joinable())
        return;
    wake_.notify_all();
    const bool idle = done_.wait_for(lock, Ms(timeoutMs), [this] { return Idle(); });
    if (!idle) {
        for (PrintTicket &t : queue_) {
            t->state = State::Done;
            t->handedOver = false;
            dropped.push_back(std::move(t));
        }
        queue_.clear();
        if (running_ && running_->state == State::Running)
            running_->abandoned = true;
        wake_.notify_all();
        done_.notify_all();
    }
    lock.unlock();
    for (PrintTicket &t : dropped)
        t->run = nullptr;
    // An operation the print system keeps beyond the bound cannot be
    // stopped; the worker is left to the end of the process then.
    if (idle)
        worker_.join();
    else
        worker_.detach();
}

bool OperationQueue::StillWanted(PrintOperation &t)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (t.abandoned)
        return false;
    t.state = State::Committing;
    return true;
}

void OperationQueue::Run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return !queue_.empty() || stopping_; });
        if (queue_.empty())
            return;
        PrintTicket t = std::move(queue_.front());
        queue_.pop_front();
        PrintOperationFn op = std::move(t->run);
        t->run = nullptr;
        t->state = State::Running;
        running_ = t;
        lock.unlock();
        bool ok = false;
        try {
            PrintOperation &ticket = *t;
            ok = op && op([this, &ticket] { return StillWanted(ticket); });
        } catch (...) {
            ok = false;
        }
        op = nullptr; // what it holds is released here, not under the lock
        lock.lock();
        t->handedOver = ok && !t->abandoned;
        t->state = State::Done;
        running_.reset();
        done_.notify_all();
    }
}

} // namespace

PrintTicket SubmitPrintOperation(PrintOperationFn operation)
{
    try {
        return Queue().Submit(std::move(operation));
    } catch (...) {
        return nullptr; // out of memory
    }
}

int FinishPrintOperation(const PrintTicket &ticket, int timeoutMs)
{
    return ticket ? Queue().Finish(ticket, timeoutMs) : 0;
}

bool WaitPrintOperations(int timeoutMs)
{
    return Queue().WaitAll(timeoutMs);
}

int PrintOperationWaitMs()
{
    return waitMs.load();
}

void SetPrintOperationWaitMs(int ms)
{
    waitMs.store(ms > 0 ? ms : kPrintOperationWaitMs);
}

} // namespace ztapi
