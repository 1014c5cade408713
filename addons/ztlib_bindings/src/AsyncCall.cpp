/*
 * Runs each method body on a detached thread and settles its promise back on the host's thread.
 * spawn_async_call makes the reference, the promise and the thread-safe function, then starts
 * run_body. run_body fills in build or the failure and queues the same object on the channel.
 * settle then takes ownership, resolves or rejects, and releases the channel.
 */
#include "AsyncCall.h"

#include <cstdio>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "Library.h"
#include "NapiUtil.h"

namespace ztlib_bindings {
namespace {

// Owned by spawn_async_call until the thread starts, then by the worker until it queues itself,
// then by settle, which deletes it.
struct AsyncCall {
    napi_ref self = nullptr;
    napi_deferred deferred = nullptr;
    napi_threadsafe_function channel = nullptr;
    MethodBody body;
    ResultBuilder build;
    bool failed = false;
    std::string failure;
};

void settle(napi_env env, napi_value, void *, void *data)
{
    std::unique_ptr<AsyncCall> call(static_cast<AsyncCall *>(data));
    // A null env means the channel is being torn down without a JavaScript context, so only the
    // memory is freed.
    if (!env) {
        return;
    }
    napi_delete_reference(env, call->self);
    if (call->failed) {
        napi_reject_deferred(env, call->deferred, zt_addon::make_error(env, call->failure, "GenericFailure"));
    } else if (napi_value value = call->build(env)) {
        napi_resolve_deferred(env, call->deferred, value);
    } else {
        // A builder returning null with an exception pending rejects with that exception;
        // otherwise it rejects with a generic error.
        napi_value error = nullptr;
        bool pending = false;
        napi_is_exception_pending(env, &pending);
        if (pending) {
            napi_get_and_clear_last_exception(env, &error);
        } else {
            error = zt_addon::make_error(env, "Failed to create the result", "GenericFailure");
        }
        napi_reject_deferred(env, call->deferred, error);
    }
    // Drops the single thread count the channel was created with, which lets the channel finalise.
    napi_release_threadsafe_function(call->channel, napi_tsfn_release);
}

void run_body(AsyncCall *call)
{
    try {
        call->build = call->body();
    } catch (const BodyFailure &f) {
        std::fprintf(stderr, "ztlib_bindings: %s\n", f.detail.c_str());
        call->failed = true;
        call->failure = f.message;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "ztlib_bindings: %s\n", e.what());
        call->failed = true;
        call->failure = kPanicText;
    }
    // Destroys the body's captured copies on the worker before the handover; after the queue call
    // the worker must not touch call.
    call->body = nullptr;
    napi_call_threadsafe_function(call->channel, call, napi_tsfn_blocking);
}

} // namespace

napi_value spawn_async_call(napi_env env, napi_value self, MethodBody body)
{
    auto call = std::make_unique<AsyncCall>();
    call->body = std::move(body);
    napi_value promise, name;
    napi_status status = napi_create_reference(env, self, 1, &call->self);
    if (status == napi_ok) {
        status = napi_create_promise(env, &call->deferred, &promise);
    }
    if (status == napi_ok) {
        napi_create_string_utf8(env, "ztlib_bindings_call", NAPI_AUTO_LENGTH, &name);
        // A queue size of 0 means no limit, so the blocking call in run_body never waits for room.
        status = napi_create_threadsafe_function(env, nullptr, nullptr, name, 0, 1, nullptr, nullptr, nullptr, settle,
                                                 &call->channel);
    }
    if (status != napi_ok) {
        // The reference is taken first, so it is the one thing to undo on any later failure.
        if (call->self) {
            napi_delete_reference(env, call->self);
        }
        zt_addon::throw_status(env, status, "Failed to start the asynchronous call");
        return nullptr;
    }
    // Each call has its own thread: a send blocks in the print system for as
    // long as the print file takes, and calls never wait for each other.
    AsyncCall *running = call.get();
    try {
        std::thread(run_body, running).detach();
    } catch (const std::system_error &) {
        // The promise is already made: settle it through the channel.
        napi_release_threadsafe_function(running->channel, napi_tsfn_abort);
        napi_delete_reference(env, running->self);
        napi_reject_deferred(env, running->deferred, zt_addon::make_error(env, kPanicText, "GenericFailure"));
        return promise;
    }
    call.release();
    return promise;
}

} // namespace ztlib_bindings
