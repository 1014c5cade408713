// A Node-API thread-safe function that worker threads may hold past the end
// of the host environment that made it. Node frees such a function when its
// environment is torn down (a worker thread ending, say); this wrapper learns
// of that from the function's finaliser and from then on refuses posts
// instead of touching freed memory.
#ifndef ZT_ADDON_HOST_CHANNEL_H
#define ZT_ADDON_HOST_CHANNEL_H

#include <functional>
#include <memory>
#include <mutex>
#include <node_api.h>

namespace zt_addon {

class HostChannel {
public:
    // A channel to `callback` (may be null) on env's thread, with an
    // unlimited queue and one user; `weak` ones do not keep the host's event
    // loop alive. Null, with `status` set, when node refuses.
    static std::shared_ptr<HostChannel> open(napi_env env, napi_value callback, const char *name,
                                             napi_threadsafe_function_call_js call_js, bool weak, napi_status &status);

    // Queues `data` for call_js on the host's thread; any thread. False when
    // the channel is closed (given up, or its environment gone): then the
    // caller still owns `data`. Items queued when the environment goes are
    // handed to call_js with a null env.
    bool post(void *data);

    // Queues `step` to run on the host's thread once everything posted
    // before it has been handed to call_js; any thread. It gets a null env
    // when the environment went with it still queued. False when the channel
    // is closed: then `step` is not kept.
    bool post_step(std::function<void(napi_env)> step);

    // Gives the channel up; any thread, more than once is harmless.
    void release();

    bool is_open();

private:
    struct Item;
    static void finalized(napi_env env, void *data, void *hint);
    static void dispatch(napi_env env, napi_value callback, void *context, void *data);
    bool queue(std::unique_ptr<Item> item);

    std::mutex lock_;
    napi_threadsafe_function function_ = nullptr; // null once closed
    napi_threadsafe_function_call_js call_js_ = nullptr;
};

} // namespace zt_addon

#endif
