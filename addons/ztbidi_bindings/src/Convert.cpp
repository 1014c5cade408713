/*
 * Reads host values into C++ values and builds host results for the printer classes. Unlike the
 * NapiUtil readers, the read_* functions throw nothing: they return false with a ConvertFailure
 * holding a status and message. The caller throws it later with throw_failure, which uses the
 * status's name as the code. Messages describe the offending value by its kind, and the result
 * builders return null when a value cannot be made.
 */
#include "Convert.h"

#include <vector>

#include "NapiUtil.h"

namespace ztbidi_bindings {
namespace {

// The value's kind as the messages name it; objects and functions get a
// short description made without running any of the host's code.
std::string describe(napi_env env, napi_value value)
{
    napi_valuetype type = napi_undefined;
    if (napi_typeof(env, value, &type) != napi_ok) {
        return "Unknown";
    }
    switch (type) {
    case napi_undefined:
        return "Undefined";
    case napi_null:
        return "Null";
    case napi_boolean:
        return "Boolean";
    case napi_number:
        return "Number";
    case napi_string:
        return "String";
    case napi_symbol:
        return "Symbol";
    case napi_function:
        return "Function";
    case napi_external:
        return "External";
    case napi_bigint:
        return "BigInt";
    case napi_object:
        break;
    }
    // Objects are told apart by these checks in order, so an array is described as an array before
    // anything else, with its length in the text, e.g. "Object (an array of 3)".
    bool is = false;
    if (napi_is_array(env, value, &is) == napi_ok && is) {
        uint32_t length = 0;
        napi_get_array_length(env, value, &length);
        return "Object (an array of " + std::to_string(length) + ")";
    }
    if (napi_is_buffer(env, value, &is) == napi_ok && is) {
        return "Object (a Buffer)";
    }
    if (napi_is_typedarray(env, value, &is) == napi_ok && is) {
        return "Object (a typed array)";
    }
    if (napi_is_date(env, value, &is) == napi_ok && is) {
        return "Object (a Date)";
    }
    if (napi_is_promise(env, value, &is) == napi_ok && is) {
        return "Object (a Promise)";
    }
    if (napi_is_error(env, value, &is) == napi_ok && is) {
        return "Object (an Error)";
    }
    return "Object";
}

bool fail(napi_env env, napi_value value, napi_status status, const char *type, ConvertFailure &failure)
{
    // For example, a number where a string is expected gives "Failed to convert JavaScript value
    // `Number` into a string" with status napi_string_expected.
    failure = {status, "Failed to convert JavaScript value `" + describe(env, value) + "` into " + type};
    return false;
}

bool out_of_range(const char *text, ConvertFailure &failure)
{
    // Range failures carry GenericFailure and a fixed text naming the two widths, not the value.
    failure = {napi_generic_failure, text};
    return false;
}

template <class T> bool narrow_signed(napi_env env, napi_value value, T &out, const char *text, ConvertFailure &f)
{
    int32_t wide = 0;
    if (!read_value(env, value, wide, f)) {
        return false;
    }
    // For example, -129 into int8_t fails on -129 < -128 and gives "Failed to convert i32 to i8".
    if (wide < std::numeric_limits<T>::min() || wide > std::numeric_limits<T>::max()) {
        return out_of_range(text, f);
    }
    out = T(wide);
    return true;
}

template <class T> bool narrow_unsigned(napi_env env, napi_value value, T &out, const char *text, ConvertFailure &f)
{
    uint32_t wide = 0;
    if (!read_value(env, value, wide, f)) {
        return false;
    }
    // Only the upper bound matters for an unsigned target: 300 into uint8_t fails on 300 > 255.
    if (wide > std::numeric_limits<T>::max()) {
        return out_of_range(text, f);
    }
    out = T(wide);
    return true;
}

} // namespace

bool read_value(napi_env env, napi_value value, std::string &out, ConvertFailure &failure)
{
    size_t length = 0;
    // This first call only measures: `length` is the UTF-8 byte count without the terminator, and
    // the buffer then gets one more byte for it.
    napi_status status = napi_get_value_string_utf8(env, value, nullptr, 0, &length);
    if (status != napi_ok) {
        return fail(env, value, status, "a string", failure);
    }
    std::vector<char> buffer(length + 1);
    status = napi_get_value_string_utf8(env, value, buffer.data(), buffer.size(), &length);
    if (status != napi_ok) {
        return fail(env, value, status, "a string", failure);
    }
    out.assign(buffer.data(), length);
    return true;
}

bool read_value(napi_env env, napi_value value, bool &out, ConvertFailure &failure)
{
    napi_status status = napi_get_value_bool(env, value, &out);
    return status == napi_ok || fail(env, value, status, "a boolean", failure);
}

bool read_value(napi_env env, napi_value value, int32_t &out, ConvertFailure &failure)
{
    napi_status status = napi_get_value_int32(env, value, &out);
    return status == napi_ok || fail(env, value, status, "a number (i32)", failure);
}

bool read_value(napi_env env, napi_value value, uint32_t &out, ConvertFailure &failure)
{
    napi_status status = napi_get_value_uint32(env, value, &out);
    return status == napi_ok || fail(env, value, status, "a number (u32)", failure);
}

bool read_value(napi_env env, napi_value value, int8_t &out, ConvertFailure &failure)
{
    return narrow_signed(env, value, out, "Failed to convert i32 to i8", failure);
}

bool read_value(napi_env env, napi_value value, uint8_t &out, ConvertFailure &failure)
{
    return narrow_unsigned(env, value, out, "Failed to convert u32 to u8", failure);
}

bool read_value(napi_env env, napi_value value, int16_t &out, ConvertFailure &failure)
{
    return narrow_signed(env, value, out, "Failed to convert i32 to i16", failure);
}

bool read_value(napi_env env, napi_value value, uint16_t &out, ConvertFailure &failure)
{
    return narrow_unsigned(env, value, out, "Failed to convert u32 to u16", failure);
}

bool read_array_length(napi_env env, napi_value value, uint32_t &length, ConvertFailure &failure)
{
    bool is_array = false;
    if (napi_is_array(env, value, &is_array) != napi_ok || !is_array) {
        // A value that is not an array, or whose array check fails, gives InvalidArg with a fixed
        // message.
        failure = {napi_invalid_arg, "Given napi value is not an array"};
        return false;
    }
    napi_status status = napi_get_array_length(env, value, &length);
    if (status != napi_ok) {
        failure = {status, "Failed to get the length of the array"};
        return false;
    }
    return true;
}

bool read_array_element(napi_env env, napi_value array, uint32_t index, napi_value &element, ConvertFailure &failure)
{
    napi_status status = napi_get_element(env, array, index, &element);
    if (status != napi_ok) {
        // The message names the index, e.g. "Failed to get element with index `2`".
        failure = {status, "Failed to get element with index `" + std::to_string(index) + "`"};
        return false;
    }
    return true;
}

bool read_property(napi_env env, napi_value object, const char *field, napi_value &value, bool &missing,
                   ConvertFailure &failure)
{
    napi_value key;
    napi_valuetype type = napi_undefined;
    // The field name becomes a host string key for napi_get_property.
    napi_status status = napi_create_string_utf8(env, field, NAPI_AUTO_LENGTH, &key);
    if (status == napi_ok) {
        // A number or a text reads as a record without properties.
        status = napi_get_property(env, object, key, &value);
    }
    if (status == napi_ok) {
        status = napi_typeof(env, value, &type);
    }
    if (status != napi_ok) {
        // Every failing step leads here. When the status is napi_object_expected, drop_host_error
        // clears any pending host exception, so the failure is reported only through `failure`.
        drop_host_error(env, status);
        failure = {status, std::string("Failed to get property `") + field + "`"};
        return false;
    }
    // A property set to undefined counts as missing, the same as one that is absent.
    missing = type == napi_undefined;
    return true;
}

void drop_host_error(napi_env env, napi_status status)
{
    // Only napi_object_expected clears the pending exception; other statuses leave it in place.
    if (status == napi_object_expected) {
        napi_value ignored;
        napi_get_and_clear_last_exception(env, &ignored);
    }
}

void throw_failure(napi_env env, const ConvertFailure &failure)
{
    // throw_error leaves a pending exception in place.
    zt_addon::throw_error(env, failure.message, zt_addon::status_name(failure.status));
}

napi_value int32_result(napi_env env, int32_t value)
{
    napi_value v = nullptr;
    // Returns null, with no exception thrown, when the number cannot be made; array_result catches
    // such nulls.
    return napi_create_int32(env, value, &v) == napi_ok ? v : nullptr;
}

napi_value string_result(napi_env env, const std::string &text)
{
    napi_value v = nullptr;
    return napi_create_string_utf8(env, text.data(), text.size(), &v) == napi_ok ? v : nullptr;
}

napi_value array_result(napi_env env, const std::vector<napi_value> &elements)
{
    napi_value array;
    // If the array cannot be made, this returns null without throwing.
    if (napi_create_array_with_length(env, elements.size(), &array) != napi_ok) {
        return nullptr;
    }
    for (uint32_t i = 0; i < elements.size(); ++i) {
        // A null element, such as a string or number that could not be made, is reported by its
        // index: a failure at the second element gives "Failed to set element with index `1`" with
        // code GenericFailure.
        if (!elements[i] || napi_set_element(env, array, i, elements[i]) != napi_ok) {
            zt_addon::throw_error(env, "Failed to set element with index `" + std::to_string(i) + "`",
                                  "GenericFailure");
            return nullptr;
        }
    }
    return array;
}

napi_value array_result(napi_env env, std::initializer_list<napi_value> elements)
{
    // Copies the braced list into a vector so both overloads share one loop.
    return array_result(env, std::vector<napi_value>(elements));
}

napi_value string_array_result(napi_env env, const std::vector<std::string> &texts)
{
    std::vector<napi_value> elements;
    for (const std::string &text : texts) {
        // A text that cannot be made stays null here, and array_result reports its index.
        elements.push_back(string_result(env, text));
    }
    return array_result(env, elements);
}

napi_value byte_array_result(napi_env env, const uint8_t *bytes, size_t count)
{
    std::vector<napi_value> elements;
    for (size_t i = 0; i < count; ++i) {
        napi_value v = nullptr;
        // Each byte becomes a host number from 0 to 255; one that cannot be made stays null, and
        // array_result reports its index.
        napi_create_uint32(env, bytes[i], &v);
        elements.push_back(v);
    }
    return array_result(env, elements);
}

} // namespace ztbidi_bindings
