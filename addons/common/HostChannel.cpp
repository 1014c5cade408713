#include "HostChannel.h"

namespace zt_addon {

// One queued entry: an item for call_js, or a step of the channel's own.
struct HostChannel::Item {
    napi_threadsafe_function_call_js call_js = nullptr;
    void *data = nullptr;
    std::function<void(napi_env)> step;
};

std::shared_ptr<HostChannel> HostChannel::open(napi_env env, napi_value callback, const char *name,
                                               napi_threadsafe_function_call_js call_js, bool weak, napi_status &status)
{
    auto channel = std::make_shared<HostChannel>();
    channel->call_js_ = call_js;
    // The finaliser's own hold keeps the wrapper until node is done with it.
    auto *hold = new std::shared_ptr<HostChannel>(channel);
    napi_value resource_name = nullptr;
    status = napi_create_string_utf8(env, name, NAPI_AUTO_LENGTH, &resource_name);
    if (status == napi_ok) {
        status = napi_create_threadsafe_function(env, callback, nullptr, resource_name, 0, 1, hold, finalized, nullptr,
                                                 dispatch, &channel->function_);
    }
    if (status != napi_ok) {
        delete hold;
        return nullptr;
    }
    if (weak) {
        status = napi_unref_threadsafe_function(env, channel->function_);
        if (status != napi_ok) {
            channel->release();
            return nullptr;
        }
    }
    return channel;
}

void HostChannel::finalized(napi_env, void *data, void *)
{
    auto *hold = static_cast<std::shared_ptr<HostChannel> *>(data);
    {
        std::lock_guard<std::mutex> guard((*hold)->lock_);
        (*hold)->function_ = nullptr;
    }
    delete hold;
}

// On the host's thread, or with a null env when the environment went.
void HostChannel::dispatch(napi_env env, napi_value callback, void *, void *data)
{
    std::unique_ptr<Item> item(static_cast<Item *>(data));
    if (item->step) {
        item->step(env);
    } else if (item->call_js) {
        item->call_js(env, callback, nullptr, item->data);
    }
}

bool HostChannel::queue(std::unique_ptr<Item> item)
{
    // Held across the call, so the function cannot be finalised under it;
    // the queue is unlimited, so the call does not wait for the host.
    std::lock_guard<std::mutex> guard(lock_);
    if (!function_ || napi_call_threadsafe_function(function_, item.get(), napi_tsfn_blocking) != napi_ok) {
        return false;
    }
    item.release(); // dispatch owns it now
    return true;
}

bool HostChannel::post(void *data)
{
    return queue(std::unique_ptr<Item>(new Item{call_js_, data, nullptr}));
}

bool HostChannel::post_step(std::function<void(napi_env)> step)
{
    return queue(std::unique_ptr<Item>(new Item{nullptr, nullptr, std::move(step)}));
}

void HostChannel::release()
{
    std::lock_guard<std::mutex> guard(lock_);
    if (function_) {
        napi_release_threadsafe_function(function_, napi_tsfn_release);
        function_ = nullptr;
    }
}

bool HostChannel::is_open()
{
    std::lock_guard<std::mutex> guard(lock_);
    return function_ != nullptr;
}

} // namespace zt_addon
