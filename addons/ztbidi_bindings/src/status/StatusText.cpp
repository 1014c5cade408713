/*
 * Reads the driver's JSON replies, clock text and raw settings blocks into plain values, and
 * writes lists in debug form. The JSON readers parse with exceptions off and test is_discarded
 * first, so bad text gives false, nullopt or a default reply instead of throwing. read_local_time
 * passes a string utc_time to parse_asctime_utc, which checks every field with digits, name_index
 * and is_leap before calling timegm. Numeric values go through low_32_bits instead.
 */
#include "StatusText.h"

#include <ctime>
#include <nlohmann/json.hpp>

namespace ztbidi_bindings {
namespace {

bool is_leap(int64_t year)
{
    // Gregorian rule: 1996 and 2000 are leap years, 2100 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Rejects signs, spaces and any length outside min..max, so the later stoi and stoll calls only
// ever see digits.
bool digits(const std::string &s, size_t min, size_t max)
{
    if (s.size() < min || s.size() > max) {
        return false;
    }
    for (char c : s) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// Exact, case-sensitive match; the index doubles as the weekday or month number, and -1 means no
// match.
int name_index(const std::string &s, const char *const *names, int count)
{
    for (int i = 0; i < count; ++i) {
        if (s == names[i]) {
            return i;
        }
    }
    return -1;
}

// A JSON integer that fits 64 signed bits, cut to its low 32 bits.
std::optional<int32_t> low_32_bits(const nlohmann::json &v)
{
    // Unsigned values above INT64_MAX are refused; the rest keep their low 32 bits, so 4294967297
    // gives 1.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u > uint64_t(INT64_MAX)) {
            return std::nullopt;
        }
        return int32_t(uint32_t(u));
    }
    if (v.is_number_integer()) {
        // Negative values wrap through the same casts: -1 stays -1, and -4294967295 gives 1.
        return int32_t(uint32_t(uint64_t(v.get<int64_t>())));
    }
    return std::nullopt;
}

} // namespace

std::string quoted_list(const std::vector<std::string> &texts)
{
    std::string out = "[";
    for (size_t i = 0; i < texts.size(); ++i) {
        out += (i ? ", " : "") + quoted(texts[i]);
    }
    return out + "]";
}

std::string byte_list(const uint8_t *bytes, size_t count)
{
    std::string out = "[";
    for (size_t i = 0; i < count; ++i) {
        out += (i ? ", " : "") + std::to_string(unsigned(bytes[i]));
    }
    return out + "]";
}

std::optional<std::string> sorted_compact_json(const std::string &text)
{
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        return std::nullopt;
    }
    // Objects are stored in a std::map, so the default dump writes members sorted by key with no
    // whitespace. dump throws on a string that is not valid UTF-8, hence the catch.
    try {
        return doc.dump();
    } catch (const nlohmann::json::exception &) {
        return std::nullopt;
    }
}

bool read_string_members(const std::string &json, const std::vector<const char *> &keys,
                         std::vector<std::string> &values)
{
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded()) {
        return false;
    }
    // Valid JSON that is not an object counts as success and changes nothing.
    if (!doc.is_object()) {
        return true;
    }
    // Only the first min(keys, values) entries are read; a missing or non-string member keeps the
    // caller's preset value.
    for (size_t i = 0; i < keys.size() && i < values.size(); ++i) {
        auto it = doc.find(keys[i]);
        if (it != doc.end() && it->is_string()) {
            values[i] = it->get<std::string>();
        }
    }
    return true;
}

const std::vector<const char *> &firmware_version_keys(const std::string &operation)
{
    // Each list is built once and returned by reference for the life of the process; any operation
    // name other than the two tested gets the eleven-key list.
    static const std::vector<const char *> nine = {"main_pcb_firmware",
                                                   "maintenance_pcb_firmware_color",
                                                   "maintenance_pcb_firmware_white",
                                                   "message_data",
                                                   "test_print_data",
                                                   "head_firmware_color",
                                                   "head_firmware_white",
                                                   "lcd_firmware",
                                                   "bottle_firmware"};
    static const std::vector<const char *> thirteen = {
        "main_pcb_firmware",     "actuator_pcb_firmware_1", "actuator_pcb_firmware_2", "actuator_pcb_firmware_3",
        "message_data",          "test_print_data",         "head_firmware_color_a",   "head_firmware_color_b",
        "head_firmware_white_a", "head_firmware_white_b",   "head_firmware_special_a", "head_firmware_special_b",
        "lcd_firmware"};
    static const std::vector<const char *> eleven = {"main_pcb_firmware", "maintenance_pcb_fpga", "message_data",
                                                     "test_print_data",   "head_firmware_color",  "head_firmware_white",
                                                     "lcd_firmware",      "bottle_fpga",          "carriage_firmware",
                                                     "platen_firmware",   "ink_supply_fpga"};
    if (operation == "fetch_firmware_version_for_ztq8") {
        return thirteen;
    }
    if (operation == "fetch_firmware_version") {
        return nine;
    }
    return eleven;
}

