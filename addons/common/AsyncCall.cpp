#include "AsyncCall.h"

#include <cstdio>
#include <memory>

#include "HostChannel.h"
#include "NapiUtil.h"

namespace zt_addon {
namespace {

struct PendingCall {
    const char *addon = "";
    napi_ref self = nullptr;
    napi_deferred deferred = nullptr;
    std::shared_ptr<HostChannel> channel;
    std::shared_ptr<HostChannel> settle_after;
    MethodBody body;
    ResultBuilder build;
    bool failed = false;
    std::string failure;
};

void report(const PendingCall &call, const char *detail)
{
    std::fprintf(stderr, "%s: %s\n", call.addon, detail);
}

// Runs one step of the call; whatever it throws becomes the call's failure.
template <class Step> void guarded(PendingCall &call, const char *unknown, Step step)
{
    try {
        step();
    } catch (const BodyFailure &f) {
        report(call, f.detail.c_str());
        call.failed = true;
        call.failure = f.message;
    } catch (const std::exception &e) {
        report(call, e.what());
        call.failed = true;
        call.failure = kPanicText;
    } catch (...) {
        report(call, unknown);
        call.failed = true;
        call.failure = kPanicText;
    }
}

// The rejection of a call: its failure, the host's pending exception, or
// the panic text.
napi_value rejection(napi_env env, const PendingCall &call)
{
    napi_value error = nullptr;
    bool pending = false;
    napi_is_exception_pending(env, &pending);
    if (pending) {
        napi_get_and_clear_last_exception(env, &error);
    }
    if (call.failed || !error) {
        error =
            make_error(env, call.failed ? call.failure : std::string("Failed to create the result"), "GenericFailure");
    }
    return error;
}

// On the host's thread; a null env when the environment went with the call
// still queued. Nothing thrown here may reach node: it would end the process.
void settle(napi_env env, PendingCall *raw)
{
    std::unique_ptr<PendingCall> call(raw);
    if (!env) {
        return;
    }
    napi_delete_reference(env, call->self);
    napi_value value = nullptr;
    if (!call->failed) {
        guarded(*call, "unknown exception while building the result", [&] { value = call->build(env); });
        call->build = nullptr;
    }
    try {
        if (value) {
            napi_resolve_deferred(env, call->deferred, value);
        } else {
            napi_reject_deferred(env, call->deferred, rejection(env, *call));
        }
    } catch (...) {
        // Out of memory for the error's text: a bare rejection.
        napi_value error = nullptr;
        napi_get_undefined(env, &error);
        napi_reject_deferred(env, call->deferred, error);
    }
    call->channel->release();
}

void settle_queued(napi_env env, napi_value, void *, void *data)
{
    settle(env, static_cast<PendingCall *>(data));
}

void run_body(PendingCall *call)
{
    guarded(*call, "unknown exception in the method body", [call] { call->build = call->body(); });
    call->body = nullptr;
    std::shared_ptr<HostChannel> channel = call->channel;
    std::shared_ptr<HostChannel> after = std::move(call->settle_after);
    try {
        // Behind what the body queued on the other channel, so the host has
        // all of it before the promise settles.
        if (after && after->post_step([call](napi_env env) { settle(env, call); })) {
            return;
        }
        if (channel->post(call)) {
            return;
        }
    } catch (...) {
        // No memory to queue the settling step: as if the host were gone.
    }
    // The host is gone: nobody waits for this promise, and its handles
    // went with the environment.
    call->build = nullptr;
    delete call;
    channel->release();
}

} // namespace

napi_value spawn_async_call(napi_env env, napi_value self, const char *addon, MethodBody body, const Launcher &launch,
                            std::shared_ptr<HostChannel> settle_after)
{
    auto call = std::make_unique<PendingCall>();
    call->addon = addon;
    call->body = std::move(body);
    call->settle_after = std::move(settle_after);
    napi_value promise = nullptr;
    napi_status status = napi_create_reference(env, self, 1, &call->self);
    if (status == napi_ok) {
        status = napi_create_promise(env, &call->deferred, &promise);
    }
    if (status == napi_ok) {
        call->channel =
            HostChannel::open(env, nullptr, (std::string(addon) + "_call").c_str(), settle_queued, false, status);
    }
    if (status != napi_ok) {
        if (call->self) {
            napi_delete_reference(env, call->self);
        }
        throw_status(env, status, "Failed to start the asynchronous call");
        return nullptr;
    }
    PendingCall *running = call.release();
    try {
        launch([running] { run_body(running); });
    } catch (const std::exception &e) {
        // Nothing started: the promise is rejected here and now.
        report(*running, e.what());
        running->failed = true;
        running->failure = kPanicText;
        settle(env, running);
    }
    return promise;
}

} // namespace zt_addon
