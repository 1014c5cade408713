/* The line maker's thread limit. A file of its own, with nothing else in
 * it, so that a program linked with the API library can also link this
 * from the static pipeline and report the same count (the demo does). */
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "XVMakeNLine.h"

namespace {

std::atomic<int32_t> threadLimit{0};

} // namespace

void XVMakeSetThreadLimit(int32_t threads)
{
    threadLimit.store(threads < 0 ? 0 : threads);
}

int32_t XVMakeThreadLimit(void)
{
    const int32_t set = threadLimit.load();
    if (set > 0)
        return set;
    /* The cores this process may run on: a process kept on one core runs
     * the steps on the caller alone instead of switching between threads. */
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
        return std::min(CPU_COUNT(&cores), 64);
    const unsigned count = std::thread::hardware_concurrency();
    return count == 0 ? 1 : int32_t(std::min(count, 64u));
}
