// What the maintenance classes share: the method frame (printerName and the
// further arguments converted on the host's thread, the body on a worker),
// the library's maintenance functions by name, and the debug messages.
#ifndef ZTBIDI_BINDINGS_MAINTENANCE_H
#define ZTBIDI_BINDINGS_MAINTENANCE_H

#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "AsyncMethod.h"
#include "BodyFailure.h"
#include "Classes.h"
#include "Convert.h"
#include "Library.h"
#include "Logger.h"
#include "PrinterCall.h"
#include "ZtbidiApi.h"

namespace ztbidi_bindings {

// Calls the library function `name` with the handle, `args` and the record.
template <class... Args>
void call_library(const char *name, c_api::printer_tag *handle, c_api::error_record *err, Args... args)
{
    using Fn = void (*)(c_api::printer_tag *, Args..., c_api::error_record *);
    bound<Fn>(name)(handle, args..., err);
}

// ---- Debug messages: pieces joined as they are ----

inline void append_piece(std::string &out, const char *text)
{
    out += text;
}
inline void append_piece(std::string &out, const std::string &text)
{
    out += text;
}
inline void append_piece(std::string &out, bool value)
{
    out += value ? "true" : "false";
}
template <class T, std::enable_if_t<std::is_integral<T>::value && !std::is_same<T, bool>::value, int> = 0>
void append_piece(std::string &out, T value)
{
    // Widened first, so that an 8-bit value prints as a number.
    if (std::is_signed<T>::value) {
        out += std::to_string(static_cast<long long>(value));
    } else {
        out += std::to_string(static_cast<unsigned long long>(value));
    }
}

template <class... Pieces> std::string message_of(const Pieces &...pieces)
{
    std::string out;
    (append_piece(out, pieces), ...);
    return out;
}

// ---- The method frame ----

template <class Tuple, size_t... I>
bool convert_args(napi_env env, const napi_value *values, Tuple &out, std::index_sequence<I...>)
{
    return (convert_arg(env, values[I], std::get<I>(out)) && ...);
}

// A method body: runs on a worker with the converted arguments and returns
// how to build the promise's value on the host's thread.
template <class... Args> using MethodBodyFn = ResultBuilder (*)(const Instance &, const std::string &, Args...);

// Converts printerName and then the body's further arguments, in order, from
// the call's arguments (further ones ignored, missing ones undefined); the
// first failure throws and no promise is made.
template <class... Args>
napi_value start_method(napi_env env, napi_callback_info info, const ClassDef &cls, MethodBodyFn<Args...> body)
{
    static_assert(1 + sizeof...(Args) <= sizeof(MethodCall::args) / sizeof(napi_value), "too many arguments");
    MethodCall call;
    const auto self = unwrap<Instance>(env, info, cls, 1 + sizeof...(Args), call);
    std::tuple<std::string, std::decay_t<Args>...> args;
    if (!self || !convert_args(env, call.args, args, std::index_sequence_for<std::string, Args...>{})) {
        return nullptr;
    }
    return spawn_async_method(env, call.self, [self, body, args = std::move(args)]() mutable -> ResultBuilder {
        return std::apply([&](auto &...a) { return body(*self, a...); }, args);
    });
}

// The host method of a body: {"name", method<body, kClass>} in a method table.
template <auto Body, const ClassDef &Cls> napi_value method(napi_env env, napi_callback_info info)
{
    return start_method(env, info, Cls, Body);
}

inline ResultBuilder code_result(int32_t code)
{
    return [code](napi_env env) { return int32_result(env, code); };
}

// The shape of most methods: one library function between the open and the
// close, the debug record after the printer's lock is released, the code.
template <class Operation, class Message>
ResultBuilder run_code_method(const Instance &self, const std::string &printer_name, const char *file, uint32_t line,
                              Operation operation, Message message)
{
    int32_t code = with_printer(printer_name, operation);
    zt_addon::log_debug(self.debug_log, file, line, [&] { return message(code); });
    return code_result(code);
}

} // namespace ztbidi_bindings

#endif
