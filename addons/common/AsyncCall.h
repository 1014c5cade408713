// The frame of every asynchronous method of the addons: the body runs on a
// worker thread, its result comes back to the host's thread through the
// call's own channel and settles the promise there. A call whose host
// environment ends first (a worker thread terminated) runs to its end and
// settles nothing.
#ifndef ZT_ADDON_ASYNC_CALL_H
#define ZT_ADDON_ASYNC_CALL_H

#include <functional>
#include <memory>
#include <node_api.h>
#include <string>

namespace zt_addon {

class HostChannel;

constexpr const char *kPanicText = "Panic in async function";
constexpr const char *kPoisonedText = "Once instance has previously been poisoned";

// An unrecoverable failure inside a method body: the promise is rejected
// with `message` and code "GenericFailure"; `detail` goes to the process's
// error output.
struct BodyFailure {
    std::string message;
    std::string detail;
};

// A failure whose text is made at run time: the host sees the fixed panic text.
inline BodyFailure body_failure(std::string detail)
{
    return BodyFailure{kPanicText, std::move(detail)};
}

// Builds the promise value on the host's thread; null with a pending
// exception when a value cannot be made. What it throws rejects the promise
// as a failure of the body does.
using ResultBuilder = std::function<napi_value(napi_env)>;
// Runs on a worker thread and returns how to build the value. What it uses
// of an instance it must hold itself: the instance may be finalised meanwhile.
using MethodBody = std::function<ResultBuilder()>;
// Decides where and when the body runs: given the body's run, it must start
// it exactly once, now or later, or throw before it has kept it.
using Launcher = std::function<void(std::function<void()> run)>;

// Holds `self` until the promise settles, hands the body to `launch` and
// returns the promise; null with a pending exception when the call cannot
// be started. `addon` heads the failure lines on the error output. With a
// `settle_after` channel (an instance's data callback, say), the promise
// settles on that channel, after everything the body queued on it; when
// that channel is closed, on the call's own.
napi_value spawn_async_call(napi_env env, napi_value self, const char *addon, MethodBody body, const Launcher &launch,
                            std::shared_ptr<HostChannel> settle_after = nullptr);

} // namespace zt_addon

#endif
