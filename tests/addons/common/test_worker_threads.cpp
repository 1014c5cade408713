// The addons' bounded worker threads: threads start on demand up to their
// bound and are reused; a thread that cannot start fails the call only when
// no thread runs at all, and then the job is not kept.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>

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

// The pools of these tests live as long as the process, as the addons' do:
// their threads never end.
TEST(WorkerThreads, NeverMoreThreadsThanTheBound)
{
    static Starter starter;
    static WorkerThreads *pool = new WorkerThreads(3, starter.function());
    Gate gate;
    Count running, done;
    for (int i = 0; i < 10; ++i) {
        pool->submit([&] {
            running.add();
            gate.pass();
            done.add();
        });
    }
    ASSERT_TRUE(running.reaches(3));
    EXPECT_EQ(pool->thread_count(), 3u);
    EXPECT_EQ(starter.started.load(), 3);
    EXPECT_EQ(running.value(), 3);
    gate.open();
    ASSERT_TRUE(done.reaches(10));
    EXPECT_EQ(starter.started.load(), 3);
}

TEST(WorkerThreads, AFreeThreadTakesTheNextJob)
{
    static Starter starter;
    static WorkerThreads *pool = new WorkerThreads(8, starter.function());
    Count done;
    for (int i = 1; i <= 5; ++i) {
        pool->submit([&] { done.add(); });
        ASSERT_TRUE(done.reaches(i));
    }
    // A thread that has just finished may not be waiting yet; never one per job.
    EXPECT_LE(pool->thread_count(), 2u);
}

TEST(WorkerThreads, NoThreadAtAllFailsTheCallAndKeepsNothing)
{
    static Starter starter;
    starter.allowed = 0;
    static WorkerThreads *pool = new WorkerThreads(4, starter.function());
    Count first, second;
    EXPECT_THROW(pool->submit([&] { first.add(); }), std::system_error);
    EXPECT_EQ(pool->thread_count(), 0u);
    // Once threads can start again the pool works, and the refused job
    // never runs.
    starter.allowed = 1;
    pool->submit([&] { second.add(); });
    ASSERT_TRUE(second.reaches(1));
    Count third;
    pool->submit([&] { third.add(); });
    ASSERT_TRUE(third.reaches(1));
    EXPECT_EQ(first.value(), 0);
    EXPECT_EQ(pool->thread_count(), 1u);
}

TEST(WorkerThreads, AFailedStartBesideRunningThreadsQueuesTheJob)
{
    static Starter starter;
    starter.allowed = 2;
    static WorkerThreads *pool = new WorkerThreads(4, starter.function());
    Gate gate;
    Count running, done;
    for (int i = 0; i < 6; ++i) {
        EXPECT_NO_THROW(pool->submit([&] {
            running.add();
            gate.pass();
            done.add();
        }));
    }
    ASSERT_TRUE(running.reaches(2));
    EXPECT_EQ(pool->thread_count(), 2u);
    gate.open();
    ASSERT_TRUE(done.reaches(6));
    EXPECT_EQ(pool->thread_count(), 2u);
}

TEST(WorkerThreads, AJobThatThrowsEndsOnlyItself)
{
    static WorkerThreads *pool = new WorkerThreads(1);
    Count done;
    pool->submit([] { throw std::runtime_error("thrown by a job"); });
    pool->submit([&] { done.add(); });
    ASSERT_TRUE(done.reaches(1));
    EXPECT_EQ(pool->thread_count(), 1u);
}

} // namespace
} // namespace zt_addon
