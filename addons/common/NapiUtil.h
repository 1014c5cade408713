// Small helpers over the C Node-API shared by the addons: errors with the
// binding layer's codes, argument conversions and exported functions.
#ifndef ZT_ADDON_NAPI_UTIL_H
#define ZT_ADDON_NAPI_UTIL_H

#include <cstdint>
#include <node_api.h>
#include <string>
#include <vector>

namespace zt_addon {

// Name of a Node-API status as the host sees it in an error's `code`
// ("StringExpected", "NumberExpected", ...).
const char *status_name(napi_status status);

// Throws an Error with `message` and, when given, the `code` property.
void throw_error(napi_env env, const std::string &message, const char *code);
void throw_text(napi_env env, const std::string &message);
void throw_status(napi_env env, napi_status status, const std::string &message);
napi_value make_error(napi_env env, const std::string &message, const char *code);
// Hands an error to the host's uncaught-exception handling.
void raise_uncaught(napi_env env, const char *fallback_message);

napi_value undefined_value(napi_env env);
bool export_function(napi_env env, napi_value exports, const char *name, napi_callback cb, const char *failure,
                     void *data = nullptr);

// Conversions of host arguments; each throws the conversion error and
// returns false when the value has another type.
bool get_string(napi_env env, napi_value value, const char *what, std::string &out);
bool get_bool(napi_env env, napi_value value, const char *what, bool &out);
bool get_uint32(napi_env env, napi_value value, const char *what, uint32_t &out);
bool get_int32(napi_env env, napi_value value, const char *what, int32_t &out);
// Narrower integers: the 32-bit conversion, then a range check that throws
// a RangeError.
bool get_int8(napi_env env, napi_value value, const char *what, int8_t &out);
bool get_int16(napi_env env, napi_value value, const char *what, int16_t &out);
bool get_uint8(napi_env env, napi_value value, const char *what, uint8_t &out);
bool get_uint16(napi_env env, napi_value value, const char *what, uint16_t &out);
// The most elements an array argument holds: offsets into a 64 KiB block,
// a firmware table's rows and address octets all fit with room to spare. A
// longer array (a sparse one claims up to 2^32 - 1) throws the conversion
// error of its element type before anything is allocated.
constexpr uint32_t kMaxArrayLength = 65536;

// Arrays converted element by element in index order; a hole is undefined
// and fails like any other bad element.
bool get_string_array(napi_env env, napi_value value, const char *what, std::vector<std::string> &out);
bool get_byte_array(napi_env env, napi_value value, const char *what, std::vector<uint8_t> &out);
bool get_uint16_array(napi_env env, napi_value value, const char *what, std::vector<uint16_t> &out);
bool expect_function(napi_env env, napi_value value, const char *what);
bool is_nullish(napi_env env, napi_value value);

} // namespace zt_addon

#endif
