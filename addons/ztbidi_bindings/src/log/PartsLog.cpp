/*
 * Reads the JSON summary that comes with a parts log into a PartsLogSummary. A single nlohmann
 * parse, without exceptions, runs a callback that tracks nesting depth and flags any summary key
 * that appears twice at the top level; text that fails to parse leaves parsed false. Parsed text
 * is dumped compactly. For an object without repeats, an integer log_size is turned into digits,
 * and the three keys are copied only when all are strings.
 */
#include "PartsLog.h"

#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "DebugText.h"

namespace ztbidi_bindings {
namespace {

// The order matches the fields array in read_parts_log_summary, which pairs the two by index.
const char *const kKeys[3] = {"log_size", "digits_18_code", "serial_number"};

bool is_summary_key(const std::string &key)
{
    for (const char *k : kKeys) {
        if (key == k) {
            return true;
        }
    }
    return false;
}

} // namespace

PartsLogSummary read_parts_log_summary(const std::string &json_text)
{
    PartsLogSummary summary;
    // The reader keeps the last of repeated keys; a summary must not have any.
    int depth = 0;
    std::set<std::string> top_keys;
    bool repeated = false;
    auto watch = [&](int, nlohmann::json::parse_event_t event, nlohmann::json &value) {
        switch (event) {
        case nlohmann::json::parse_event_t::object_start:
        case nlohmann::json::parse_event_t::array_start:
            ++depth;
            break;
        case nlohmann::json::parse_event_t::object_end:
        case nlohmann::json::parse_event_t::array_end:
            --depth;
            break;
        case nlohmann::json::parse_event_t::key:
            // Opening the top-level object raises depth to 1, so only that object's own keys are
            // checked; keys of nested objects pass.
            if (depth == 1 && value.is_string()) {
                const std::string &key = value.get_ref<const std::string &>();
                if (is_summary_key(key) && !top_keys.insert(key).second) {
                    repeated = true;
                }
            }
            break;
        default:
            break;
        }
        return true;
    };
    nlohmann::json doc = nlohmann::json::parse(json_text, watch, false);
    if (doc.is_discarded()) {
        return summary;
    }
    summary.parsed = true;
    summary.compact = doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!doc.is_object() || repeated) {
        return summary;
    }
    auto size = doc.find("log_size");
    if (size == doc.end()) {
        return summary;
    }
    // A log_size of 1234 becomes "1234". A negative number, a fraction or any other kind stays as
    // it was and then fails the string test below, leaving info absent.
    if (size->is_number_unsigned()) {
        *size = std::to_string(size->get<uint64_t>());
    } else if (size->is_number_integer() && size->get<int64_t>() >= 0) {
        *size = std::to_string(size->get<int64_t>());
    }
    PartsLog log;
    std::string *fields[3] = {&log.log_size, &log.digits_18_code, &log.serial_number};
    for (int i = 0; i < 3; ++i) {
        auto it = doc.find(kKeys[i]);
        if (it == doc.end() || !it->is_string()) {
            return summary;
        }
        *fields[i] = it->get<std::string>();
    }
    summary.info = std::move(log);
    return summary;
}

std::string debug_text(const PartsLog &log)
{
    return "PartsLog { log_size: " + zt_addon::quoted(log.log_size) +
           ", digits_18_code: " + zt_addon::quoted(log.digits_18_code) +
           ", serial_number: " + zt_addon::quoted(log.serial_number) + " }";
}

} // namespace ztbidi_bindings
