// The window's drops: the drag is finished first, the files convert on a
// thread of their own while the window's loop keeps running, and what comes
// back comes back on the window's thread, drop after drop.
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DropController.h"
#include "RouteTest.h"

using namespace zttest;

namespace {

using Clock = std::chrono::steady_clock;

/* A stand-in for the window's main loop: tasks posted from any thread run on
 * the thread that calls runUntil, in the order they came. */
class MainLoop {
public:
    void post(ztt::DropQueue::Task task)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        wake_.notify_one();
    }
    /* Runs tasks until `done` holds, looking again every few milliseconds
     * for what other threads change; false when `ms` passed first. */
    bool runUntil(const std::function<bool()> &done, int ms)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (Clock::now() >= deadline)
                return false;
            ztt::DropQueue::Task task;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                const auto next = std::min(deadline, Clock::now() + std::chrono::milliseconds(10));
                if (!wake_.wait_until(lock, next, [this] { return !tasks_.empty(); }))
                    continue;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
        return true;
    }
    size_t waiting()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return tasks_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<ztt::DropQueue::Task> tasks_;
};

/* Holds every conversion until opened (or a minute passed), and tells what
 * ran where. */
class Gate {
public:
    bool convert(const std::string &path, const std::string &output, ztt::ImageError *err)
    {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            entered_.push_back(path);
            threads_.push_back(std::this_thread::get_id());
            opened_.wait_for(lock, std::chrono::minutes(1), [this] { return open_; });
        }
        return ztt::convertImageFile(path, output, err);
    }
    void open()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    std::vector<std::string> entered()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return entered_;
    }
    std::vector<std::thread::id> threads()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return threads_;
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
    std::vector<std::string> entered_;
    std::vector<std::thread::id> threads_;
};

/* A queue's window: its loop, the gate its conversions pass, and what it saw. */
class DropQueue : public ::testing::Test {
protected:
    /* A queue's hooks over `loop` and `gate` that write what the window would
     * see into `events` and `converted`. */
    ztt::DropQueue::Hooks Hooks()
    {
        const std::thread::id window = std::this_thread::get_id();
        ztt::DropQueue::Hooks hooks;
        hooks.post = [this](ztt::DropQueue::Task task) { loop.post(std::move(task)); };
        hooks.busy = [this, window](bool busy) {
            EXPECT_EQ(std::this_thread::get_id(), window);
            events.push_back(busy ? "busy" : "idle");
        };
        hooks.converted = [this, window](const std::vector<ztt::DropResult> &results) {
            EXPECT_EQ(std::this_thread::get_id(), window);
            events.push_back("converted");
            converted.push_back(results);
        };
        hooks.convert = [this](const std::string &path, const std::string &output, ztt::ImageError *err) {
            return gate.convert(path, output, err);
        };
        return hooks;
    }
    /* A drop's finish, written into `events`. */
    std::function<void(bool accepted)> Finish()
    {
        return [this](bool accepted) { events.push_back(accepted ? "finished" : "refused"); };
    }

    TestFolder dir;
    MainLoop loop;
    Gate gate;
    std::vector<std::string> events;
    std::vector<std::vector<ztt::DropResult>> converted;
};

std::vector<std::string> Names(const std::vector<ztt::DropResult> &results)
{
    std::vector<std::string> names;
    for (const ztt::DropResult &r : results)
        names.push_back(r.path.substr(r.path.rfind('/') + 1) +
                        (r.error.status == ztt::ImageStatus::Ok ? "" : " failed"));
    return names;
}

} // namespace

TEST_F(DropQueue, FinishesTheDragThenConvertsWhileTheLoopRuns)
{
    ASSERT_TRUE(ztimagefiles::WriteFile(dir / "PHOTO.PNG",
                                        ztimagefiles::WritePng({}, ztimagefiles::ColourPicture(64, 48, true))));
    ASSERT_TRUE(ztimagefiles::WriteFile(dir / "notes.txt", {'h', 'i'}));
    ASSERT_TRUE(
        ztimagefiles::WriteFile(dir / "pic.gif", ztimagefiles::WriteGif({}, ztimagefiles::ColourPicture(6, 5, false))));
    ztt::DropQueue drops(Hooks());

    testing::internal::CaptureStderr();
    drops.drop({dir / "PHOTO.PNG", dir / "notes.txt", dir / "pic.gif"}, [&](bool accepted) {
        events.push_back(accepted ? "finished" : "refused");
        EXPECT_TRUE(gate.entered().empty()) << "a file converted before the drag was finished";
    });
    // The drag is finished before drop() returns, with the busy sign shown first.
    EXPECT_EQ(events, (std::vector<std::string>{"busy", "finished"}));
    EXPECT_EQ(drops.pending(), 1u);

    // The first conversion starts and is held; the loop still runs what comes.
    ASSERT_TRUE(loop.runUntil([&] { return !gate.entered().empty(); }, 60000));
    bool ran = false;
    loop.post([&] {
        events.push_back("other work");
        ran = true;
    });
    ASSERT_TRUE(loop.runUntil([&] { return ran; }, 60000));
    EXPECT_EQ(gate.entered(), std::vector<std::string>{dir / "PHOTO.PNG"});
    EXPECT_FALSE(Exists(dir / "PHOTO.PNG_out.png"));

    gate.open();
    ASSERT_TRUE(loop.runUntil([&] { return drops.pending() == 0; }, 60000));
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(events, (std::vector<std::string>{"busy", "finished", "other work", "converted", "idle"}));
    EXPECT_EQ(gate.entered(), (std::vector<std::string>{dir / "PHOTO.PNG", dir / "notes.txt", dir / "pic.gif"}));
    for (std::thread::id t : gate.threads())
        EXPECT_NE(t, std::this_thread::get_id()) << "a file converted on the window's thread";
    // The results, files and messages of a drop converted in one go.
    ASSERT_EQ(converted.size(), 1u);
    EXPECT_EQ(Names(converted[0]), (std::vector<std::string>{"PHOTO.PNG", "notes.txt failed", "pic.gif"}));
    EXPECT_EQ(converted[0][1].error.status, ztt::ImageStatus::NotImage);
    EXPECT_TRUE(PlainRgbaPng(ztimagefiles::ReadFile(dir / "PHOTO.PNG_out.png")));
    EXPECT_TRUE(PlainRgbaPng(ztimagefiles::ReadFile(dir / "pic.gif_out.png")));
    EXPECT_FALSE(Exists(dir / "notes.txt_out.png"));
    EXPECT_EQ(messages, "zttransparency: " + (dir / "notes.txt") + ": not a PNG, JPEG, GIF or BMP image\n");
}

