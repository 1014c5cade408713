// The addons' bounded worker threads: threads start on demand up to their
// bound and are reused; a thread that cannot start fails the call only when
// no thread runs at all, and then the job is not kept.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "WorkerThreads.h"

namespace zt_addon {
namespace {

// A count that tests wait on, each wait bounded.
class Count {
public:
    void add()
    {
        std::lock_guard<std::mutex> hold(lock_);
        ++n_;
        changed_.notify_all();
    }
    bool reaches(int n)
    {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, std::chrono::seconds(30), [&] { return n_ >= n; });
    }
    int value()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return n_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    int n_ = 0;
};

// Lets jobs through once opened.
class Gate {
public:
    void open()
    {
        std::lock_guard<std::mutex> hold(lock_);
        open_ = true;
        changed_.notify_all();
    }
    void pass()
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait_for(hold, std::chrono::seconds(30), [&] { return open_; });
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool open_ = false;
};

// Real threads, as many as `allowed` says at the time of each start.
struct Starter {
    std::atomic<int> allowed{1 << 20};
    std::atomic<int> started{0};
    WorkerThreads::Starter function()
    {
        return [this](std::function<void()> main) {
            if (allowed.fetch_sub(1) <= 0) {
                return false;
            }
            ++started;
            return WorkerThreads::start_detached(std::move(main));
        };
    }
};

// What held jobs share with their test: a gate and the counts of jobs that
// reached it and passed it.
struct Held {
    Gate gate;
    Count running, done;
};

// A job that counts itself in, waits at the gate, and counts itself out. It
// holds what it touches: a test that fails early leaves it waiting.
std::function<void()> HeldJob(const std::shared_ptr<Held> &held)
{
    return [held] {
        held->running.add();
        held->gate.pass();
        held->done.add();
    };
}

// The pools of these tests live as long as the process, as the addons' do:
// their threads never end, so their jobs own what they touch.
TEST(WorkerThreads, NeverMoreThreadsThanTheBound)
{
    static Starter starter;
    static WorkerThreads *pool = new WorkerThreads(3, starter.function());
    auto held = std::make_shared<Held>();
    for (int i = 0; i < 10; ++i) {
        pool->submit(HeldJob(held));
    }
    ASSERT_TRUE(held->running.reaches(3));
    EXPECT_EQ(pool->thread_count(), 3u);
    EXPECT_EQ(starter.started.load(), 3);
    EXPECT_EQ(held->running.value(), 3);
    held->gate.open();
    ASSERT_TRUE(held->done.reaches(10));
    EXPECT_EQ(starter.started.load(), 3);
}

TEST(WorkerThreads, AFreeThreadTakesTheNextJob)
{
    static Starter starter;
    static WorkerThreads *pool = new WorkerThreads(8, starter.function());
    auto done = std::make_shared<Count>();
    for (int i = 1; i <= 5; ++i) {
        pool->submit([done] { done->add(); });
        ASSERT_TRUE(done->reaches(i));
        // The thread is free once it waits again, a moment after its job.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (pool->idle_count() == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(pool->idle_count(), 1u);
    }
    EXPECT_EQ(pool->thread_count(), 1u);
}

TEST(WorkerThreads, NoThreadAtAllFailsTheCallAndKeepsNothing)
{
    static Starter starter;
    starter.allowed = 0;
    static WorkerThreads *pool = new WorkerThreads(4, starter.function());
    auto first = std::make_shared<Count>(), second = std::make_shared<Count>(), third = std::make_shared<Count>();
    EXPECT_THROW(pool->submit([first] { first->add(); }), std::system_error);
    EXPECT_EQ(pool->thread_count(), 0u);
    // Once threads can start again the pool works, and the refused job
    // never runs.
    starter.allowed = 1;
    pool->submit([second] { second->add(); });
    ASSERT_TRUE(second->reaches(1));
    pool->submit([third] { third->add(); });
    ASSERT_TRUE(third->reaches(1));
    EXPECT_EQ(first->value(), 0);
    EXPECT_EQ(pool->thread_count(), 1u);
}

TEST(WorkerThreads, AFailedStartBesideRunningThreadsQueuesTheJob)
{
    static Starter starter;
    starter.allowed = 2;
    static WorkerThreads *pool = new WorkerThreads(4, starter.function());
    auto held = std::make_shared<Held>();
    for (int i = 0; i < 6; ++i) {
        EXPECT_NO_THROW(pool->submit(HeldJob(held)));
    }
    ASSERT_TRUE(held->running.reaches(2));
    EXPECT_EQ(pool->thread_count(), 2u);
    held->gate.open();
    ASSERT_TRUE(held->done.reaches(6));
    EXPECT_EQ(pool->thread_count(), 2u);
}

TEST(WorkerThreads, AJobThatThrowsEndsOnlyItself)
{
    static WorkerThreads *pool = new WorkerThreads(1);
    auto done = std::make_shared<Count>();
    pool->submit([] { throw std::runtime_error("thrown by a job"); });
    pool->submit([done] { done->add(); });
    ASSERT_TRUE(done->reaches(1));
    EXPECT_EQ(pool->thread_count(), 1u);
}

} // namespace
} // namespace zt_addon
