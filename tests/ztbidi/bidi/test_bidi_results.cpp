// What the operations return: JSON against the printer's state, the raw form
// of the same replies, plain values, and settings read back after an update.
#include <nlohmann/json.hpp>

#include "../commands/scoped_time_zone.h"
#include "../status/status_expect.h"
#include "bidi_fixture.h"

using namespace ZtBidi;
using nlohmann::json;

namespace {

// Compact, keys in ascending byte order: what dump() of the parsed text gives.
void ExpectCompactSorted(const std::string& text) { EXPECT_EQ(json::parse(text).dump(), text); }

}  // namespace

// For each status kind, the simulator's record built from the shared seed is the expectation. The
// JSON fetch must match status_expect's view of that record and be compact with sorted keys. The
// raw fetch must return the record's exact bytes.
TEST(BidiResults, StatusRecordsAsJsonAndAsBytes) {
  using K = ztsim::StatusKind;
  // Pointers to const members of Bidi pair each kind with its JSON and raw fetch. They are called
  // as (ops.*row.json)().
  struct Row {
    K kind;
    std::string (Bidi::*json)() const;
    std::vector<uint8_t> (Bidi::*raw)() const;
  } rows[] = {
      {K::Realtime, &Bidi::FetchRealtimeStatus, &Bidi::FetchRealtimeStatusRaw},
      {K::RealtimeEx, &Bidi::FetchRealtimeStatusEx, &Bidi::FetchRealtimeStatusExRaw},
      {K::Ztq8Realtime, &Bidi::FetchRealtimeStatusZtq8, &Bidi::FetchRealtimeStatusZtq8Raw},
      {K::Ztq8HvRealtime, &Bidi::FetchRealtimeStatusZtq8Hv, &Bidi::FetchRealtimeStatusZtq8HvRaw},
      {K::Ztq8HvEnhanceRealtime, &Bidi::FetchRealtimeStatusZtq8HvEnhance,
       &Bidi::FetchRealtimeStatusZtq8HvEnhanceRaw},
      {K::Ztq510Realtime, &Bidi::FetchRealtimeStatusZtq510, &Bidi::FetchRealtimeStatusZtq510Raw},
      {K::Ztq510RealtimeEx, &Bidi::FetchRealtimeStatusZtq510Ex, &Bidi::FetchRealtimeStatusZtq510ExRaw},
      {K::Live, &Bidi::FetchLiveStatus, &Bidi::FetchLiveStatusRaw},
      {K::Ztq8Live, &Bidi::FetchLiveStatusZtq8, &Bidi::FetchLiveStatusZtq8Raw},
      {K::Ztq8HvLive, &Bidi::FetchLiveStatusZtq8Hv, &Bidi::FetchLiveStatusZtq8HvRaw},
      {K::Ztq8HvEnhanceLive, &Bidi::FetchLiveStatusZtq8HvEnhance, &Bidi::FetchLiveStatusZtq8HvEnhanceRaw},
      {K::Ztq510Live, &Bidi::FetchLiveStatusZtq510, &Bidi::FetchLiveStatusZtq510Raw},
  };
  ztsim::PrinterState state;
  // The same seed is passed to BuildStatusRecord below, so the expected records are the ones the
  // simulator answers with.
  state.statusSeed = 7;
  SimBidi s(20, state);
  ASSERT_TRUE(s.started) << s.sim->Error();
  const Bidi ops = s.Ops();
  for (const Row& row : rows) {
    SCOPED_TRACE(ztsim::LayoutOf(row.kind).name);
    const ztsim::StatusRecord record = ztsim::BuildStatusRecord(row.kind, state.statusSeed);
    const std::string text = (ops.*row.json)();
    // The text must survive parse-then-dump unchanged, which rules out extra spaces and unsorted
    // keys.
    ExpectCompactSorted(text);
    EXPECT_EQ(json::parse(text), status_expect::Expected(record));
    EXPECT_EQ((ops.*row.raw)(), record.bytes);
  }
}

