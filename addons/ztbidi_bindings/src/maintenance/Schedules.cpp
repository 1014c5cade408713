/*
 * Converts humidifier and circulation schedules between host values and the library's fixed
 * records, reads the schedule JSON texts that fetches return, and writes the debug forms. Both
 * builders fill a zeroed local record and copy it out only on success, so a refused input leaves
 * the caller's record as it was. read_schedule_text limits nesting with nesting_depth before
 * parsing, so a deeply nested text never reaches the parser.
 */
#include "Schedules.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "DebugText.h"

namespace ztbidi_bindings {
namespace {

// Two digits, or "+" and one digit.
bool read_field(unsigned char a, unsigned char b, uint8_t &out)
{
    auto digit = [](unsigned char c) { return c >= '0' && c <= '9'; };
    // There is no range check: "+7" and "07" give 7, and "99" gives 99.
    if (a == '+' && digit(b)) {
        out = uint8_t(b - '0');
        return true;
    }
    if (digit(a) && digit(b)) {
        out = uint8_t((a - '0') * 10 + (b - '0'));
        return true;
    }
    return false;
}

// Deepest nesting of arrays and objects, strings skipped. The library's texts
// are flat; a deep one would only cost stack when written back.
size_t nesting_depth(const std::string &text)
{
    size_t depth = 0, deepest = 0;
    bool in_string = false, escaped = false;
    for (char c : text) {
        if (in_string) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

constexpr size_t kDeepestText = 64;

} // namespace

CirculationFault build_circulation_schedule(const CirculationMap &map, ztbidi_circulation_schedule_tag &record)
{
    constexpr size_t kSlots = sizeof record.schedules / sizeof record.schedules[0];
    if (map.size() > kSlots) {
        return CirculationFault::TooManyEntries;
    }
    ztbidi_circulation_schedule_tag built{};
    built.count = uint8_t(map.size());
    // Free slots hold 00:00 with the normal type; count tells the library how many slots are in
    // use.
    for (auto &slot : built.schedules) {
        slot = {0, 0, ztbidi_circulation_normal};
    }
    // std::map orders its names byte by byte as unsigned bytes, a prefix first.
    size_t i = 0;
    for (const auto &[name, long_circulation] : map) {
        // For example, "+7:05" gives hours 7 from "+7" and minutes 5 from "05"; the character
        // between them is never checked.
        if (name.size() < 5) {
            return CirculationFault::ShortName;
        }
        auto &slot = built.schedules[i++];
        if (!read_field(name[0], name[1], slot.hours) || !read_field(name[3], name[4], slot.minutes)) {
            return CirculationFault::NotANumber;
        }
        slot.type_ = long_circulation ? ztbidi_circulation_long : ztbidi_circulation_normal;
    }
    record = built;
    return CirculationFault::None;
}

std::string circulation_debug_form(const CirculationMap &map)
{
    std::string out = "{";
    for (const auto &[name, long_circulation] : map) {
        // Before the first entry only the opening brace is present, so an empty map gives "{}".
        if (out.size() > 1) {
            out += ", ";
        }
        out += zt_addon::quoted(name) + ": " + (long_circulation ? "true" : "false");
    }
    return out + "}";
}

HumidifyFault build_humidify_schedule(const HumidifySchedules &in, ztbidi_humidify_schedule_tag &record)
{
    if (in.schedules.size() != kHumidifyEntries) {
        return HumidifyFault::NotSevenEntries;
    }
    // The count may be below seven; all seven entries are still copied.
    if (in.count > kHumidifyEntries) {
        return HumidifyFault::CountPastEntries;
    }
    ztbidi_humidify_schedule_tag built{};
    built.count = in.count;
    for (size_t i = 0; i < kHumidifyEntries; ++i) {
        const HumidifyEntry &e = in.schedules[i];
        // The weekday value passes into the record's enum as given.
        built.schedules[i] = {ztbidi_humidify_weekday_tag(e.weekday), e.start_hours, e.start_minutes, e.stop_hours,
                              e.stop_minutes};
    }
    // The eighth slot stays zero; the library never reads it with a count of seven or less.
    record = built;
    return HumidifyFault::None;
}

std::string humidify_debug_form(const HumidifySchedules &in)
{
    std::string out = "HumidifySchedules { count: " + std::to_string(in.count) + ", schedules: [";
    // Every given entry is written, whatever count says.
    for (size_t i = 0; i < in.schedules.size(); ++i) {
        const HumidifyEntry &e = in.schedules[i];
        out += i ? ", " : "";
        out += "HumidifySchedule { weekday: " + std::to_string(e.weekday) +
               ", start_hours: " + std::to_string(e.start_hours) +
               ", start_minutes: " + std::to_string(e.start_minutes) + ", stop_hours: " + std::to_string(e.stop_hours) +
               ", stop_minutes: " + std::to_string(e.stop_minutes) + " }";
    }
    return out + "] }";
}

ScheduleText read_schedule_text(const std::string &text)
{
    ScheduleText out;
    if (nesting_depth(text) > kDeepestText) {
        return out; // read as text that is not JSON
    }
    // Without exceptions, bad JSON becomes a discarded value instead of a throw.
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        return out;
    }
    out.parsed = true;
    // Invalid UTF-8 inside the text was refused before; replace rather than throw.
    out.compact = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out.is_object = value.is_object();
    if (!out.is_object) {
        return out;
    }
    // An empty object counts as all strings with no members. The first non-string member clears
    // what was collected, so members is either complete or empty.
    out.all_strings = true;
    for (const auto &[name, member] : value.items()) {
        if (!member.is_string()) {
            out.all_strings = false;
            out.members.clear();
            return out;
        }
        out.members[name] = member.get<std::string>();
    }
    return out;
}

std::string text_map_debug_form(const std::map<std::string, std::string> &map)
{
    std::string out = "{";
    for (const auto &[name, value] : map) {
        if (out.size() > 1) {
            out += ", ";
        }
        out += zt_addon::quoted(name) + ": " + zt_addon::quoted(value);
    }
    return out + "}";
}

} // namespace ztbidi_bindings
