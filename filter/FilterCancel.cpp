#include "FilterCancel.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace ztfilter {

volatile sig_atomic_t cancelled = 0;

namespace {

// Written before `unfinished` is set, read only by whoever clears it. Any
// thread may take the signals.
char unfinishedPath[512];
std::atomic<bool> unfinished{false};
static_assert(std::atomic<bool>::is_always_lock_free, "used in signal handlers");

// Only what is safe in a signal handler: another thread may hold the output
// stream's lock, blocked in a write that never returns.
[[noreturn]] void EndNow()
{
    DiscardUnfinishedFile();
    _exit(0);
}

void OnCancel(int)
{
    if (cancelled)
        EndNow();
    cancelled = 1;
    alarm(kCancelBoundSeconds);
}

void OnBound(int)
{
    EndNow();
}

} // namespace

void CatchCancel()
{
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = OnBound;
    sigaction(SIGALRM, &sa, nullptr);
    sa.sa_handler = OnCancel;
    sigaction(SIGTERM, &sa, nullptr);
}

void EndCancelled()
{
    DiscardUnfinishedFile();
    std::fflush(stdout);
    _exit(0);
}

void StopIfCancelled()
{
    if (cancelled)
        EndCancelled();
}

void SetUnfinishedFile(const char *path)
{
    unfinished = false;
    if (!path || std::strlen(path) >= sizeof unfinishedPath)
        return;
    std::memcpy(unfinishedPath, path, std::strlen(path) + 1);
    unfinished = true;
}

void DiscardUnfinishedFile()
{
    if (unfinished.exchange(false))
        unlink(unfinishedPath);
}

} // namespace ztfilter
