// The status classes' handling of the library's texts and blocks: debug
// forms, reading JSON replies, the host name field, the printer's clock text
// and the IP settings in the EEPROM block. Plain C++, no Node-API.
#ifndef ZTBIDI_BINDINGS_STATUS_TEXT_H
#define ZTBIDI_BINDINGS_STATUS_TEXT_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "DebugText.h"

namespace ztbidi_bindings {

using zt_addon::quoted;

// ["a", "b"] with each element quoted.
std::string quoted_list(const std::vector<std::string> &texts);
// [192, 168, 0, 10]
std::string byte_list(const uint8_t *bytes, size_t count);

// JSON written back compact with object members in byte order of their keys;
// nullopt when the text is not one JSON document.
std::optional<std::string> sorted_compact_json(const std::string &text);

// Element i replaced by the string member keys[i] of the object in `json`.
// Returns false when the text is not JSON (the list is then unchanged).
bool read_string_members(const std::string &json, const std::vector<const char *> &keys,
                         std::vector<std::string> &values);

// The key list of a firmware version fetch, chosen by its operation name.
const std::vector<const char *> &firmware_version_keys(const std::string &operation);

// The local time reply: "utc_offset" seconds and "utc_time", a JSON integer
// or the clock in asctime form ("Thu Jan  1 00:00:00 1970\n"). Each taken
// value is cut to its low 32 bits; what is not there stays 0.
struct LocalTimeReply {
    bool parsed = false;
    int32_t utc_time = 0;
    int32_t utc_offset = 0;
};
LocalTimeReply read_local_time(const std::string &json);
// Seconds since 1970-01-01 UTC of an asctime text; nullopt when it is not one.
std::optional<int64_t> parse_asctime_utc(const std::string &text);

// The host name field holds 32 bytes: a longer name is cut at the last
// whole UTF-8 character that fits.
constexpr size_t kHostNameBytes = 32;
std::string host_name_field(const std::string &name);

// Four bytes at each offset of the IP settings block; nullopt when one of
// them does not lie wholly inside the block.
using Ipv4Bytes = std::array<uint8_t, 4>;
std::optional<std::array<Ipv4Bytes, 3>> read_ipv4_settings(const uint8_t *block, uint64_t size,
                                                           const std::array<int32_t, 3> &offsets);

} // namespace ztbidi_bindings

#endif
