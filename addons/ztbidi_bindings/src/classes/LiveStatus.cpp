// The `LiveStatus` host class: a printer's live status record as the
// library's JSON text, over the print channel or the network control port.
// Each object keeps one queue per printer: its calls for that printer run one
// after the other, and a call waiting in the queue holds no worker thread.
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "AsyncMethod.h"
#include "Classes.h"
#include "Convert.h"
#include "Logger.h"
#include "NapiUtil.h"
#include "PrinterCall.h"
#include "StatusCommon.h"
#include "StatusText.h"

namespace ztbidi_bindings {
namespace {

// The calls of one object for one printer: the running one, then those
// waiting, in the order they came.
struct CallQueue {
    std::mutex lock;
    bool busy = false;
    std::deque<std::function<void()>> waiting;
};

struct LiveStatusInstance : Instance {
    std::mutex queues_lock;
    std::unordered_map<std::string, std::shared_ptr<CallQueue>> queues;

    std::shared_ptr<CallQueue> queue_for(const std::string &printer_name)
    {
        std::lock_guard<std::mutex> hold(queues_lock);
        auto &slot = queues[printer_name];
        if (!slot) {
            slot = std::make_shared<CallQueue>();
        }
        return slot;
    }
};

void enter(const std::shared_ptr<CallQueue> &queue, std::function<void()> run)
{
    {
        std::lock_guard<std::mutex> hold(queue->lock);
        if (queue->busy) {
            queue->waiting.push_back(std::move(run));
            return;
        }
        queue->busy = true;
    }
    try {
        run_on_worker(std::move(run));
    } catch (...) {
        // Not started: the queue stays free for the next call.
        std::lock_guard<std::mutex> hold(queue->lock);
        queue->busy = false;
        throw;
    }
}

// Ends the running call's turn, also when its body fails, and starts the
// next waiting call.
struct QueueTurn {
    std::shared_ptr<CallQueue> queue;
    ~QueueTurn()
    {
        std::function<void()> next;
        {
            std::lock_guard<std::mutex> hold(queue->lock);
            if (queue->waiting.empty()) {
                queue->busy = false;
            } else {
                next = std::move(queue->waiting.front());
                queue->waiting.pop_front();
            }
        }
        if (next) {
            // This thread is one of the workers, so a start never fails for
            // want of a thread; should the queue's memory run out, the next
            // call runs here.
            try {
                run_on_worker(next);
            } catch (...) {
                next();
            }
        }
    }
};

struct Variant {
    const char *method;
    const char *function; // in the library
    const char *operation;
};

constexpr Variant kVariants[] = {
    {"fetchLiveStatus", "ztbidi_fetch_live_status", "fetch_live_status"},
    {"fetchLiveStatusZtq510", "ztbidi_fetch_live_status_ztq510", "fetch_live_status_ztq510"},
    {"fetchLiveStatusZtq510ViaNetworkControlPort", "ztbidictrl_fetch_live_status_ztq510",
     "fetch_live_status_ztq510_via_network_control_port"},
    {"fetchLiveStatusZtq8", "ztbidi_fetch_live_status_ztq8", "fetch_live_status_ztq8"},
    {"fetchLiveStatusZtq8Hv", "ztbidi_fetch_live_status_ztq8hv", "fetch_live_status_ztq8hv"},
    {"fetchLiveStatusZtq8HvViaNetworkControlPort", "ztbidictrl_fetch_live_status_ztq8hv",
     "fetch_live_status_ztq8hv_via_network_control_port"},
    {"fetchLiveStatusZtq8ViaNetworkControlPort", "ztbidictrl_fetch_live_status_ztq8",
     "fetch_live_status_ztq8_via_network_control_port"},
    {"fetchLiveStatusViaNetworkControlPort", "ztbidictrl_fetch_live_status",
     "fetch_live_status_via_network_control_port"},
};

ResultBuilder fetch_live_status_queued(LiveStatusInstance &self, const std::shared_ptr<CallQueue> &queue,
                                       const std::string &printer_name, const Variant &variant)
{
    QueueTurn turn{queue};
    std::string text;
    int32_t code = with_printer(printer_name, [&](c_api::printer_tag *printer, c_api::error_record *err) {
        auto fetch = bound<status_api::text_fn>(variant.function);
        text = take_library_string(fetch(printer, err), *err);
    });
    zt_addon::log_debug(self.debug_log, kLiveStatusSource, __LINE__, [&] {
        return std::string(variant.operation) + " printer_name=" + printer_name + " error=" + std::to_string(code) +
               " live_status=" + quoted(text);
    });
    return [code, text](napi_env env) {
        return array_result(env, {int32_result(env, code), string_result(env, text)});
    };
}

template <size_t I> napi_value fetch_method(napi_env env, napi_callback_info info)
{
    MethodCall call;
    auto self = unwrap<LiveStatusInstance>(env, info, kLiveStatusClass, 1, call);
    std::string printer_name;
    if (!self || !zt_addon::get_string(env, call.args[0], "printerName", printer_name)) {
        return nullptr;
    }
    std::shared_ptr<CallQueue> queue = self->queue_for(printer_name);
    return spawn_async_method(
        env, call.self,
        [self, queue, printer_name]() { return fetch_live_status_queued(*self, queue, printer_name, kVariants[I]); },
        [queue](std::function<void()> run) { enter(queue, std::move(run)); });
}

const MethodDef kMethods[] = {
    {kVariants[0].method, fetch_method<0>}, {kVariants[1].method, fetch_method<1>},
    {kVariants[2].method, fetch_method<2>}, {kVariants[3].method, fetch_method<3>},
    {kVariants[4].method, fetch_method<4>}, {kVariants[5].method, fetch_method<5>},
    {kVariants[6].method, fetch_method<6>}, {kVariants[7].method, fetch_method<7>},
};

Instance *make_instance(napi_env, bool debug_log, napi_value *, size_t)
{
    LiveStatusInstance *instance = new LiveStatusInstance();
    instance->debug_log = debug_log;
    return instance;
}

} // namespace

const ClassDef kLiveStatusClass = {
    "LiveStatus", {0x5a746209, 0x62696e64696e6773}, kMethods, sizeof kMethods / sizeof kMethods[0], make_instance};

} // namespace ztbidi_bindings