TEST(BidiResults, IdentityVersionsAndPlainValues) {
  ztsim::PrinterState state;
  // With status[i] = i + 1, the system_status_flag 0x191A1B1C checked below is the bytes at
  // indices 24 to 27 (values 25 to 28) read big-endian.
  for (size_t i = 0; i < state.settings.status.size(); ++i) state.settings.status[i] = uint8_t(i + 1);
  state.settings.hostName = "ztq-\xc3\xa9";  // UTF-8 goes as it is
  SimBidi s(21, state);
  ASSERT_TRUE(s.started) << s.sim->Error();
  const Bidi ops = s.Ops();

  EXPECT_EQ(ops.FetchIdentifiers(),
            R"({"digits_18_code":"510000000000000042","mac_address":"00:1b:a9:0c:12:ff","serial_number":"ZT0001234"})");
  EXPECT_EQ(ops.FetchSerialNumber(), "ZT0001234");
  EXPECT_EQ(ops.FetchInkVersions(), "[0,5,1,5,2,5,3,5,4,23]");
  EXPECT_EQ(ops.FetchInkVersionsRaw(), Bytes({0, 5, 1, 5, 2, 5, 3, 5, 4, 23}));
  // "ztq-" is four bytes and the UTF-8 "é" is two, so 26 zero bytes bring the returned host name
  // to 32 bytes.
  EXPECT_EQ(ops.FetchHostName(), std::string("ztq-\xc3\xa9") + std::string(26, '\0'));
  EXPECT_EQ(ops.FetchHumidifyExtension(), ztbidi_humidify_extension_2);
  EXPECT_EQ(ops.FetchIpAddressConfiguration(), ztbidi_ip_address_configuration_t(1));
  EXPECT_EQ(ops.StartPrint(reinterpret_cast<const uint8_t*>("go"), 2), 1u);
  const DeviceInfo info = ops.GetDeviceInfo();  // opened by address: no queue, no model
  EXPECT_EQ(info.driver, ModelCode::Unknown);
  EXPECT_EQ(info.device, ModelCode::Unknown);

  const std::string status = ops.FetchPrinterStatus();
  ExpectCompactSorted(status);
  EXPECT_EQ(json::parse(status)["machine_type"], 1);
  EXPECT_EQ(json::parse(status)["system_status_flag"], 0x191A1B1C);
  // All three firmware-version fetches must yield the same main_pcb_firmware text from this state.
  for (auto fetch : {&Bidi::FetchFirmwareVersion, &Bidi::FetchFirmwareVersionForZtq8,
                     &Bidi::FetchFirmwareVersionForZtq510}) {
    const std::string v = (ops.*fetch)();
    ExpectCompactSorted(v);
    EXPECT_EQ(json::parse(v)["main_pcb_firmware"], "01.02.0003");
  }
  const std::string ink = ops.FetchInkCartridgeStatus();
  ExpectCompactSorted(ink);
  EXPECT_EQ(json::parse(ink).size(), 6u);
  // FetchStatus merges the identifier reply and the realtime status record into one object. This
  // matches the three-command job (22, 108, 135) listed for it in the request table.
  const std::string combined = ops.FetchStatus();
  ExpectCompactSorted(combined);
  EXPECT_EQ(json::parse(combined)["serial_number"], "ZT0001234");
  EXPECT_EQ(json::parse(combined)["realtime_status"],
            status_expect::Expected(ztsim::BuildStatusRecord(ztsim::StatusKind::Realtime, state.statusSeed)));
}

// nlohmann's dump throws type_error on strings that are not valid UTF-8. So fetches that return
// JSON throw here, while the plain serial-number fetch does not.
TEST(BidiResults, TextsThatAreNotUtf8AreRefused) {
  ztsim::PrinterState state;
  state.settings.serial = "ZT\xff\xfe";
  state.jobs.partsLogSerial = "ZT\xff";
  SimBidi s(22, state);
  ASSERT_TRUE(s.started) << s.sim->Error();
  const Bidi ops = s.Ops();
  EXPECT_THROW(ops.FetchIdentifiers(), json::type_error);
  EXPECT_THROW(ops.FetchPartsLog(printer_base_time(), 10, [](const uint8_t*, size_t) { return true; }),
               json::type_error);
  // The plain text goes as the printer sent it.
  EXPECT_EQ(ops.FetchSerialNumber(), "ZT\xff\xfe");
}

