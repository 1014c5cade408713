// The queue of spool jobs' print operations: what a wait that runs out
// leaves behind, a worker that cannot be started, and a child made by fork.
// The operations here are stand-ins; tests/api/test_spool_cups.cpp runs the
// real ones against a print system.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "PrintOperations.h"

using namespace ztapi;

namespace {

constexpr int kLongMs = 20000; // for what happens at once unless it is broken

// Holds an operation until the test lets it go (bounded).
class Gate {
public:
    void Open()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        cv_.notify_all();
    }
    bool Wait(int ms)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
};

// What an operation shares with its test. The operation holds it too: the
// queue's worker may still run the operation after a failed check ends the
// test, or after a wait that ran out.
struct Held {
    Gate gate;
    std::atomic<bool> started{false};
    std::atomic<int> told{-1}; // 1: its job is still wanted, 0: no longer
};

// An operation that waits at the gate, then asks whether its job is still
// wanted.
PrintOperationFn HeldOperation(const std::shared_ptr<Held> &held)
{
    return [held](const StillWanted &wanted) {
        held->started = true;
        held->gate.Wait(kLongMs);
        held->told = wanted() ? 1 : 0;
        return held->told == 1;
    };
}

bool WaitFor(const std::atomic<bool> &flag, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!flag && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return flag;
}

// The exit status of a child, or -1 when it did not end by itself in time.
int WaitChild(pid_t pid, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    int status = 0;
    for (;;) {
        const pid_t got = waitpid(pid, &status, WNOHANG);
        if (got == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (got < 0 || std::chrono::steady_clock::now() >= end)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// A wait that runs out leaves nothing that hands its job over later: the
// operation not started never runs, the one running is told its job is no
// longer wanted. One that finishes in time is handed over.
TEST(PrintOperations, WaitThatRunsOutLeavesNothingToPrintLater)
{
    auto held = std::make_shared<Held>();
    auto queuedRan = std::make_shared<std::atomic<bool>>(false);
    PrintTicket running = SubmitPrintOperation(HeldOperation(held));
    PrintTicket queued = SubmitPrintOperation([queuedRan](const StillWanted &wanted) {
        *queuedRan = true;
        return wanted();
    });
    ASSERT_TRUE(running && queued);
    ASSERT_TRUE(WaitFor(held->started, kLongMs));

    EXPECT_EQ(FinishPrintOperation(queued, 50), 0);
    EXPECT_EQ(FinishPrintOperation(running, 50), 0);
    held->gate.Open();
    ASSERT_TRUE(WaitPrintOperations(kLongMs));
    EXPECT_EQ(held->told, 0);
    EXPECT_FALSE(*queuedRan);
    // Asked again, the answers stay.
    EXPECT_EQ(FinishPrintOperation(running, 0), 0);
    EXPECT_EQ(FinishPrintOperation(queued, 0), 0);

    PrintTicket next = SubmitPrintOperation([](const StillWanted &wanted) { return wanted(); });
    EXPECT_EQ(FinishPrintOperation(next, kLongMs), 1);
    PrintTicket failing = SubmitPrintOperation([](const StillWanted &) { return false; });
    EXPECT_EQ(FinishPrintOperation(failing, kLongMs), 0);
    PrintTicket throwing = SubmitPrintOperation([](const StillWanted &) -> bool { throw 1; });
    EXPECT_EQ(FinishPrintOperation(throwing, kLongMs), 0);
    EXPECT_EQ(FinishPrintOperation(nullptr, 0), 0);
}

// An operation whose job the print system already holds whole when the wait
// runs out is not cancelled: still unanswered past the bound, the job is the
// print system's and the wait reports it handed over; the operation's own
// answer then stands.
TEST(PrintOperations, JobBeingReleasedIsWaitedFor)
{
    auto held = std::make_shared<Held>();
    PrintTicket t = SubmitPrintOperation([held](const StillWanted &wanted) {
        held->told = wanted() ? 1 : 0;
        held->started = true;
        held->gate.Wait(kLongMs);
        return held->told == 1;
    });
    ASSERT_TRUE(t);
    ASSERT_TRUE(WaitFor(held->started, kLongMs));
    EXPECT_EQ(held->told, 1);
    EXPECT_EQ(FinishPrintOperation(t, 20), 1);
    held->gate.Open();
    ASSERT_TRUE(WaitPrintOperations(kLongMs));
    EXPECT_EQ(FinishPrintOperation(t, 0), 1);
}

// With no worker to be had, an operation is not taken (and never runs on the
// caller's thread under the queue's lock); the next one starts a worker. In
// a child made by fork: its queue is its own, with no worker yet.
TEST(PrintOperations, NoWorkerNoOperation)
{
    // The parent's worker is busy at the fork and has a queue behind it.
    auto held = std::make_shared<Held>();
    PrintTicket running = SubmitPrintOperation(HeldOperation(held));
    ASSERT_TRUE(running);
    ASSERT_TRUE(WaitFor(held->started, kLongMs));
    PrintTicket queued = SubmitPrintOperation([](const StillWanted &wanted) { return wanted(); });

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Nothing of the parent's queue waits here.
        if (!WaitPrintOperations(0))
            _exit(10);
        if (FinishPrintOperation(queued, 50) != 0)
            _exit(11);
        pthread_attr_t huge, normal;
        pthread_attr_init(&huge);
        pthread_attr_init(&normal);
        pthread_attr_setstacksize(&huge, size_t(1) << 50); // no thread can have it
        pthread_attr_setstacksize(&normal, size_t(8) << 20);
        if (pthread_setattr_default_np(&huge) != 0)
            _exit(12);
        std::atomic<bool> ran{false};
        const pthread_t caller = pthread_self();
        std::atomic<bool> onCaller{false};
        PrintTicket none = SubmitPrintOperation([&](const StillWanted &wanted) {
            ran = true;
            onCaller = pthread_equal(caller, pthread_self()) != 0;
            return wanted();
        });
        pthread_setattr_default_np(&normal);
        if (onCaller)
            _exit(13);
        if (none || ran)
            _exit(14);
        if (FinishPrintOperation(none, 0) != 0)
            _exit(15);
        PrintTicket t = SubmitPrintOperation([](const StillWanted &wanted) { return wanted(); });
        if (!t || FinishPrintOperation(t, kLongMs) != 1)
            _exit(16);
        if (ran)
            _exit(17);
        _exit(0);
    }
    EXPECT_EQ(WaitChild(pid, kLongMs), 0);
    held->gate.Open();
    EXPECT_EQ(FinishPrintOperation(running, kLongMs), 1);
    EXPECT_EQ(FinishPrintOperation(queued, kLongMs), 1);
}

} // namespace
