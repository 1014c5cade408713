/*
 * Builds host values from C++ data: int32 numbers, UTF-8 strings, and arrays of values, strings or
 * bytes. Each builder returns null on the first N-API call that fails, and does not throw.
 */
#include "StatusCommon.h"

#include <cstring>

namespace ztbidi_bindings {
napi_value int32_value(napi_env env, int32_t value)
{
    napi_value v = nullptr;
    // A failed N-API call gives null, which callers can test.
    return napi_create_int32(env, value, &v) == napi_ok ? v : nullptr;
}

napi_value string_value(napi_env env, const std::string &text)
{
    napi_value v = nullptr;
    // The length is passed, so NUL bytes inside text are kept.
    return napi_create_string_utf8(env, text.data(), text.size(), &v) == napi_ok ? v : nullptr;
}

napi_value array_value(napi_env env, std::initializer_list<napi_value> elements)
{
    napi_value array = nullptr;
    if (napi_create_array_with_length(env, elements.size(), &array) != napi_ok) {
        return nullptr;
    }
    uint32_t i = 0;
    for (napi_value e : elements) {
        // A null element, for instance from a failed int32_value, makes the whole array null, so
        // one check covers every element.
        if (!e || napi_set_element(env, array, i++, e) != napi_ok) {
            return nullptr;
        }
    }
    return array;
}

napi_value string_array_value(napi_env env, const std::vector<std::string> &texts)
{
    napi_value array = nullptr;
    if (napi_create_array_with_length(env, texts.size(), &array) != napi_ok) {
        return nullptr;
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        napi_value e = string_value(env, texts[i]);
        if (!e || napi_set_element(env, array, uint32_t(i), e) != napi_ok) {
            return nullptr;
        }
    }
    return array;
}

napi_value byte_array_value(napi_env env, const uint8_t *bytes, size_t count)
{
    napi_value array = nullptr;
    if (napi_create_array_with_length(env, count, &array) != napi_ok) {
        return nullptr;
    }
    for (size_t i = 0; i < count; ++i) {
        napi_value e = nullptr;
        // Each byte becomes a host number from 0 to 255.
        if (napi_create_uint32(env, bytes[i], &e) != napi_ok ||
            napi_set_element(env, array, uint32_t(i), e) != napi_ok) {
            return nullptr;
        }
    }
    return array;
}

} // namespace ztbidi_bindings
