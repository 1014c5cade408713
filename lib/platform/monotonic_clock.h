// A monotonic clock that waits can be taken from: the real one, or a test's
// virtual clock so that multi-second retries run in no time.
#pragma once

#include <cstdint>
#include <memory>

namespace zt::platform {

class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    // Milliseconds since an arbitrary start; never goes back.
    virtual uint64_t NowMs() = 0;
    virtual void SleepMs(uint64_t ms) = 0;
};

// The steady clock of the system, shared by the process.
std::shared_ptr<MonotonicClock> SystemClock();

} // namespace zt::platform
