// Settings: humidifier and circulation schedules, humidifier extension,
// printer clock, host name and IP settings.
#include <cstdlib>
#include <ctime>
#include <string>

#include <nlohmann/json.hpp>

#include "command_test.h"
#include "commands/CirculationSchedule.h"
#include "commands/HostName.h"
#include "commands/HumidifyExtension.h"
#include "commands/HumidifySchedule.h"
#include "commands/IpAddress.h"
#include "commands/LocalTime.h"

using namespace ZtBidi::commands;
using nlohmann::json;

namespace {

// ---- circulation schedule ----

TEST(BidiCirculationSchedule, RequestPayloads) {
  ztbidi_circulation_schedule_tag s{};
  // An empty schedule still sends one entry, a filler of type 1 with hour and minute 0xFF. The
  // entry count in byte 0 is therefore 1.
  EXPECT_EQ(UpdateCirculationSchedule(s).CreateRequestPayload(), (Bytes{1, 0, 0, 0, 1, 0, 0xFF, 0xFF}));
  s.count = 1;
  s.schedules[0] = {22, 30, ztbidi_circulation_long};
  // Each entry is four bytes: type, 0, hour, minute. 22:30 long becomes 2, 0, 0x16, 0x1E.
  EXPECT_EQ(UpdateCirculationSchedule(s).CreateRequestPayload(), (Bytes{1, 0, 0, 0, 2, 0, 0x16, 0x1E}));
  s.count = 2;
  s.schedules[1] = {23, 59, ztbidi_circulation_normal};
  s.schedules[2] = {99, 99, 7};  // not counted, not checked
  EXPECT_EQ(UpdateCirculationSchedule(s).CreateRequestPayload(),
            (Bytes{2, 0, 0, 0, 2, 0, 22, 30, 1, 0, 23, 59}));
}

TEST(BidiCirculationSchedule, RefusedRecords) {
  struct Case {
    const char* what;
    uint8_t count;
    ztbidi_circulation_schedule_record_tag entry;
  } cases[] = {
      {"count 9", 9, {1, 0, 1}},     {"hour 24", 1, {24, 0, 1}},  {"minute 60", 1, {0, 60, 1}},
      {"type 0", 1, {0, 0, 0}},      {"type 3", 1, {0, 0, 3}},    {"no time", 1, {255, 255, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ztbidi_circulation_schedule_tag s{};
    s.count = c.count;
    s.schedules[0] = c.entry;
    // Each bad first entry throws 1000: count 9, hour 24, minute 60, type 0 or 3, or the 255:255
    // filler time used as a real entry.
    EXPECT_EQ(ErrorCodeOf([&] { UpdateCirculationSchedule(s).CreateRequestPayload(); }), 1000);
  }
}

FetchCirculationScheduleResponse ParseCirculation(const Bytes& reply) {
  return FetchCirculationSchedule().ParseResponse(Ref(reply));
}

TEST(BidiCirculationSchedule, Replies) {
  // Layout: code in bytes 0 to 3, count at byte 4, entries of four bytes from byte 8. A lone
  // filler entry yields count 0 and an empty JSON object.
  auto r = ParseCirculation({0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0xFF, 0xFF});
  EXPECT_EQ(r.payload.count, 0);
  EXPECT_EQ(json(r.payload).dump(), "{}");

  // Code 5 still parses the entries. Type 1 prints as normal and type 2 as long, keyed by HH:MM.
  r = ParseCirculation({0, 0, 0, 5, 2, 0, 0, 0, 1, 0, 8, 0, 2, 0, 18, 30});
  EXPECT_EQ(r.code, 5u);
  EXPECT_EQ(json(r.payload).dump(), R"({"08:00":"normal","18:30":"long"})");

  // Members follow the byte order of their keys; a repeated time keeps the later type.
  r = ParseCirculation({0, 0, 0, 0, 3, 0, 0, 0, 2, 0, 18, 30, 1, 0, 6, 5, 1, 0, 18, 30});
  EXPECT_EQ(json(r.payload).dump(), R"({"06:05":"normal","18:30":"normal"})");
}

// Entries read before the filler stay in the schedule; a filler first still empties it.
TEST(BidiCirculationSchedule, FillerAfterValidEntriesKeepsThem) {
  // The count says 3, but reading stops at the filler. 08:00 stays and the 12:00 entry after the
  // filler is not taken.
  auto r = ParseCirculation({0, 0, 0, 0, 3, 0, 0, 0, 1, 0, 8, 0, 1, 0, 0xFF, 0xFF, 2, 0, 12, 0});
  EXPECT_EQ(r.payload.count, 1);
  EXPECT_EQ(json(r.payload).dump(), R"({"08:00":"normal"})");
}

TEST(BidiCirculationSchedule, RefusedReplies) {
  struct Case {
    const char* what;
    Bytes reply;
    int32_t code;
  } cases[] = {
      {"shorter than its count", {0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 8, 0}, 1006},
      {"count 9", Padded({0, 0, 0, 0, 9}, 8 + 36), 1006},
      {"empty", {}, 1006},
      {"type 3", {0, 0, 0, 0, 1, 0, 0, 0, 3, 0, 8, 0}, 1000},
      {"hour 24", {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0}, 1006},
      {"minute 60", {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 8, 60}, 1006},
      {"only the hour missing", {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0xFF, 0}, 1006},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An unknown type throws 1000, and every length or time fault throws 1006.
    EXPECT_EQ(ErrorCodeOf([&] { ParseCirculation(c.reply); }), c.code);
  }
  // Eight zero bytes mean count 0 with no entries. This parses without error.
  EXPECT_EQ(ParseCirculation(Bytes(8, 0)).payload.count, 0);
}

// ---- humidifier schedule ----

TEST(BidiHumidifySchedule, RequestPayloads) {
  ztbidi_humidify_schedule_tag s{};
  // The count is in byte 0, and entries start at byte 8. An empty schedule sends one filler entry:
  // flag 1, weekday 0xFF, then zeros.
  EXPECT_EQ(UpdateHumidifySchedule(s).CreateRequestPayload(), (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 1, 0xFF, 0, 0, 0, 0, 0, 0}));
  s.count = 2;
  s.schedules[0] = {ztbidi_humidify_weekday_monday, 8, 0, 17, 30};
  s.schedules[1] = {ztbidi_humidify_weekday_none, 255, 255, 255, 255};
  // An entry is 1, weekday, start hour, start minute, stop hour, stop minute, 0, 0. With weekday
  // none, 0xFF fills all four times.
  EXPECT_EQ(UpdateHumidifySchedule(s).CreateRequestPayload(),
            (Bytes{2, 0, 0, 0, 0, 0, 0, 0, 1, 1, 8, 0, 17, 30, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));
}

TEST(BidiHumidifySchedule, RefusedRecords) {
  struct Case {
    const char* what;
    uint8_t count;
    ztbidi_humidify_schedule_record_tag entry;
  } cases[] = {
      {"count 9", 9, {ztbidi_humidify_weekday_sunday, 0, 0, 0, 0}},
      {"weekday 7", 1, {ztbidi_humidify_weekday_tag(7), 0, 0, 0, 0}},
      {"weekday -1", 1, {ztbidi_humidify_weekday_tag(-1), 0, 0, 0, 0}},
      {"start hour 24", 1, {ztbidi_humidify_weekday_sunday, 24, 0, 1, 0}},
      {"start minute 60", 1, {ztbidi_humidify_weekday_sunday, 1, 60, 1, 0}},
      {"stop hour 254", 1, {ztbidi_humidify_weekday_sunday, 1, 0, 254, 0}},
      {"stop minute 61", 1, {ztbidi_humidify_weekday_sunday, 1, 0, 1, 61}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ztbidi_humidify_schedule_tag s{};
    s.count = c.count;
    s.schedules[0] = c.entry;
    // Stop hour 254 is refused, while 255 passes (it is written as 0xFF), as the weekday-none
    // entry above shows.
    EXPECT_EQ(ErrorCodeOf([&] { UpdateHumidifySchedule(s).CreateRequestPayload(); }), 1000);
  }
}

// A 64-byte reply: code, then seven 8-byte entries from byte 8 (weekday at +1).
Bytes HumidifyReply(std::vector<Bytes> entries) {
  Bytes r(64, 0);
  for (size_t i = 0; i < entries.size(); ++i)
    for (size_t k = 0; k < entries[i].size(); ++k) r[8 + 8 * i + k] = entries[i][k];
  return r;
}

FetchHumidifyScheduleResponse ParseHumidify(const Bytes& reply) {
  return FetchHumidifySchedule().ParseResponse(Ref(reply));
}

TEST(BidiHumidifySchedule, Replies) {
  // A filler weekday 0xFF in the first entry gives count 0 and an empty JSON object.
  auto r = ParseHumidify(HumidifyReply({{1, 0xFF}}));
  EXPECT_EQ(r.payload.count, 0);
  EXPECT_EQ(json(r.payload).dump(), "{}");

  const Bytes day{1, 1, 8, 0, 17, 30};
  // All seven entries count, but the JSON keys by weekday, so six Monday entries make one member.
  // A start of 255:255 prints as empty before the comma.
  r = ParseHumidify(HumidifyReply({day, day, day, day, day, day, {1, 3, 255, 255, 6, 5}}));
  EXPECT_EQ(r.payload.count, 7);
  EXPECT_EQ(json(r.payload).dump(), R"({"1":"08:00,17:30","3":",06:05"})");

  // Entries read before the filler stay in the schedule.
  r = ParseHumidify(HumidifyReply({{1, 2, 9, 15, 10, 0}, {1, 0xFF}, {1, 4, 1, 1, 2, 2}}));
  EXPECT_EQ(r.payload.count, 1);
  EXPECT_EQ(json(r.payload).dump(), R"({"2":"09:15,10:00"})");
}

TEST(BidiHumidifySchedule, RefusedReplies) {
  // 63 bytes are one short of the 64-byte reply and throw 1006. Weekday 7 throws 1000, and a bad
  // hour or minute throws 1006.
  EXPECT_EQ(ErrorCodeOf([] { ParseHumidify(Bytes(63, 0)); }), 1006);
  EXPECT_EQ(ErrorCodeOf([] { ParseHumidify(HumidifyReply({{1, 7}})); }), 1000);
  EXPECT_EQ(ErrorCodeOf([] { ParseHumidify(HumidifyReply({{1, 1, 24, 0, 1, 0}})); }), 1006);
  EXPECT_EQ(ErrorCodeOf([] { ParseHumidify(HumidifyReply({{1, 1, 1, 0, 1, 60}})); }), 1006);
}

// ---- humidifier extension ----

TEST(BidiHumidifyExtension, UpdateAndFetch) {
  EXPECT_EQ(UpdateHumidifyExtension(ztbidi_humidify_extension_3).CreateRequestPayload(), Padded({3}, 8));
  // 259 has the low byte 3, which is valid, so its refusal shows the whole value is checked, not a
  // truncated byte.
  for (int bad : {0, 4, 259, -1})
    EXPECT_EQ(ErrorCodeOf([&] {
                UpdateHumidifyExtension(ztbidi_humidify_extension_t(bad)).CreateRequestPayload();
              }),
              1000)
        << bad;
  // Byte 4 holds the extension. The value 2 maps to extension 2, and the code comes from bytes 0
  // to 3.
  auto r = FetchHumidifyExtension().ParseResponse(Ref(Bytes{0, 0, 0, 1, 2}));
  EXPECT_EQ(r.code, 1u);
  EXPECT_EQ(r.payload, ztbidi_humidify_extension_2);
  // Extension byte 0 or 4, a missing byte, or an empty reply each throw 1006.
  for (const Bytes& bad : {Bytes{0, 0, 0, 0, 0}, Bytes{0, 0, 0, 0, 4}, Bytes{0, 0, 0, 0}, Bytes{}})
    EXPECT_EQ(ErrorCodeOf([&] { FetchHumidifyExtension().ParseResponse(Ref(bad)); }), 1006);
}

// ---- printer clock ----

uint32_t ClockValue(time_t t) {
  Bytes p = UpdateLocalTime(t).CreateRequestPayload();
  EXPECT_EQ(p.size(), 8u);
  // The first four payload bytes, most significant byte first, are the clock value. The last four
  // are zero.
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The printer counts wall-clock seconds of the host's zone since 2000-01-01.
TEST(BidiLocalTime, UpdateCountsLocalWallClockSeconds) {
  const time_t y2k = 946684800;             // 2000-01-01 00:00:00 UTC
  const time_t july2020 = 1593561600;       // 2020-07-01 00:00:00 UTC
  const uint32_t july2020Noon = 646920000;  // wall-clock seconds from 2000-01-01 00:00 to 2020-07-01 12:00
  // Each zone gives the instants that read as local 00:00:10 and local noon. JST-9 is nine hours
  // ahead, so 00:00:10 local is y2k + 10 - 9 h.
  struct Case {
    const char* tz;
    time_t y2kPlus10;   // local 2000-01-01 00:00:10 (standard time)
    time_t july2020At;  // local 2020-07-01 12:00:00
  } cases[] = {
      {"UTC0", y2k + 10, july2020 + 12 * 3600},
      {"JST-9", y2k + 10 - 9 * 3600, july2020 + 3 * 3600},
      {"EST5EDT,M3.2.0,M11.1.0", y2k + 10 + 5 * 3600, july2020 + 16 * 3600},
      {"CET-1CEST,M3.5.0,M10.5.0/3", y2k + 10 - 3600, july2020 + 10 * 3600},
      {"<+0530>-5:30", y2k + 10 - 19800, july2020 + 12 * 3600 - 19800},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tz);
    // The zone is set for this scope, so UpdateLocalTime converts with it.
    ScopedTimeZone zone(c.tz);
    EXPECT_EQ(ClockValue(c.y2kPlus10), 10u);
    // In the EDT case local noon is 16:00 UTC, yet the payload still holds local wall-clock
    // seconds, 646920000.
    EXPECT_EQ(ClockValue(c.july2020At), july2020Noon);
  }
  ScopedTimeZone zone("UTC0");
  EXPECT_EQ(UpdateLocalTime(y2k + 10).CreateRequestPayload(), (Bytes{0, 0, 0, 10, 0, 0, 0, 0}));
}

// The printer clock cannot hold these; sending them would set a wrong clock.
TEST(BidiLocalTime, TimesOutsideThePrinterClockAreRefused) {
  ScopedTimeZone zone("UTC0");
  // 946684800 is the lowest time accepted and encodes as 0. One second earlier throws 1000.
  EXPECT_EQ(ClockValue(946684800), 0u);
  EXPECT_EQ(ErrorCodeOf([] { UpdateLocalTime(946684799).CreateRequestPayload(); }), 1000);
  // 946684800 + UINT32_MAX encodes as 0xFFFFFFFF. One second more throws 1000.
  EXPECT_EQ(ClockValue(946684800 + time_t(UINT32_MAX)), UINT32_MAX);
  EXPECT_EQ(ErrorCodeOf([] { UpdateLocalTime(946684800 + time_t(UINT32_MAX) + 1).CreateRequestPayload(); }), 1000);
}

TEST(BidiLocalTime, FetchReplies) {
  // Bytes 4 to 7 are seconds added to 946684800. Bytes 8 to 11 are the offset: a sign byte (1
  // means negative), then hours, minutes and seconds. So 1, 9, 0, 0 gives -32400.
  auto r = FetchLocalTime().ParseResponse(Ref(Bytes{0, 0, 0, 0, 0, 0, 0, 0, 1, 9, 0, 0}));
  EXPECT_EQ(r.payload.utc_time, 946684800);
  EXPECT_EQ(r.payload.utc_offset, -32400);
  EXPECT_EQ(json(r.payload).dump(), R"({"utc_offset":-32400,"utc_time":"Sat Jan  1 00:00:00 2000\n"})");

  r = FetchLocalTime().ParseResponse(Ref(Bytes{0, 0, 0, 2, 0x26, 0x8E, 0x3B, 0x80, 0, 5, 30, 15}));
  EXPECT_EQ(r.code, 2u);
  EXPECT_EQ(r.payload.utc_time, 946684800 + 0x268E3B80);
  EXPECT_EQ(r.payload.utc_offset, 5 * 3600 + 30 * 60 + 15);

  // With only eight bytes, the offset is 0. With 1, 2 and nothing after, it is -7200: missing
  // minutes and seconds count as 0.
  r = FetchLocalTime().ParseResponse(Ref(Bytes{0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(r.payload.utc_offset, 0);
  EXPECT_EQ(json(r.payload)["utc_time"], "Sat Jan  1 00:00:01 2000\n");
  r = FetchLocalTime().ParseResponse(Ref(Bytes{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2}));
  EXPECT_EQ(r.payload.utc_time, 946684800 + int64_t(UINT32_MAX));
  EXPECT_EQ(r.payload.utc_offset, -7200);
  EXPECT_EQ(json(r.payload)["utc_time"], "Tue Feb  7 06:28:15 2136\n");
  // Seven bytes cannot hold the time, so the reply throws 1006.
  EXPECT_EQ(ErrorCodeOf([] { FetchLocalTime().ParseResponse(Ref(Bytes(7, 0))); }), 1006);
}

TEST(BidiLocalTime, JsonDoesNotDependOnTheZone) {
  ScopedTimeZone zone("JST-9");
  FetchLocalTimePayload p;
  p.utc_time = 946684800;
  // The JSON time string stays the same under JST-9 as under UTC0. It ends in a newline.
  EXPECT_EQ(json(p)["utc_time"], "Sat Jan  1 00:00:00 2000\n");
}

// ---- host name and IP settings ----

TEST(BidiHostName, UpdateAndFetch) {
  // The name fills a 32-byte field, padded with zeros or cut at 32 bytes, so 40 x bytes send 32.
  EXPECT_EQ(UpdateHostName("printer-1").CreateRequestPayload(), Padded({'p', 'r', 'i', 'n', 't', 'e', 'r', '-', '1'}, 32));
  const std::string longName(40, 'x');
  EXPECT_EQ(UpdateHostName(longName).CreateRequestPayload(), Bytes(32, 'x'));
  EXPECT_EQ(UpdateHostName("").CreateRequestPayload(), Bytes(32, 0));

  Bytes reply = Padded({0, 0, 0, 0, 'z', 't', 'q'}, 36);
  // Bytes 4 to 35 are the name. The payload keeps its trailing zero bytes, so its size is 32.
  auto r = FetchHostName().ParseResponse(Ref(reply));
  EXPECT_EQ(r.payload, std::string("ztq") + std::string(29, '\0'));
  EXPECT_EQ(r.payload.size(), 32u);
  reply.resize(35);
  // 35 bytes are one short of code plus name and throw 1006.
  EXPECT_EQ(ErrorCodeOf([&] { FetchHostName().ParseResponse(Ref(reply)); }), 1006);
}

TEST(BidiIpSettings, Ipv4AddressBytesInRecordOrder) {
  ztbidi_ipv4_address_set_tag a{{192, 168, 0, 10}, {255, 255, 255, 0}, {192, 168, 0, 1}};
  EXPECT_EQ(UpdateIpv4Address(a).CreateRequestPayload(),
            (Bytes{0xC0, 0xA8, 0x00, 0x0A, 0xFF, 0xFF, 0xFF, 0x00, 0xC0, 0xA8, 0x00, 0x01}));
}

TEST(BidiIpSettings, AddressConfiguration) {
  EXPECT_EQ(UpdateIpAddressConfiguration(ztbidi_ip_address_configuration_1).CreateRequestPayload(),
            (Bytes{0, 0, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(ErrorCodeOf([] {
              UpdateIpAddressConfiguration(ztbidi_ip_address_configuration_t(2)).CreateRequestPayload();
            }),
            1000);
  // The configuration is read from bytes 4 to 7.
  auto r = FetchIpAddressConfiguration().ParseResponse(Ref(Bytes{0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(r.payload, ztbidi_ip_address_configuration_1);
  // A seven-byte reply still gives code 4, with configuration 0 and no error.
  r = FetchIpAddressConfiguration().ParseResponse(Ref(Bytes{0, 0, 0, 4, 0, 0, 0}));
  EXPECT_EQ(r.code, 4u);
  EXPECT_EQ(r.payload, ztbidi_ip_address_configuration_0);
  // Two bytes, too few for the code, leave code 0 without an error.
  EXPECT_EQ(FetchIpAddressConfiguration().ParseResponse(Ref(Bytes{1, 2})).code, 0u);
  EXPECT_EQ(ErrorCodeOf([] { FetchIpAddressConfiguration().ParseResponse(Ref(Bytes{0, 0, 0, 0, 0, 0, 0, 2})); }),
            1000);
}

}  // namespace
