// The JSON a host should see for a simulated status record, written from the
// field tables of the simulator and the JSON words of the status words, not
// from the product's decoders.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include <nlohmann/json.hpp>

#include "sim/StatusRecords.h"

namespace status_expect {

using nlohmann::json;
using ztsim::FieldType;

// Bit b of w as a bool, counting from the least significant bit, so Bit(5, 2) is true and Bit(5,
// 1) is false.
inline bool Bit(uint64_t w, int b) { return (w >> b) & 1; }

// Returns the JSON word paired with v, the first match winning, or `none` when v is not listed.
// Callers pass nullptr or "" as none, so an unknown code becomes null or an empty string.
inline json Word(uint64_t v, std::initializer_list<std::pair<uint64_t, const char*>> words, json none) {
  for (const auto& w : words)
    if (w.first == v) return w.second;
  return none;
}

// Formats up to three unsigned values into a 64-byte buffer, and snprintf truncates a longer
// result. A format with two conversions simply ignores c.
inline std::string Printf(const char* format, unsigned a, unsigned b, unsigned c = 0) {
  char text[64];
  snprintf(text, sizeof text, format, a, b, c);
  return text;
}

// Printer time counts seconds from the instant in the comment below, so it is shifted by that
// instant in Unix seconds. For example, 86400 gives "2000-01-02T00:00:00Z", and a negative count
// lands before 2000.
inline std::string PrinterClock(int32_t seconds) {
  time_t t = time_t(946684800) + seconds;  // 2000-01-01T00:00:00Z
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

// Builds the JSON for one field from its type, its numbers n and its text, without using any
// product decoder. With n empty, v is 0, which is how a cut field gets its zero value. Bit words
// become all-false flags, and coded words take what 0 maps to, e.g. "bidirectional" for
// PrintDirection but "" for PouchCapacity.
inline json ValueJson(FieldType type, const std::vector<uint64_t>& n, const std::string& text) {
  const uint64_t v = n.empty() ? 0 : n[0];
  switch (type) {
    case FieldType::PrinterWord:
      return {{"initialized", Bit(v, 0)}, {"standby", Bit(v, 1)}, {"ready", Bit(v, 2)}, {"printing", Bit(v, 3)},
              {"menu_active", Bit(v, 4)}, {"error", Bit(v, 5)},   {"platen_operation_completed", Bit(v, 6)}};
    case FieldType::PlatenWord:
      // stopping is the whole word being zero, not a bit, so v = 0 gives stopping true and every
      // other member false.
      return {{"stopping", v == 0},    {"operating", Bit(v, 0)}, {"line_feeding", Bit(v, 1)},
              {"loading", Bit(v, 2)},  {"unloading", Bit(v, 3)}, {"settling", Bit(v, 4)}};
    case FieldType::PlatenWordZtq8:
      // This layout reports only bits 1, 2, 3 and 7, so bits 0 and 4 set by the printer leave the
      // JSON unchanged.
      return {{"line_feeding", Bit(v, 1)},
              {"loading", Bit(v, 2)},
              {"unloading", Bit(v, 3)},
              {"stopping_at_unload_position", Bit(v, 7)}};
    case FieldType::MaintainingWord:
      // under_maintenance is true for any nonzero word, including bits above 5 that name no
      // activity here.
      return {{"under_maintenance", v != 0},       {"auto_cleaning", Bit(v, 0)},    {"white_ink_circulation", Bit(v, 1)},
              {"white_tank_agitation", Bit(v, 2)}, {"closure_cleaning", Bit(v, 3)}, {"subtank_refill", Bit(v, 4)},
              {"white_ink_refill", Bit(v, 5)}};
    case FieldType::Codes: {
      json a = json::array();
      // Always exactly 20 entries: missing codes are padded with 0 and codes past the twentieth
      // are dropped.
      for (size_t i = 0; i < 20; ++i) a.push_back(i < n.size() ? n[i] : 0);
      return a;
    }
    case FieldType::PrintDirection:
      return Word(v, {{0, "bidirectional"}, {2, "unidirectional"}, {6, "auto"}}, nullptr);
    case FieldType::ScreenTimeout:
      return Word(v,
                  {{0, "none"},
                   {1, "after_5_minutes"},
                   {2, "after_10_minutes"},
                   {3, "after_15_minutes"},
                   {4, "after_30_minutes"}},
                  nullptr);
    case FieldType::MenuTimeout:
      return Word(v, {{0, "after_a_minute"}, {1, "after_3_minutes"}, {2, "after_5_minutes"}}, nullptr);
    case FieldType::TemperatureUnit:
      return Word(v, {{0, "fahrenheit"}, {1, "celsius"}}, nullptr);
    case FieldType::AutoCleaningTiming:
      return Word(v, {{0, "conduct_before_printing"}, {1, "conduct_after_printing"}}, nullptr);
    case FieldType::Byte:
    case FieldType::Count:
    case FieldType::Amount:
      return v;
    case FieldType::Flag:
    case FieldType::Presence:
      return v != 0;
    case FieldType::Text:
      return text;
    case FieldType::Ipv4:
      return n.empty() ? "0.0.0.0" : std::to_string(n[0]) + "." + std::to_string(n[1]) + "." +
                                         std::to_string(n[2]) + "." + std::to_string(n[3]);
    case FieldType::Version:
      // Hex with padding, e.g. {1, 2, 0x34} gives "1.02.0034".
      return n.empty() ? "0.00.0000" : Printf("%x.%02x.%04x", unsigned(n[0]), unsigned(n[1]), unsigned(n[2]));
    case FieldType::FpgaVersion:
      // Two four-digit hex parts, e.g. {0x12, 3} gives "0012.0003".
      return n.empty() ? "0000.0000" : Printf("%04x.%04x", unsigned(n[0]), unsigned(n[1]));
    case FieldType::Int16:
      // The low 16 bits are read as signed, so 0xFFFF gives -1.
      return int16_t(uint16_t(v));
    case FieldType::Int32:
      // The low 32 bits are read as signed, so 0xFFFFFFF6 gives -10.
      return int32_t(uint32_t(v));
    case FieldType::Time:
      return PrinterClock(int32_t(uint32_t(v)));
    case FieldType::PouchStatus:
      return Word(v,
                  {{0, "normal"},
                   {1, "maintenance_solution_pouch"},
                   {2, "filter_pouch"},
                   {3, "error"},
                   {4, "bulk_pouch_life_is_over"}},
                  "");
    case FieldType::PouchCapacity:
      return Word(v,
                  {{1, "pouch_200cc"},
                   {2, "pouch_500cc"},
                   {3, "pouch_700cc"},
                   {4, "bulk_10l"},
                   {5, "bulk_60l"},
                   {6, "bottle_2l"},
                   {7, "bottle_20l"},
                   {8, "pouch_350cc"}},
                  "");
  }
  // Reached only for a FieldType value outside the cases above.
  return nullptr;
}

// The object of a record cut to `length` bytes: a field the cut leaves
// incomplete reads as zero, a text keeps what is left of it. `strip` drops
// a leading part of every path (for a record that is one member's object).
inline json Expected(const ztsim::StatusRecord& r, size_t length = SIZE_MAX, const std::string& strip = "") {
  json j = json::object();
  for (const auto& v : r.values) {
    const auto& f = *v.field;
    // Cuts strip.size() characters off the front of each path, e.g.
    // "/ink_cartridge_status/black/remain" with that prefix as strip becomes "/black/remain".
    std::string path = f.path.substr(strip.size());
    json value;
    if (f.type == FieldType::Text) {
      // A text starting at or past the cut is empty. Otherwise it keeps at most length - offset
      // characters, e.g. offset 264 with length 270 keeps 6.
      std::string text = f.offset >= length ? "" : v.text.substr(0, length - f.offset);
      value = ValueJson(f.type, {}, text);
    } else if (f.offset + f.width > length) {
      value = ValueJson(f.type, {}, "");
    } else {
      value = ValueJson(f.type, v.numbers, v.text);
    }
    // Assigning through a JSON pointer creates intermediate objects, so "/current_job/job_id"
    // nests inside current_job. A repeated path overwrites the earlier value.
    j[json::json_pointer(path)] = value;
  }
  return j;
}

}  // namespace status_expect
