// Conversions of JSON values shared by the option text and the debug text.
#ifndef ZTQ510_OPTION_JSON_VALUE_H
#define ZTQ510_OPTION_JSON_VALUE_H

#include <cstdint>

#include <nlohmann/json.hpp>

namespace ztoption {

// A JSON number or boolean as a 32-bit integer: integers keep their low 32
// bits, fractions are truncated toward zero, true is 1 and false 0. False
// (and `out` untouched) for any other kind of value.
bool JsonToInt32(const nlohmann::json &v, uint32_t *out);

// Parses text without throwing; a discarded value when it is not JSON.
nlohmann::json ParseJsonText(const char *text);

} // namespace ztoption

#endif
