/*
 * Turns JSON scalars into the 32-bit values written into option fields, and parses text without
 * letting an exception out. ApplyMember and the byPrintMethod lookup in the option parser both go
 * through JsonToInt32, so every numeric member follows the same wrapping rules. Callers test
 * is_discarded() on the parse result to tell non-JSON text apart.
 */
#include "OptionJsonValue.h"

#include <cmath>
#include <cstring>

namespace ztoption {

bool JsonToInt32(const nlohmann::json &v, uint32_t *out)
{
    switch (v.type()) {
    case nlohmann::json::value_t::boolean:
        *out = v.get<bool>() ? 1u : 0u;
        return true;
    case nlohmann::json::value_t::number_integer:
        *out = static_cast<uint32_t>(static_cast<uint64_t>(v.get<int64_t>()));
        return true;
    case nlohmann::json::value_t::number_unsigned:
        *out = static_cast<uint32_t>(v.get<uint64_t>());
        return true;
    case nlohmann::json::value_t::number_float: {
        double d = std::trunc(v.get<double>());
        // NaN and infinities are accepted as 0 rather than skipped, so the member still overwrites
        // the field's default.
        if (!std::isfinite(d)) {
            *out = 0;
            return true;
        }
        // The low 32 bits of the truncated value, without an out-of-range cast.
        double m = std::fmod(d, 4294967296.0);
        if (m < 0)
            m += 4294967296.0;
        *out = static_cast<uint32_t>(m);
        return true;
    }
    default:
        return false;
    }
}

nlohmann::json ParseJsonText(const char *text)
{
    // A null pointer is reported as not JSON instead of being passed to strlen.
    if (!text)
        return nlohmann::json(nlohmann::json::value_t::discarded);
    try {
        // With exceptions switched off, a syntax error yields a discarded value. The catch covers
        // other throws, such as allocation failure.
        return nlohmann::json::parse(text, text + std::strlen(text), nullptr, false);
    } catch (...) {
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
}

} // namespace ztoption
