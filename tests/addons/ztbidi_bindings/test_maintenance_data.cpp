// The maintenance classes' schedules and EEPROM reads, without Node-API.
#include <gtest/gtest.h>

#include "EepromValues.h"
#include "Schedules.h"

using namespace ztbidi_bindings;

namespace {

// A schedule slot reduced to its comparable fields, so whole record arrays can be checked in one
// EXPECT_EQ.
struct Slot {
    int hours, minutes, type;
    bool operator==(const Slot &o) const { return hours == o.hours && minutes == o.minutes && type == o.type; }
};

// Reads every slot of the record, used or not, so the filler slots are compared too.
std::vector<Slot> slots(const ztbidi_circulation_schedule_tag &r)
{
    std::vector<Slot> out;
    for (const auto &s : r.schedules) {
        out.push_back({s.hours, s.minutes, s.type_});
    }
    return out;
}

// Pads the expected slots to the record's eight with {0, 0, 1}, which the builder puts in unused
// slots.
std::vector<Slot> with_fillers(std::vector<Slot> used)
{
    used.resize(8, Slot{0, 0, 1});
    return used;
}

TEST(CirculationSchedule, NamesBecomeSortedEntriesWithFillers)
{
    struct Case {
        CirculationMap map;
        std::vector<Slot> used;
    };
    // The hours come from bytes 0-1 of each name and the minutes from bytes 3-4. A true value
    // gives type 2 and false gives type 1. Slots follow the map's key order, not the times.
    const Case cases[] = {
        {{{"18:00", true}, {"06:30", false}}, {{6, 30, 1}, {18, 0, 2}}},
        {{{"19:00", false}, {"07:30", true}}, {{7, 30, 2}, {19, 0, 1}}},
        {{}, {}},
        // "+" sorts before every digit; byte 3 is not read, bytes past 5 ignored.
        {{{"06:00", true}, {"+7:05", false}}, {{7, 5, 1}, {6, 0, 2}}},
        {{{"07h45", false}, {"12:30:59", true}}, {{7, 45, 1}, {12, 30, 2}}},
        {{{"+8:+9", true}}, {{8, 9, 2}}},
        // Ranges are the library's to refuse.
        {{{"25:00", false}, {"23:60", true}}, {{23, 60, 2}, {25, 0, 1}}},
        {{{"00:00", false},
          {"01:00", false},
          {"02:00", false},
          {"03:00", false},
          {"04:00", false},
          {"05:00", false},
          {"06:00", false},
          {"07:00", true}},
         {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {4, 0, 1}, {5, 0, 1}, {6, 0, 1}, {7, 0, 2}}},
    };
    for (const Case &c : cases) {
        // The record is zeroed for each case, so the fillers checked below come from the builder
        // and not from an earlier case.
        ztbidi_circulation_schedule_tag record{};
        ASSERT_EQ(build_circulation_schedule(c.map, record), CirculationFault::None) << circulation_debug_form(c.map);
        EXPECT_EQ(record.count, c.used.size()) << circulation_debug_form(c.map);
        EXPECT_EQ(slots(record), with_fillers(c.used)) << circulation_debug_form(c.map);
    }
}

TEST(CirculationSchedule, UnreadableNamesAndTooManyEntriesBuildNothing)
{
    // Names shorter than five bytes are ShortName, and non-digit bytes where hours or minutes are
    // read are NotANumber. Nine entries are TooManyEntries, while the eight-entry case above still
    // builds.
    const std::pair<CirculationMap, CirculationFault> cases[] = {
        {{{"8:30", true}}, CirculationFault::ShortName},
        {{{"", true}}, CirculationFault::ShortName},
        {{{"08:3x", true}}, CirculationFault::NotANumber},
        {{{"0+:30", true}}, CirculationFault::NotANumber},
        {{{"++:30", true}}, CirculationFault::NotANumber},
        {{{" 8:30", true}}, CirculationFault::NotANumber},
        // A third character of two bytes moves the minutes.
        {{{"08\xc3\xa9"
           "30",
           true}},
         CirculationFault::NotANumber},
        {{{"00:00", false},
          {"01:00", false},
          {"02:00", false},
          {"03:00", false},
          {"04:00", false},
          {"05:00", false},
          {"06:00", false},
          {"07:00", false},
          {"08:00", false}},
         CirculationFault::TooManyEntries},
    };
    for (const auto &[map, fault] : cases) {
        ztbidi_circulation_schedule_tag record{};
        // A sentinel count shows whether the builder touched the record before it failed.
        record.count = 77;
        EXPECT_EQ(build_circulation_schedule(map, record), fault) << circulation_debug_form(map);
        EXPECT_EQ(record.count, 77) << "a failed build leaves the record alone";
    }
}

TEST(CirculationSchedule, DebugFormQuotesNames)
{
    EXPECT_EQ(circulation_debug_form({}), "{}");
    EXPECT_EQ(circulation_debug_form({{"07:30", true}, {"19:00", false}}), "{\"07:30\": true, \"19:00\": false}");
    EXPECT_EQ(circulation_debug_form({{"a\"b\\c\n\x01", true}}), "{\"a\\\"b\\\\c\\n\\u{1}\": true}");
    // NUL as \0, bytes that are not UTF-8 as \x{..}, like every debug form.
    EXPECT_EQ(circulation_debug_form({{std::string("a\0\xff", 3), true}}), "{\"a\\0\\x{ff}\": true}");
}

// Builds seven entries with weekday i, start at (8+i):00 and stop at 17:(30+i), under the given
// count.
HumidifySchedules seven(uint8_t count)
{
    HumidifySchedules s;
    s.count = count;
    for (int i = 0; i < 7; ++i) {
        s.schedules.push_back({i, uint8_t(8 + i), 0, 17, uint8_t(30 + i)});
    }
    return s;
}

TEST(HumidifySchedule, SevenEntriesFillTheRecordInOrder)
{
    HumidifySchedules in = seven(3);
    in.schedules[6].weekday = -1; // all 32 bits go on; the library judges it
    ztbidi_humidify_schedule_tag record{};
    ASSERT_EQ(build_humidify_schedule(in, record), HumidifyFault::None);
    EXPECT_EQ(record.count, 3);
    for (int i = 0; i < 7; ++i) {
        const auto &slot = record.schedules[i];
        EXPECT_EQ(int32_t(slot.weekday), in.schedules[i].weekday);
        EXPECT_EQ(slot.start_hours, 8 + i);
        EXPECT_EQ(slot.start_minutes, 0);
        EXPECT_EQ(slot.stop_hours, 17);
        EXPECT_EQ(slot.stop_minutes, 30 + i);
    }
    // The record holds an eighth slot past the seven entries, and the builder leaves it zero.
    EXPECT_EQ(int32_t(record.schedules[7].weekday), 0);
}

TEST(HumidifySchedule, WrongLengthsAndCountsPastTheEntriesAreRefused)
{
    HumidifySchedules six = seven(7), eight = seven(7);
    six.schedules.pop_back();
    eight.schedules.push_back({0, 1, 2, 3, 4});
    // Exactly seven entries are required, and count may run from 0 to 7; counts of 8 and 255 are
    // refused even with seven entries.
    const std::pair<HumidifySchedules, HumidifyFault> cases[] = {
        {six, HumidifyFault::NotSevenEntries},
        {eight, HumidifyFault::NotSevenEntries},
        {HumidifySchedules{}, HumidifyFault::NotSevenEntries},
        {seven(8), HumidifyFault::CountPastEntries},
        {seven(255), HumidifyFault::CountPastEntries},
        {seven(7), HumidifyFault::None},
        {seven(0), HumidifyFault::None},
    };
    for (const auto &[in, fault] : cases) {
        ztbidi_humidify_schedule_tag record{};
        EXPECT_EQ(build_humidify_schedule(in, record), fault) << humidify_debug_form(in);
    }
}

TEST(HumidifySchedule, DebugForm)
{
    HumidifySchedules in;
    in.count = 2;
    in.schedules = {{0, 8, 0, 17, 30}, {-1, 255, 255, 255, 255}};
    EXPECT_EQ(humidify_debug_form(in),
              "HumidifySchedules { count: 2, schedules: [HumidifySchedule { weekday: 0, start_hours: 8, "
              "start_minutes: 0, stop_hours: 17, stop_minutes: 30 }, HumidifySchedule { weekday: -1, "
              "start_hours: 255, start_minutes: 255, stop_hours: 255, stop_minutes: 255 }] }");
    EXPECT_EQ(humidify_debug_form(HumidifySchedules{}), "HumidifySchedules { count: 0, schedules: [] }");
}

TEST(ScheduleText, ParsedObjectsNonObjectsAndNonJson)
{
    struct Case {
        std::string text;
        bool parsed, is_object, all_strings;
        std::string compact;
        std::map<std::string, std::string> members;
    };
    // Duplicate keys keep the last value, and compact sorts keys with no spaces. Any non-string
    // member clears all_strings and leaves members empty. Non-objects parse but are not objects.
    const Case cases[] = {
        {"{}", true, true, true, "{}", {}},
        {"{\"3\":\",\",\"1\":\"08:30,17:00\"}",
         true,
         true,
         true,
         "{\"1\":\"08:30,17:00\",\"3\":\",\"}",
         {{"1", "08:30,17:00"}, {"3", ","}}},
        {"{\"1\":\"a\",\"1\":\"b\"}", true, true, true, "{\"1\":\"b\"}", {{"1", "b"}}},
        {"{ \"07:30\" : \"long\" }", true, true, true, "{\"07:30\":\"long\"}", {{"07:30", "long"}}},
        {"{\"1\":\"a\",\"2\":5}", true, true, false, "{\"1\":\"a\",\"2\":5}", {}},
        {"{\"1\":null}", true, true, false, "{\"1\":null}", {}},
        {"[\"a\"]", true, false, false, "[\"a\"]", {}},
        {"null", true, false, false, "null", {}},
        {"", false, false, false, "", {}},
        {"{\"1\":", false, false, false, "", {}},
        {"not json", false, false, false, "", {}},
        // Deep nesting is never the library's and is not read.
        {std::string(100000, '['), false, false, false, "", {}},
        {"{\"a\":" + std::string(70, '[') + std::string(70, ']') + "}", false, false, false, "", {}},
    };
    for (const Case &c : cases) {
        ScheduleText read = read_schedule_text(c.text);
        std::string shown = c.text.substr(0, 60);
        EXPECT_EQ(read.parsed, c.parsed) << shown;
        EXPECT_EQ(read.is_object, c.is_object) << shown;
        EXPECT_EQ(read.all_strings, c.all_strings) << shown;
        EXPECT_EQ(read.compact, c.compact) << shown;
        EXPECT_EQ(read.members, c.members) << shown;
    }
    EXPECT_EQ(text_map_debug_form({}), "{}");
    EXPECT_EQ(text_map_debug_form({{"0", "08:00,17:30"}, {"1", ","}}), "{\"0\": \"08:00,17:30\", \"1\": \",\"}");
}

TEST(EepromValues, AlignmentWordsAreSignedBigEndianInsideTheBlock)
{
    // Offsets 4 and 6 read 0xFF38 = -200 and 0x002A = 42, and offset 10 reads 0xFFFE = -2.
    const std::vector<uint8_t> block = {0x12, 0x34, 0x80, 0x00, 0xFF, 0x38, 0x00, 0x2A, 0x7F, 0xFF, 0xFF, 0xFE};
    struct Case {
        uint16_t tate_offset, yoko_offset;
        int32_t code;
        int16_t tate, yoko;
    };
    // A word needs offset + 2 to fit in the 12-byte block, so 10 is the last good offset. Offsets
    // 11, 12 and 65535 fail with 1000 and set both outputs to 0, even when the other offset is
    // valid. Offset 5 straddles two words and reads 0x38, 0x00.
    const Case cases[] = {
        {4, 6, 0, -200, 42},      {0, 0, 0, 4660, 4660},  {4, 5, 0, -200, 0x3800},
        {2, 8, 0, -32768, 32767}, {10, 10, 0, -2, -2},    {11, 0, 1000, 0, 0},
        {0, 11, 1000, 0, 0},      {65535, 0, 1000, 0, 0}, {12, 0, 1000, 0, 0},
    };
    for (const Case &c : cases) {
        int16_t tate = 99, yoko = 99;
        EXPECT_EQ(read_alignment_words(block.data(), block.size(), c.tate_offset, c.yoko_offset, tate, yoko), c.code)
            << c.tate_offset << "," << c.yoko_offset;
        EXPECT_EQ(tate, c.tate) << c.tate_offset;
        EXPECT_EQ(yoko, c.yoko) << c.yoko_offset;
    }
    int16_t tate = 1, yoko = 1;
    // A null block of size 0 fails the same way and still zeroes the outputs.
    EXPECT_EQ(read_alignment_words(nullptr, 0, 0, 0, tate, yoko), 1000);
    EXPECT_EQ(tate, 0);
}

TEST(EepromValues, VRatesAreSignedBytesInOffsetOrder)
{
    // Each offset reads one byte as signed, so 0x7F is 127, 0x80 is -128, 0xFF is -1 and 0xF0 is
    // -16.
    const std::vector<uint8_t> block = {0x7F, 0x80, 0xFF, 0x03, 0x00, 0xF0};
    struct Case {
        std::vector<uint16_t> offsets;
        int32_t code;
        std::vector<int8_t> values;
    };
    // Values follow the order of the offsets, and repeats are allowed. Any offset at or past the
    // block end gives 1000 and an empty output. The output always starts cleared, as the prefilled
    // 9 shows.
    const Case cases[] = {
        {{0, 1, 2}, 0, {127, -128, -1}},
        {{5, 5, 0}, 0, {-16, -16, 127}},
        {{}, 0, {}},
        {{3, 6}, 1000, {}},
        {{65535}, 1000, {}},
    };
    for (const Case &c : cases) {
        std::vector<int8_t> values = {9};
        EXPECT_EQ(read_v_rates(block.data(), block.size(), c.offsets, values), c.code);
        EXPECT_EQ(values, c.values);
    }
    std::vector<int8_t> values;
    // With no offsets the null block is never read and the call succeeds; one offset into it
    // fails.
    EXPECT_EQ(read_v_rates(nullptr, 0, {}, values), 0);
    EXPECT_EQ(read_v_rates(nullptr, 0, {0}, values), 1000);
}

} // namespace