std::optional<int64_t> parse_asctime_utc(const std::string &text)
{
    static const char *const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::vector<std::string> words;
    std::string word;
    // The appended space flushes the last word. Repeated spaces and asctime's trailing newline
    // collapse, so "Jan  1" still yields five words.
    for (char c : text + " ") {
        if (c == ' ' || c == '\n') {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
        } else {
            word += c;
        }
    }
    if (words.size() != 5 || name_index(words[0], kDays, 7) < 0) {
        return std::nullopt;
    }
    int month = name_index(words[1], kMonths, 12);
    const std::string &clock = words[3];
    // The day takes one or two digits, the year four to nine, and the clock must be exactly
    // HH:MM:SS.
    if (month < 0 || !digits(words[2], 1, 2) || !digits(words[4], 4, 9) || clock.size() != 8 || clock[2] != ':' ||
        clock[5] != ':' || !digits(clock.substr(0, 2), 2, 2) || !digits(clock.substr(3, 2), 2, 2) ||
        !digits(clock.substr(6, 2), 2, 2)) {
        return std::nullopt;
    }
    int64_t year = std::stoll(words[4]);
    int day = std::stoi(words[2]), hour = std::stoi(clock.substr(0, 2)), minute = std::stoi(clock.substr(3, 2)),
        second = std::stoi(clock.substr(6, 2));
    static const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Index 1 is February: 29 days in 2000 and 28 in 2100, so "Feb 29" of 2100 gives nullopt.
    int month_days = kMonthDays[month] + (month == 1 && is_leap(year) ? 1 : 0);
    // A second of 60 passes for leap seconds; timegm normalises 23:59:60 into 00:00:00 of the next
    // day.
    if (day < 1 || day > month_days || hour > 23 || minute > 59 || second > 60) {
        return std::nullopt;
    }
    struct tm tm = {};
    tm.tm_year = int(year - 1900);
    tm.tm_mon = month;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // timegm reads the fields as UTC, whatever the local zone is.
    return int64_t(timegm(&tm));
}

LocalTimeReply read_local_time(const std::string &json)
{
    LocalTimeReply reply;
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded()) {
        return reply;
    }
    // Set for any valid JSON, even a non-object or one with neither member; both values then stay
    // 0.
    reply.parsed = true;
    if (!doc.is_object()) {
        return reply;
    }
    auto offset = doc.find("utc_offset");
    if (offset != doc.end()) {
        reply.utc_offset = low_32_bits(*offset).value_or(0);
    }
    auto time = doc.find("utc_time");
    if (time != doc.end()) {
        if (time->is_string()) {
            std::optional<int64_t> seconds = parse_asctime_utc(time->get<std::string>());
            // Text that is not asctime gives 0. A parsed time is cut to 32 bits like the numbers,
            // so values above INT32_MAX wrap negative.
            reply.utc_time = seconds ? int32_t(uint32_t(uint64_t(*seconds))) : 0;
        } else {
            reply.utc_time = low_32_bits(*time).value_or(0);
        }
    }
    return reply;
}

std::string host_name_field(const std::string &name)
{
    if (name.size() <= kHostNameBytes) {
        return name;
    }
    size_t cut = kHostNameBytes;
    // name[cut] is the first byte dropped. While it is a continuation byte (10xxxxxx) the cut
    // moves back, so a 3-byte character starting at byte 31 is dropped whole, leaving 31 bytes.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xc0) == 0x80) {
        --cut;
    }
    return name.substr(0, cut);
}

std::optional<std::array<Ipv4Bytes, 3>> read_ipv4_settings(const uint8_t *block, uint64_t size,
                                                           const std::array<int32_t, 3> &offsets)
{
    std::array<Ipv4Bytes, 3> values{};
    for (size_t i = 0; i < 3; ++i) {
        int64_t o = offsets[i];
        // The sum is taken in 64 bits. With size 16, offset 12 fits and offset 13 fails, which
        // also discards entries already read.
        if (o < 0 || !block || uint64_t(o) + 4 > size) {
            return std::nullopt;
        }
        for (size_t b = 0; b < 4; ++b) {
            values[i][b] = block[uint64_t(o) + b];
        }
    }
    return values;
}

} // namespace ztbidi_bindings
