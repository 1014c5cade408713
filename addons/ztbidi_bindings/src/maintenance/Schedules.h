// The humidifier and circulation schedules between the host's forms and the
// library's: the records the updates send, the JSON texts the fetches read
// back, and the debug forms of the log records. Plain C++, no Node-API.
#ifndef ZTBIDI_BINDINGS_SCHEDULES_H
#define ZTBIDI_BINDINGS_SCHEDULES_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ztbidi_types.h"

namespace ztbidi_bindings {

// ---- Circulation schedule ----

// Time "HH:MM" to circulation type: true a long one, false a normal one.
using CirculationMap = std::map<std::string, bool>;

enum class CirculationFault {
    None,
    TooManyEntries, // more than the record's eight slots
    ShortName,      // fewer than five bytes
    NotANumber,     // hours or minutes are not two digits or "+" and a digit
};

// Fills the record: entries sorted by name byte by byte, hours from bytes 1
// and 2 of the name, minutes from bytes 4 and 5 (byte 3 and bytes past the
// fifth are not read), type 2 for true and 1 for false; free slots hold
// 00:00 type 1. Ranges are the library's to check.
CirculationFault build_circulation_schedule(const CirculationMap &map, ztbidi_circulation_schedule_tag &record);

// {"07:30": true, "19:00": false}
std::string circulation_debug_form(const CirculationMap &map);

// ---- Humidifier schedule ----

struct HumidifyEntry {
    int32_t weekday = 0;
    uint8_t start_hours = 0;
    uint8_t start_minutes = 0;
    uint8_t stop_hours = 0;
    uint8_t stop_minutes = 0;
};

struct HumidifySchedules {
    uint8_t count = 0; // how many slots the printer takes
    std::vector<HumidifyEntry> schedules;
};

constexpr size_t kHumidifyEntries = 7;

enum class HumidifyFault {
    None,
    NotSevenEntries,  // the host must give exactly seven entries
    CountPastEntries, // count names slots the host did not fill (code 1000)
};

// Fills the record from exactly seven entries; a count above seven would
// make the library send a slot the host never gave, so it is refused.
HumidifyFault build_humidify_schedule(const HumidifySchedules &in, ztbidi_humidify_schedule_tag &record);

// HumidifySchedules { count: 7, schedules: [HumidifySchedule { weekday: 0, ... }, ...] }
std::string humidify_debug_form(const HumidifySchedules &in);

// ---- Schedule texts of the fetches ----

struct ScheduleText {
    bool parsed = false;      // the text was JSON
    bool is_object = false;   // ... and an object
    bool all_strings = false; // ... whose members all hold strings
    std::string compact;      // the parsed value written back, members in name order
    std::map<std::string, std::string> members;
};

ScheduleText read_schedule_text(const std::string &text);

// {"0": "08:00,17:30", "1": ","}
std::string text_map_debug_form(const std::map<std::string, std::string> &map);

} // namespace ztbidi_bindings

#endif
