// Conversion of host arguments into native values, with the binding layer's
// error texts and codes: a failure throws an Error whose `code` is the
// failed status's name ("StringExpected", "NumberExpected", ...). Narrow
// integers are read as 32-bit numbers first (the host's modulo reading:
// fraction dropped, NaN gives 0) and only then range-checked, so for a u8
// 2^32 + 7 is 7 while -1 (4294967295) is refused.
#ifndef ZTBIDI_BINDINGS_CONVERT_H
#define ZTBIDI_BINDINGS_CONVERT_H

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <node_api.h>
#include <string>
#include <type_traits>
#include <vector>

#include "NapiUtil.h"

namespace ztbidi_bindings {

// Why a conversion failed: the status whose name becomes the Error's code,
// and the Error's message.
struct ConvertFailure {
    napi_status status = napi_ok;
    std::string message;
};

// Readers that report instead of throwing, so a record reader can add where
// the value sat (" on HumidifySchedule.weekday"). Each returns false with
// `failure` filled.
bool read_value(napi_env env, napi_value value, std::string &out, ConvertFailure &failure);
bool read_value(napi_env env, napi_value value, bool &out, ConvertFailure &failure);
bool read_value(napi_env env, napi_value value, int32_t &out, ConvertFailure &failure);
bool read_value(napi_env env, napi_value value, uint32_t &out, ConvertFailure &failure);
bool read_value(napi_env env, napi_value value, int8_t &out, ConvertFailure &failure);
bool read_value(napi_env env, napi_value value, uint8_t &out, ConvertFailure &failure);
bool read_value(napi_env env, napi_value value, int16_t &out, ConvertFailure &failure);
bool read_value(napi_env env, napi_value value, uint16_t &out, ConvertFailure &failure);

// A host array of T, elements converted in index order; the first bad
// element's failure is the array's.
template <class T> bool read_value(napi_env env, napi_value value, std::vector<T> &out, ConvertFailure &failure);

// A property read of undefined or null fails with ObjectExpected and leaves
// the host's TypeError behind; that one is dropped so the failure's own
// Error is thrown. An exception the host's code threw (a getter) stays.
void drop_host_error(napi_env env, napi_status status);

// Throws the failure as a host Error, unless the host already has an
// exception pending: that one is thrown instead.
void throw_failure(napi_env env, const ConvertFailure &failure);

// The throwing form used by methods: false with a host exception pending.
template <class T> bool convert_arg(napi_env env, napi_value value, T &out)
{
    ConvertFailure failure;
    if (read_value(env, value, out, failure)) {
        return true;
    }
    throw_failure(env, failure);
    return false;
}

// Reads property `field` of a named record (`record` names it in messages).
// Undefined gives "Missing field `field`" (InvalidArg); a value that does not
// convert gives its failure followed by " on record.field".
template <class T>
bool read_field(napi_env env, napi_value object, const char *record, const char *field, T &out,
                ConvertFailure &failure);

// ---- Results on the host's thread ----

// The host values of a result; each returns null with a pending exception
// when the value cannot be made.
napi_value int32_result(napi_env env, int32_t value);
napi_value string_result(napi_env env, const std::string &text);
// [element 0, element 1, ...]: a null element, or one that cannot be set,
// fails with "Failed to set element with index `i`".
napi_value array_result(napi_env env, std::initializer_list<napi_value> elements);
napi_value array_result(napi_env env, const std::vector<napi_value> &elements);
// Arrays of strings and of byte numbers, in order.
napi_value string_array_result(napi_env env, const std::vector<std::string> &texts);
napi_value byte_array_result(napi_env env, const uint8_t *bytes, size_t count);

// ---- Template definitions ----

bool read_array_length(napi_env env, napi_value value, uint32_t &length, ConvertFailure &failure);
bool read_array_element(napi_env env, napi_value array, uint32_t index, napi_value &element, ConvertFailure &failure);
// False when the property cannot be read; `missing` tells undefined.
bool read_property(napi_env env, napi_value object, const char *field, napi_value &value, bool &missing,
                   ConvertFailure &failure);

// The status of a failed conversion to T.
template <class T> constexpr napi_status expected_status()
{
    return std::is_same<T, std::string>::value ? napi_string_expected
           : std::is_same<T, bool>::value      ? napi_boolean_expected
                                               : napi_number_expected;
}

template <class T> bool read_value(napi_env env, napi_value value, std::vector<T> &out, ConvertFailure &failure)
{
    uint32_t length = 0;
    if (!read_array_length(env, value, length, failure)) {
        return false;
    }
    if (length > zt_addon::kMaxArrayLength) {
        failure = {expected_status<T>(), "Failed to convert JavaScript value `Object (an array of " +
                                             std::to_string(length) + ")` into an array of at most " +
                                             std::to_string(zt_addon::kMaxArrayLength) + " elements"};
        return false;
    }
    std::vector<T> items;
    for (uint32_t i = 0; i < length; ++i) {
        napi_value element;
        T item{};
        if (!read_array_element(env, value, i, element, failure) || !read_value(env, element, item, failure)) {
            return false;
        }
        items.push_back(std::move(item));
    }
    out = std::move(items);
    return true;
}

template <class T>
bool read_field(napi_env env, napi_value object, const char *record, const char *field, T &out, ConvertFailure &failure)
{
    napi_value value;
    bool missing = false;
    const bool read = read_property(env, object, field, value, missing, failure);
    if (read && missing) {
        failure = {napi_invalid_arg, std::string("Missing field `") + field + "`"};
        return false;
    }
    if (!read || !read_value(env, value, out, failure)) {
        failure.message += std::string(" on ") + record + "." + field;
        return false;
    }
    return true;
}

} // namespace ztbidi_bindings

#endif