TEST_F(DropQueue, RefusesADropWithoutAPicture)
{
    gate.open();
    {
        ztt::DropQueue drops(Hooks());
        const std::vector<std::vector<std::string>> refused = {{dir / "notes.txt"}, {dir / "archive.png.gz"}, {}};
        for (const std::vector<std::string> &paths : refused)
            drops.drop(paths, Finish());
        EXPECT_EQ(drops.pending(), 0u);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"refused", "refused", "refused"}));
    EXPECT_TRUE(gate.entered().empty());
    EXPECT_EQ(loop.waiting(), 0u);
}

TEST_F(DropQueue, DropsConvertOneAfterTheOtherAndStayBusyUntilTheLast)
{
    for (const char *name : {"a.png", "b.png", "c.png"})
        ASSERT_TRUE(
            ztimagefiles::WriteFile(dir / name, ztimagefiles::WritePng({}, ztimagefiles::ColourPicture(8, 6, true))));
    ztt::DropQueue drops(Hooks());
    drops.drop({dir / "a.png", dir / "b.png"}, Finish());
    // A second drop while the first converts is finished at once too.
    ASSERT_TRUE(loop.runUntil([&] { return !gate.entered().empty(); }, 60000));
    drops.drop({dir / "c.png"}, Finish());
    EXPECT_EQ(events, (std::vector<std::string>{"busy", "finished", "finished"}));
    EXPECT_EQ(drops.pending(), 2u);

    gate.open();
    ASSERT_TRUE(loop.runUntil([&] { return drops.pending() == 0; }, 60000));
    EXPECT_EQ(events, (std::vector<std::string>{"busy", "finished", "finished", "converted", "converted", "idle"}));
    ASSERT_EQ(converted.size(), 2u);
    EXPECT_EQ(Names(converted[0]), (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(Names(converted[1]), (std::vector<std::string>{"c.png"}));
    EXPECT_EQ(gate.entered(), (std::vector<std::string>{dir / "a.png", dir / "b.png", dir / "c.png"}));
}

TEST_F(DropQueue, FilesDroppedBeforeTheQueueGoesAreStillConverted)
{
    ASSERT_TRUE(
        ztimagefiles::WriteFile(dir / "a.png", ztimagefiles::WritePng({}, ztimagefiles::ColourPicture(8, 6, true))));
    gate.open();
    {
        ztt::DropQueue drops(Hooks());
        drops.drop({dir / "a.png"}, Finish());
    }
    EXPECT_TRUE(PlainRgbaPng(ztimagefiles::ReadFile(dir / "a.png_out.png")));
    // What it posted before it went runs, and tells nothing of a queue that is gone.
    EXPECT_EQ(loop.waiting(), 1u);
    EXPECT_TRUE(loop.runUntil([&] { return loop.waiting() == 0; }, 1000));
    EXPECT_EQ(events, (std::vector<std::string>{"busy", "finished"}));
    EXPECT_TRUE(converted.empty());
}

/* With no thread to be had, a drop converts on the window's thread, and the
 * window still hears of it through its loop; nothing ends the program. */
TEST_F(DropQueue, WithoutAThreadTheDropConvertsInPlace)
{
    ASSERT_TRUE(
        ztimagefiles::WriteFile(dir / "a.png", ztimagefiles::WritePng({}, ztimagefiles::ColourPicture(8, 6, true))));
    gate.open();
    ztt::DropQueue drops(Hooks());
    pthread_attr_t huge, normal;
    ASSERT_EQ(pthread_getattr_default_np(&normal), 0);
    pthread_attr_init(&huge);
    pthread_attr_setstacksize(&huge, size_t(1) << 50); // no thread can have it
    ASSERT_EQ(pthread_setattr_default_np(&huge), 0);
    drops.drop({dir / "a.png"}, Finish());
    pthread_setattr_default_np(&normal);
    pthread_attr_destroy(&huge);
    pthread_attr_destroy(&normal);
    EXPECT_EQ(gate.threads(), std::vector<std::thread::id>{std::this_thread::get_id()});
    ASSERT_TRUE(loop.runUntil([&] { return drops.pending() == 0; }, 60000));
    EXPECT_EQ(events, (std::vector<std::string>{"busy", "finished", "converted", "idle"}));
    EXPECT_TRUE(PlainRgbaPng(ztimagefiles::ReadFile(dir / "a.png_out.png")));
}
