/*
 * Backs MonotonicClock with std::chrono::steady_clock, truncated to whole milliseconds;
 * SystemClock hands every caller the same instance, made once on first call with thread-safe
 * static initialisation.
 */
#include "monotonic_clock.h"

#include <chrono>
#include <thread>

namespace zt::platform {

namespace {
class SteadyClock : public MonotonicClock {
public:
    uint64_t NowMs() override
    {
        auto d = std::chrono::steady_clock::now().time_since_epoch();
        return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
    }
    void SleepMs(uint64_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};
} // namespace

std::shared_ptr<MonotonicClock> SystemClock()
{
    static const std::shared_ptr<MonotonicClock> clock = std::make_shared<SteadyClock>();
    return clock;
}

} // namespace zt::platform
