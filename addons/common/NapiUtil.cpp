/*
 * Helpers that turn Node-API calls into the addons' error conventions and argument conversions.
 * Throwing goes through throw_error, which skips the throw when an exception is already pending,
 * so the first error of a call is the one the host sees. The get_* conversions read a host value
 * into a C++ out-parameter, or return false after throwing. The narrow-integer and array readers
 * build on the 32-bit and string readers, so their failures carry the same messages and codes.
 */
#include "NapiUtil.h"

#include <limits>
#include <vector>

namespace zt_addon {

const char *status_name(napi_status status)
{
    // The table is indexed by the numeric value of napi_status, so the entries must follow the
    // enum's order: napi_string_expected is 3 and maps to "StringExpected".
    static const char *const kNames[] = {"Ok",
                                         "InvalidArg",
                                         "ObjectExpected",
                                         "StringExpected",
                                         "NameExpected",
                                         "FunctionExpected",
                                         "NumberExpected",
                                         "BooleanExpected",
                                         "ArrayExpected",
                                         "GenericFailure",
                                         "PendingException",
                                         "Cancelled",
                                         "EscapeCalledTwice",
                                         "HandleScopeMismatch",
                                         "CallbackScopeMismatch",
                                         "QueueFull",
                                         "Closing",
                                         "BigintExpected",
                                         "DateExpected",
                                         "ArrayBufferExpected",
                                         "DetachableArraybufferExpected",
                                         "WouldDeadlock"};
    size_t i = size_t(status);
    // A status value past the end of the table reads as "Unknown" instead of indexing outside it.
    return i < sizeof kNames / sizeof kNames[0] ? kNames[i] : "Unknown";
}

napi_value make_error(napi_env env, const std::string &message, const char *code)
{
    napi_value text, error;
    napi_create_string_utf8(env, message.data(), message.size(), &text);
    // The error is made with no code here; when a code is given, it is set afterwards as a plain
    // `code` string property.
    napi_create_error(env, nullptr, text, &error);
    if (code) {
        napi_value code_value;
        napi_create_string_utf8(env, code, NAPI_AUTO_LENGTH, &code_value);
        napi_set_named_property(env, error, "code", code_value);
    }
    return error;
}

void throw_error(napi_env env, const std::string &message, const char *code)
{
    bool pending = false;
    // Throwing only when nothing is pending keeps an earlier, more specific error from the same
    // call.
    napi_is_exception_pending(env, &pending);
    if (!pending) {
        napi_throw(env, make_error(env, message, code));
    }
}

void throw_text(napi_env env, const std::string &message)
{
    throw_error(env, message, nullptr);
}

void throw_status(napi_env env, napi_status status, const std::string &message)
{
    // The status's name becomes the error's `code`, e.g. napi_number_expected gives
    // "NumberExpected".
    throw_error(env, message, status_name(status));
}

void raise_uncaught(napi_env env, const char *fallback_message)
{
    bool pending = false;
    napi_is_exception_pending(env, &pending);
    napi_value error;
    // A pending exception is taken and cleared so it can be handed on; otherwise a GenericFailure
    // error is made from the fallback text. napi_fatal_exception then passes it to the host's
    // uncaught-exception handling.
    if (pending) {
        napi_get_and_clear_last_exception(env, &error);
    } else {
        error = make_error(env, fallback_message, "GenericFailure");
    }
    napi_fatal_exception(env, error);
}

napi_value undefined_value(napi_env env)
{
    napi_value v;
    napi_get_undefined(env, &v);
    return v;
}

bool export_function(napi_env env, napi_value exports, const char *name, napi_callback cb, const char *failure,
                     void *data)
{
    napi_value fn;
    // If either step fails, the caller's `failure` text is thrown; `data` is handed to the
    // callback through its callback info on each call.
    if (napi_create_function(env, name, NAPI_AUTO_LENGTH, cb, data, &fn) != napi_ok ||
        napi_set_named_property(env, exports, name, fn) != napi_ok) {
        throw_text(env, failure);
        return false;
    }
    return true;
}

namespace {

bool conversion_failed(napi_env env, napi_status status, const char *what, const char *type)
{
    // The message names the argument, e.g. "Failed to convert `name` into a string", and the code
    // is the status name. It always returns false, so callers can return it directly.
    throw_status(env, status, std::string("Failed to convert `") + what + "` into " + type);
    return false;
}

} // namespace

bool get_string(napi_env env, napi_value value, const char *what, std::string &out)
{
    size_t length = 0;
    // The first call passes no buffer and only measures: `length` is the UTF-8 byte count without
    // the terminator.
    napi_status status = napi_get_value_string_utf8(env, value, nullptr, 0, &length);
    if (status != napi_ok) {
        return conversion_failed(env, status, what, "a string");
    }
    // The buffer has one extra byte for the terminator the second call writes: "é" measures 2
    // bytes and gets a 3-byte buffer, and `length` then gives the bytes actually copied.
    std::vector<char> buffer(length + 1);
    napi_get_value_string_utf8(env, value, buffer.data(), buffer.size(), &length);
    out.assign(buffer.data(), length);
    return true;
}

bool get_bool(napi_env env, napi_value value, const char *what, bool &out)
{
    napi_status status = napi_get_value_bool(env, value, &out);
    return status == napi_ok || conversion_failed(env, status, what, "a boolean");
}

bool get_uint32(napi_env env, napi_value value, const char *what, uint32_t &out)
{
    napi_status status = napi_get_value_uint32(env, value, &out);
    return status == napi_ok || conversion_failed(env, status, what, "an unsigned 32-bit number");
}

bool get_int32(napi_env env, napi_value value, const char *what, int32_t &out)
{
    napi_status status = napi_get_value_int32(env, value, &out);
    return status == napi_ok || conversion_failed(env, status, what, "a signed 32-bit number");
}

namespace {

bool out_of_range(napi_env env, const char *what, const char *type)
{
    bool pending = false;
    napi_is_exception_pending(env, &pending);
    if (!pending) {
        // This throws a RangeError whose code is "InvalidArg", unlike the conversion errors, whose
        // code is the status name.
        napi_throw_range_error(env, "InvalidArg", (std::string("`") + what + "` is out of range for " + type).c_str());
    }
    return false;
}

template <class T, class Get>
bool get_array(napi_env env, napi_value value, const char *what, std::vector<T> &out, napi_status element_status,
               Get get)
{
    bool is_array = false;
    if (napi_is_array(env, value, &is_array) != napi_ok || !is_array) {
        return conversion_failed(env, napi_array_expected, what, "an array");
    }
    uint32_t length = 0;
    napi_get_array_length(env, value, &length);
    // The length is checked before reserve, so a sparse array that claims a huge length allocates
    // nothing. The error uses the element's status, e.g. NumberExpected for a byte array.
    if (length > kMaxArrayLength) {
        return conversion_failed(env, element_status, what,
                                 ("an array of at most " + std::to_string(kMaxArrayLength) + " elements").c_str());
    }
    // If an element fails, `out` is left holding the elements converted before it.
    out.clear();
    out.reserve(length);
    for (uint32_t i = 0; i < length; ++i) {
        napi_value element;
        T item{};
        // Each element is read with the array's `what`, so its error names the array, not the
        // index.
        if (napi_get_element(env, value, i, &element) != napi_ok || !get(env, element, what, item)) {
            return false;
        }
        out.push_back(std::move(item));
    }
    return true;
}

// A number read as the wider type `W` by `get`, then kept only when it fits
// in `T`; otherwise a RangeError naming `range`.
template <typename T, typename W>
bool get_narrow(napi_env env, napi_value value, const char *what, T &out,
                bool (*get)(napi_env, napi_value, const char *, W &), const char *range)
{
    W v = 0;
    if (!get(env, value, what, v)) {
        return false;
    }
    // Both bounds are compared in the wide type: get_uint8 reading 300 fails on 300 > 255, and
    // get_int8 reading -129 fails on -129 < -128.
    if (v < W(std::numeric_limits<T>::min()) || v > W(std::numeric_limits<T>::max())) {
        return out_of_range(env, what, range);
    }
    out = T(v);
    return true;
}

} // namespace

bool get_int8(napi_env env, napi_value value, const char *what, int8_t &out)
{
    return get_narrow(env, value, what, out, get_int32, "a signed 8-bit number");
}

bool get_int16(napi_env env, napi_value value, const char *what, int16_t &out)
{
    return get_narrow(env, value, what, out, get_int32, "a signed 16-bit number");
}

bool get_uint8(napi_env env, napi_value value, const char *what, uint8_t &out)
{
    return get_narrow(env, value, what, out, get_uint32, "a byte");
}

bool get_uint16(napi_env env, napi_value value, const char *what, uint16_t &out)
{
    return get_narrow(env, value, what, out, get_uint32, "an unsigned 16-bit number");
}

bool get_string_array(napi_env env, napi_value value, const char *what, std::vector<std::string> &out)
{
    return get_array(env, value, what, out, napi_string_expected, get_string);
}

bool get_byte_array(napi_env env, napi_value value, const char *what, std::vector<uint8_t> &out)
{
    return get_array(env, value, what, out, napi_number_expected, get_uint8);
}

bool get_uint16_array(napi_env env, napi_value value, const char *what, std::vector<uint16_t> &out)
{
    return get_array(env, value, what, out, napi_number_expected, get_uint16);
}

bool expect_function(napi_env env, napi_value value, const char *what)
{
    napi_valuetype type = napi_undefined;
    // A null handle fails like a non-function value, with code "FunctionExpected".
    if (!value || napi_typeof(env, value, &type) != napi_ok || type != napi_function) {
        return conversion_failed(env, napi_function_expected, what, "a function");
    }
    return true;
}

bool is_nullish(napi_env env, napi_value value)
{
    napi_valuetype type = napi_undefined;
    // A null handle, or a value whose type cannot be read, counts as nullish.
    if (!value || napi_typeof(env, value, &type) != napi_ok) {
        return true;
    }
    return type == napi_undefined || type == napi_null;
}

} // namespace zt_addon
