// Status words, one-byte settings and the small records in their JSON form.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "status/StatusWords.h"

using namespace ZtBidi;
using nlohmann::json;

namespace {

// The keys whose flag is true.
std::vector<std::string> TrueKeys(const json& j) {
  // get<bool>() throws for any non-boolean value, so this only suits objects of flags; keys come
  // out in the object's sorted order, which is why every expected list below is alphabetical
  // rather than in bit order.
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.value().get<bool>()) keys.push_back(it.key());
  return keys;
}

using Keys = std::vector<std::string>;

}  // namespace

TEST(StatusWords, PrinterStatusBits) {
  // 0x7F sets bits 0 to 6, giving seven keys that are all true; bit 7 (0x80) maps to no flag, and
  // 0x24 sets only bits 2 and 5.
  EXPECT_EQ(json(ParsePrinterStatus(0x7F)).size(), 7u);
  EXPECT_EQ(TrueKeys(ParsePrinterStatus(0x7F)).size(), 7u);
  EXPECT_TRUE(TrueKeys(ParsePrinterStatus(0x80)).empty());
  EXPECT_EQ(TrueKeys(ParsePrinterStatus(0x24)), (Keys{"error", "ready"}));
  EXPECT_EQ(TrueKeys(ParsePrinterStatus(0x40)), (Keys{"platen_operation_completed"}));
}

TEST(StatusWords, PlatenStatusBits) {
  // Only the value 0 reports stopping here: 0x20 sets no known bit yet yields no flag at all,
  // while 0x1F sets five bits for five flags.
  EXPECT_EQ(TrueKeys(ParsePlatenStatus(0)), (Keys{"stopping"}));
  EXPECT_TRUE(TrueKeys(ParsePlatenStatus(0x20)).empty());
  EXPECT_EQ(TrueKeys(ParsePlatenStatus(0x1F)), (Keys{"line_feeding", "loading", "operating", "settling", "unloading"}));
  // The Ztq8 variant has its own layout with four keys; 0x81 gives stopping_at_unload_position,
  // 0x0E sets bits 1 to 3 for three flags, and 0x71 gives none.
  EXPECT_EQ(TrueKeys(ParsePlatenStatusZtq8(0x81)), (Keys{"stopping_at_unload_position"}));
  EXPECT_EQ(TrueKeys(ParsePlatenStatusZtq8(0x0E)), (Keys{"line_feeding", "loading", "unloading"}));
  EXPECT_TRUE(TrueKeys(ParsePlatenStatusZtq8(0x71)).empty());
  EXPECT_EQ(json(ParsePlatenStatusZtq8(0)).size(), 4u);
}

TEST(StatusWords, MaintainingStatusBits) {
  // The cases fit under_maintenance being set for any nonzero word: bit 40 alone gives only it,
  // 0x21 gives it beside two bit flags, and 0x3F gives six bit flags plus it, seven in all.
  EXPECT_EQ(TrueKeys(ParseMaintainingStatus(uint64_t(1) << 40)), (Keys{"under_maintenance"}));
  EXPECT_EQ(TrueKeys(ParseMaintainingStatus(0x21)), (Keys{"auto_cleaning", "under_maintenance", "white_ink_refill"}));
  EXPECT_TRUE(TrueKeys(ParseMaintainingStatus(0)).empty());
  EXPECT_EQ(TrueKeys(ParseMaintainingStatus(0x3F)).size(), 7u);
}

TEST(StatusWords, SettingsWithoutAWordAreNullUnderTheirKey) {
  struct Case {
    json value;
    json expected;
  };
  // PrintDirection maps 0, 2 and 6 to names; 1, 5, 7 and 255 have none and become JSON null, as do
  // the unnamed values listed for the other settings.
  const Case cases[] = {
      {json(PrintDirection(0)), "bidirectional"},   {json(PrintDirection(2)), "unidirectional"},
      {json(PrintDirection(6)), "auto"},            {json(PrintDirection(1)), nullptr},
      {json(PrintDirection(5)), nullptr},           {json(PrintDirection(7)), nullptr},
      {json(PrintDirection(255)), nullptr},         {json(ScreenTimeout(4)), "after_30_minutes"},
      {json(ScreenTimeout(5)), nullptr},            {json(MenuTimeout(2)), "after_5_minutes"},
      {json(MenuTimeout(3)), nullptr},              {json(TemperatureUnit(1)), "celsius"},
      {json(TemperatureUnit(2)), nullptr},          {json(AutoCleaningStartTiming(0)), "conduct_before_printing"},
      {json(AutoCleaningStartTiming(2)), nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value, c.expected) << c.expected;

  // Inside a record's object the key stays, with null.
  json record;
  // Assigning an unnamed setting into an object keeps its key with null rather than dropping it,
  // so a record keeps a fixed set of keys.
  record["print_direction"] = PrintDirection(3);
  EXPECT_EQ(record.dump(), R"({"print_direction":null})");
}

TEST(StatusWords, SmallRecords) {
  // DateTime counts seconds from 2000-01-01T00:00:00Z: 86400 is one day later, -1 the last second
  // of 1999, 60 one minute and 3600 one hour; keys appear sorted.
  EXPECT_EQ(json(EnvironmentStatus{-5, 40}).dump(), R"({"humidity":40,"temperature":-5})");
  // job_id 4000000000 is above the int32 range and must still print as an unsigned number.
  EXPECT_EQ(json(PrintJobStatus{"shirt front", 4000000000u}).dump(), R"({"job_id":4000000000,"name":"shirt front"})");
  EXPECT_EQ(json(AutoCleaningStatus{12, DateTime{86400}}).dump(),
            R"({"last_maintained_at":"2000-01-02T00:00:00Z","prints_since_last_maintained":12})");
  EXPECT_EQ(json(PartsMaintenanceStatus{3, DateTime{0}}).dump(),
            R"({"last_cleaned_at":"2000-01-01T00:00:00Z","prints_since_last_cleaned":3})");
  EXPECT_EQ(json(PartsReplacementStatus{4, DateTime{-1}}).dump(),
            R"({"last_replaced_at":"1999-12-31T23:59:59Z","prints_since_last_replaced":4})");
  EXPECT_EQ(json(WiperCleanerReplacementStatus{5, DateTime{60}}).dump(),
            R"({"last_replaced_at":"2000-01-01T00:01:00Z","usages_since_last_replaced":5})");
  EXPECT_EQ(json(FlushingFoamStatus{6}).dump(), R"({"usages_since_last_replaced":6})");
  EXPECT_EQ(json(MistFanFilterStatus{7}).dump(), R"({"prints_since_last_replaced":7})");
  EXPECT_EQ(json(LastMaintained{DateTime{3600}}).dump(), R"({"last_maintained_at":"2000-01-01T01:00:00Z"})");
  EXPECT_EQ(json(ParameterStatus{DateTime{1}}).dump(), R"({"last_updated_at":"2000-01-01T00:00:01Z"})");
}