TEST(BidiResults, SettingsReadBackAfterAnUpdate) {
  ztsim::PrinterState state;
  // 9 × 3600 is 32400, the utc_offset expected from FetchLocalTime below.
  state.settings.utcOffset = 9 * 3600;
  SimBidi s(23, state);
  ASSERT_TRUE(s.started) << s.sim->Error();
  const Bidi ops = s.Ops();

  ops.UpdateHostName("ztq-lab-2");
  // Nine text bytes plus 23 zeros make the fixed 32-byte host name.
  EXPECT_EQ(ops.FetchHostName(), std::string("ztq-lab-2") + std::string(23, '\0'));
  ops.UpdateIpAddressConfiguration(ztbidi_ip_address_configuration_t(0));
  EXPECT_EQ(ops.FetchIpAddressConfiguration(), ztbidi_ip_address_configuration_t(0));
  ops.UpdateHumidifyExtension(ztbidi_humidify_extension_3);
  EXPECT_EQ(ops.FetchHumidifyExtension(), ztbidi_humidify_extension_3);

  ztbidi_circulation_schedule_tag circulation{};
  circulation.count = 2;
  // Each entry is hour, minute, kind. The result is keyed "HH:MM" with sorted keys, so "08:00"
  // comes first even though it was given second.
  circulation.schedules[0] = {18, 30, ztbidi_circulation_long};
  circulation.schedules[1] = {8, 0, ztbidi_circulation_normal};
  ops.UpdateCirculationSchedule(circulation);
  EXPECT_EQ(ops.FetchCirculationSchedule(), R"({"08:00":"normal","18:30":"long"})");

  ztbidi_humidify_schedule_tag humidify{};
  humidify.count = 2;
  humidify.schedules[0] = {ztbidi_humidify_weekday_monday, 8, 0, 17, 30};
  // Hour and minute 255 give an empty start time, shown as ",12:00". The weekday appears as its
  // number, "6" here and "1" for Monday.
  humidify.schedules[1] = {ztbidi_humidify_weekday_saturday, 255, 255, 12, 0};
  ops.UpdateHumidifySchedule(humidify);
  EXPECT_EQ(ops.FetchHumidifySchedule(), R"({"1":"08:00,17:30","6":",12:00"})");
  // With count 0 the schedule reads back as an empty object.
  humidify.count = 0;
  ops.UpdateHumidifySchedule(humidify);
  EXPECT_EQ(ops.FetchHumidifySchedule(), "{}");

  {
    ScopedTimeZone zone("JST-9");  // the printer stands in the host's zone
    ops.UpdateLocalTime(1700000000);
  }
  // The offset 32400 matches the zone set during the update. utc_time is an asctime-style string
  // that keeps its trailing newline.
  EXPECT_EQ(ops.FetchLocalTime(), R"({"utc_offset":32400,"utc_time":"Tue Nov 14 22:13:20 2023\n"})");

  // Both times are compared in their DateTime::From form, so the check does not depend on how the
  // fetch formats them.
  const auto first = printer_base_time() + std::chrono::hours(24 * 365 * 30);
  const auto second = printer_base_time() + std::chrono::hours(24 * 365 * 25);
  ops.UpdatePolyesterPrintingExpirationTime(first, second);
  const json poly = json::parse(ops.FetchPolyesterPrintingExpirationTime());
  EXPECT_EQ(poly["expiration_time"], json(DateTime::From(first)));
  EXPECT_EQ(poly["printer_time"], json(DateTime::From(second)));
  EXPECT_EQ(poly["polyester_disabled"], false);
}
