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
    MethodBody body;
    ResultBuilder build;
    bool failed = false;
    std::string failure;
};

// On the host's thread; a null env when the environment went with the call
// still queued.
void settle(napi_env env, napi_value, void *, void *data)
{
    std::unique_ptr<PendingCall> call(static_cast<PendingCall *>(data));
    if (!env) {
        return;
    }
    napi_delete_reference(env, call->self);
    napi_value value = call->failed ? nullptr : call->build(env);
    if (value) {
        napi_resolve_deferred(env, call->deferred, value);
    } else {
        napi_value error = nullptr;
        bool pending = false;
        napi_is_exception_pending(env, &pending);
        if (call->failed) {
            error = make_error(env, call->failure, "GenericFailure");
        } else if (pending) {
            napi_get_and_clear_last_exception(env, &error);
        } else {
            error = make_error(env, "Failed to create the result", "GenericFailure");
        }
        napi_reject_deferred(env, call->deferred, error);
    }
    call->channel->release();
}

void run_body(PendingCall *call)
{
    try {
        call->build = call->body();
    } catch (const BodyFailure &f) {
        std::fprintf(stderr, "%s: %s\n", call->addon, f.detail.c_str());
        call->failed = true;
        call->failure = f.message;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: %s\n", call->addon, e.what());
        call->failed = true;
        call->failure = kPanicText;
    }
    call->body = nullptr;
    std::shared_ptr<HostChannel> channel = call->channel;
    if (!channel->post(call)) {
        // The host is gone: nobody waits for this promise, and its handles
        // went with the environment.
        call->build = nullptr;
        delete call;
        channel->release();
    }
}

} // namespace

napi_value spawn_async_call(napi_env env, napi_value self, const char *addon, MethodBody body, const Launcher &launch)
{
    auto call = std::make_unique<PendingCall>();
    call->addon = addon;
    call->body = std::move(body);
    napi_value promise = nullptr;
    napi_status status = napi_create_reference(env, self, 1, &call->self);
    if (status == napi_ok) {
        status = napi_create_promise(env, &call->deferred, &promise);
    }
    if (status == napi_ok) {
        call->channel = HostChannel::open(env, nullptr, (std::string(addon) + "_call").c_str(), settle, false, status);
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
        std::fprintf(stderr, "%s: %s\n", addon, e.what());
        running->failed = true;
        running->failure = kPanicText;
        settle(env, nullptr, nullptr, running);
    }
    return promise;
}

} // namespace zt_addon
