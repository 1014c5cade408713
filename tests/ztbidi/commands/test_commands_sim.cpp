// Every command of the maintenance, settings and information families sent
// to the printer simulator on loopback and its reply parsed.
#include <nlohmann/json.hpp>

#include "../sim_printer.h"
#include "scoped_time_zone.h"
#include "ZtqJobClient.h"
#include "commands/Actions.h"
#include "commands/Alignment.h"
#include "commands/CirculationSchedule.h"
#include "commands/CommandJob.h"
#include "commands/FeedCorrection.h"
#include "commands/FiringAdjustment.h"
#include "commands/FirmwareVersions.h"
#include "commands/HostName.h"
#include "commands/HumidifyExtension.h"
#include "commands/HumidifySchedule.h"
#include "commands/Identifiers.h"
#include "commands/InkVersions.h"
#include "commands/IpAddress.h"
#include "commands/LocalTime.h"
#include "commands/PrintHeadSerialNumber.h"
#include "commands/PrinterStatus.h"
#include "commands/VRating.h"
#include "communications/Lookup.h"

using namespace ZtBidi;
using namespace ZtBidi::commands;
using nlohmann::json;
using Bytes = std::vector<uint8_t>;

namespace {

// One exchange as the printer operations make it.
template <typename T>
typename T::ResponseType Exchange(const std::string& address, const T& command) {
  // A static inside a function template exists once per command type, so each type counts from 101
  // on its own and ids may repeat across types.
  static uint32_t jobId = 100;
  Ztq2RequestJob job = CreateCommandJob(command, ++jobId);
  // Each exchange opens its own connector to the address, so exchanges share no connection state.
  ZtqJobClient client(communications::CreateConnectorFromNetworkAddress(address));
  std::vector<Ztq2Job> replies = client.Request(job);
  // Throws as ParseCommandResponse does when the expected reply is missing or short, which the
  // later tests turn into error codes.
  return ParseCommandResponse(command, SequenceRef<Ztq2Job>(replies.data(), replies.size()));
}

struct Sim {
  // Each test passes its own n, so every simulator has its own address. Start's result is stored
  // rather than asserted so the test can print Error() when it fails.
  explicit Sim(int n, ztsim::PrinterState state = {}) : address(TestAddress(n)) {
    ztsim::Config c = SimConfig(address);
    c.state = std::move(state);
    sim = std::make_unique<ztsim::Simulator>(c);
    started = sim->Start();
  }
  std::string address;
  std::unique_ptr<ztsim::Simulator> sim;
  bool started = false;
};

// The printer received the command after request 22, with the payload padded to 8.
template <typename T>
void ExpectLastRequest(ztsim::Simulator& sim, const T& command) {
  // Reads the newest request the simulator recorded, so it must run right after the exchange it
  // checks.
  auto requests = sim.Requests();
  ASSERT_FALSE(requests.empty());
  const auto& r = requests.back();
  EXPECT_TRUE(r.wellFormed) << r.problem;
  ASSERT_EQ(r.commands.size(), 2u);
  EXPECT_EQ(r.commands[0].id, 22);
  EXPECT_EQ(r.commands[1].id, command.GetCommandDefinition().RequestID());
  Bytes want = command.CreateRequestPayload();
  // Mirrors CreateCommandJob's rule: payloads shorter than eight bytes are zero-padded, and longer
  // ones are compared as they are.
  if (want.size() < 8) want.resize(8, 0);
  EXPECT_EQ(r.commands[1].payload, want);
}

TEST(BidiCommandsSim, MaintenanceUpdatesAndActions) {
  Sim s(60);
  ASSERT_TRUE(s.started) << s.sim->Error();
  const auto R1 = Resolution::Fine;
  const auto W = PrintHead::White;
  const auto B = PrintHeadIndex::B;
  struct Case {
    const char* what;
    std::function<uint32_t()> exchange;
    std::function<void()> check;
  };
  // The lambda is generic, so each command keeps its own type for Exchange. It is copied into both
  // closures, while s is held by reference and outlives the cases. The result must convert to
  // uint32_t, which is why StartPrint is exchanged separately.
  auto row = [&](const char* what, auto command) {
    return Case{what, [&s, command] { return Exchange(s.address, command); },
                [&s, command] { ExpectLastRequest(*s.sim, command); }};
  };
  const uint8_t ztqf[] = {'Z', 'T', 'Q', 'F'};
  Case cases[] = {
      row("same heads", UpdateSameHeadsAlignment(R1, PrintHead::Special, -3)),
      row("white colour", UpdateWhiteColorAlignment(R1, 1, -1)),
      row("white special", UpdateWhiteSpecialAlignment(R1)),
      row("firing", UpdateFiringAdjustment(R1, W, {1, 2, 3, 4})),
      row("firing index", UpdateFiringAdjustmentWithIndex(R1, W, B, {1, 2, 3, 4})),
      row("v-rating", UpdateVRating(ztbidi_print_head_white, 17)),
      row("v-rating index", UpdateVRatingWithIndex(W, B, 17)),
      row("v-rating index ztq510", UpdateVRatingWithIndexZtq510(W, B, 50)),
      row("v-rating adjustment", UpdateVRatingAdjustment(W, 1, 2)),
      row("serial", UpdatePrintHeadSeialNumber(ztbidi_print_head_color, "ABCDEFGH")),
      row("serial index", UpdatePrintHeadSeialNumberWithIndex(W, B, "S1")),
      row("round trip", UpdateCarriageRoundTripMisalignmentCorrection(-1, 1)),
      row("belt pitch", UpdateBeltPitchPrintHeadLengthCorrection({1, 2, 3, 4})),
      row("belt pitch ztq510", UpdateBeltPitchPrintHeadLengthCorrectionZtq510()),
      row("carriage speed", ExecuteCarriageSpeedAdjustment(true)),
      row("push button", PushButton(ztbidi_push_button_t(1))),
      row("platen height", AdjustPlatenHeight(ztbidi_platen_height_t(2), ztbidi_platen_height_timing_1)),
      row("platen drive", DrivePlatenUnit(ztbidi_platen_unit_operation_t(1))),
      row("IPv4 address", UpdateIpv4Address({{192, 168, 0, 10}, {255, 255, 255, 0}, {192, 168, 0, 1}})),
  };
  // The check runs straight after its exchange, because ExpectLastRequest looks only at the newest
  // request.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.exchange(), 0u);
    c.check();
  }
  // StartPrint returns a code and a value rather than a bare code. The default simulator answers
  // with code 0 and value 1.
  StartPrint start(ztqf, sizeof ztqf);
  StartPrintResponse r = Exchange(s.address, start);
  EXPECT_EQ(r.code, 0u);
  EXPECT_EQ(r.value, 1u);
  ExpectLastRequest(*s.sim, start);

  // Maintenance mode alone: one request command 22 and its answer.
  EXPECT_EQ(Exchange(s.address, ExecuteMaintenanceMode()), 0u);
  // Request 22 on its own is not preceded by another 22, so the printer sees one command.
  EXPECT_EQ(s.sim->Requests().back().commands.size(), 1u);
}

TEST(BidiCommandsSim, PrinterResultCodeComesBack) {
  ztsim::PrinterState state;
  // The simulator puts this result code in its replies. It comes back both as an update's result
  // and as a fetch's code.
  state.resultCode = 0x2A;
  Sim s(61, state);
  ASSERT_TRUE(s.started) << s.sim->Error();
  EXPECT_EQ(Exchange(s.address, UpdateSameHeadsAlignment(Resolution::Standard, PrintHead::Color)), 0x2Au);
  EXPECT_EQ(Exchange(s.address, FetchHostName()).code, 0x2Au);
}

TEST(BidiCommandsSim, SettingsRoundTrip) {
  ztsim::PrinterState state;
  state.settings.utcOffset = 9 * 3600;
  Sim s(62, state);
  ASSERT_TRUE(s.started) << s.sim->Error();

  EXPECT_EQ(Exchange(s.address, UpdateHostName("ztq-lab-2")), 0u);
  // The fetched name is the 9 sent characters followed by 23 NULs, 32 bytes in all, the same as
  // UpdateHostName's payload size.
  EXPECT_EQ(Exchange(s.address, FetchHostName()).payload, std::string("ztq-lab-2") + std::string(23, '\0'));

  EXPECT_EQ(Exchange(s.address, UpdateIpAddressConfiguration(ztbidi_ip_address_configuration_0)), 0u);
  EXPECT_EQ(Exchange(s.address, FetchIpAddressConfiguration()).payload, ztbidi_ip_address_configuration_0);

  EXPECT_EQ(Exchange(s.address, UpdateHumidifyExtension(ztbidi_humidify_extension_3)), 0u);
  EXPECT_EQ(Exchange(s.address, FetchHumidifyExtension()).payload, ztbidi_humidify_extension_3);

  // Entries are sent with 18:30 first. The JSON object sorts its keys, so the dump lists 08:00
  // first whatever the order sent.
  ztbidi_circulation_schedule_tag circulation{};
  circulation.count = 2;
  circulation.schedules[0] = {18, 30, ztbidi_circulation_long};
  circulation.schedules[1] = {8, 0, ztbidi_circulation_normal};
  EXPECT_EQ(Exchange(s.address, UpdateCirculationSchedule(circulation)), 0u);
  EXPECT_EQ(json(Exchange(s.address, FetchCirculationSchedule()).payload).dump(),
            R"({"08:00":"normal","18:30":"long"})");
  // A count of 0 is accepted, and afterwards the fetch gives an empty object.
  circulation.count = 0;
  EXPECT_EQ(Exchange(s.address, UpdateCirculationSchedule(circulation)), 0u);
  EXPECT_EQ(json(Exchange(s.address, FetchCirculationSchedule()).payload).dump(), "{}");

  ztbidi_humidify_schedule_tag humidify{};
  humidify.count = 2;
  humidify.schedules[0] = {ztbidi_humidify_weekday_monday, 8, 0, 17, 30};
  // Start fields of 255 leave the start time out, so Saturday's value begins with a comma. The
  // keys are the weekday numbers 1 and 6.
  humidify.schedules[1] = {ztbidi_humidify_weekday_saturday, 255, 255, 12, 0};
  EXPECT_EQ(Exchange(s.address, UpdateHumidifySchedule(humidify)), 0u);
  auto fetched = Exchange(s.address, FetchHumidifySchedule());
  EXPECT_EQ(fetched.payload.count, 2);
  EXPECT_EQ(json(fetched.payload).dump(), R"({"1":"08:00,17:30","6":",12:00"})");
  humidify.count = 0;
  EXPECT_EQ(Exchange(s.address, UpdateHumidifySchedule(humidify)), 0u);
  EXPECT_EQ(json(Exchange(s.address, FetchHumidifySchedule()).payload).dump(), "{}");
}

TEST(BidiCommandsSim, ClockSetInTheHostZoneReadsBackInUtc) {
  ztsim::PrinterState state;
  state.settings.utcOffset = 9 * 3600;  // the printer stands in the same zone as the host
  Sim s(63, state);
  ASSERT_TRUE(s.started) << s.sim->Error();
  // The offset 9 * 3600 matches the zone used for the update, so printer and host agree on local
  // time.
  const time_t now = 1700000000;
  {
    // The zone applies only while the update is built and sent. The fetch runs after it is
    // restored and still reads the same UTC value.
    ScopedTimeZone zone("JST-9");
    EXPECT_EQ(Exchange(s.address, UpdateLocalTime(now)), 0u);
  }
  FetchLocalTimeResponse r = Exchange(s.address, FetchLocalTime());
  EXPECT_EQ(r.payload.utc_time, now);
  // 9 * 3600 = 32400, the utc_offset in the JSON below.
  EXPECT_EQ(r.payload.utc_offset, 9 * 3600);
  EXPECT_EQ(json(r.payload).dump(), R"({"utc_offset":32400,"utc_time":"Tue Nov 14 22:13:20 2023\n"})");
}

TEST(BidiCommandsSim, PrinterInformation) {
  ztsim::PrinterState state;
  // Status byte i holds i + 1, so each field shows where it is read from.
  for (size_t i = 0; i < state.settings.status.size(); ++i) state.settings.status[i] = uint8_t(i + 1);
  Sim s(64, state);
  ASSERT_TRUE(s.started) << s.sim->Error();

  FetchPrinterStatusResponse status = Exchange(s.address, FetchPrinterStatus());
  // Machine type reads status byte 0 (1), the yellow sensor byte 11 (12), and the flag word
  // big-endian bytes 24 to 27 (0x19 to 0x1C).
  EXPECT_EQ(status.payload.machine_type, 1);
  EXPECT_EQ(status.payload.inkcartridge_sensor_yellow, 12);
  EXPECT_EQ(status.payload.system_status_flag, 0x191A1B1Cu);
  ExpectLastRequest(*s.sim, FetchPrinterStatus());

  json v = json(Exchange(s.address, FetchFirmwareVersionForZtq510()).payload);
  // The 11, 9 and 12 members match the counts for an empty version list, so the simulated lists
  // fill none of the optional members.
  EXPECT_EQ(v.size(), 11u);
  EXPECT_EQ(v["main_pcb_firmware"], "01.02.0003");
  EXPECT_EQ(v["maintenance_pcb_fpga"], "00.12.0a01");
  EXPECT_EQ(v["platen_firmware"], "01.00.0005");
  EXPECT_EQ(json(Exchange(s.address, FetchFirmwareVersion()).payload).size(), 9u);
  EXPECT_EQ(json(Exchange(s.address, FetchFirmwareVersionForZtq8()).payload).size(), 12u);
  ExpectLastRequest(*s.sim, FetchFirmwareVersionForZtq8());

  EXPECT_EQ(json(Exchange(s.address, FetchIdentifiers()).payload).dump(),
            R"({"digits_18_code":"510000000000000042","mac_address":"00:1b:a9:0c:12:ff","serial_number":"ZT0001234"})");

  InkVersionsResponse inks = Exchange(s.address, FetchInkVersions());
  json j;
  // to_json is called on the payload as a byte sequence, the same way as for a hand-built reply.
  to_json(j, SequenceRef<uint8_t>(inks.payload));
  EXPECT_EQ(j.dump(), R"({"black_ink":5,"cyan_ink":5,"magenta_ink":5,"white_ink":23,"yellow_ink":5})");
}

// Request 118 is answered by the reply command of the printer's model.
TEST(BidiCommandsSim, BeltPitchReplyFollowsTheModel) {
  // Request 118 is sent by two classes that expect different reply ids. The default simulator
  // answers with the ZTQ510 reply, so the other class finds none and throws 1006.
  Sim ztq510(65);
  ASSERT_TRUE(ztq510.started) << ztq510.sim->Error();
  EXPECT_EQ(Exchange(ztq510.address, UpdateBeltPitchPrintHeadLengthCorrectionZtq510()), 0u);
  EXPECT_EQ(ErrorCodeOf([&] { Exchange(ztq510.address, UpdateBeltPitchPrintHeadLengthCorrectionQuendar()); }), 1006);

  // Another device id and model code make the simulator answer 118 with the reply that the other
  // class accepts.
  ztsim::PrinterState sibling;
  sibling.deviceId = "MFG:Vantrel;MDL:ZTQ880;CLS:PRINTER;";
  sibling.modelCode = 3;
  Sim other(66, sibling);
  ASSERT_TRUE(other.started) << other.sim->Error();
  EXPECT_EQ(Exchange(other.address, UpdateBeltPitchPrintHeadLengthCorrectionQuendar({1, 2, 3, 4})), 0u);
}

TEST(BidiCommandsSim, RefusedArgumentsSendNothingAndBadRepliesAreRefused) {
  Sim s(67);
  ASSERT_TRUE(s.started) << s.sim->Error();
  // White took 17 in the earlier test, and colour with 18 is refused here with 1000. Requests()
  // stays empty, showing that refused arguments are caught before anything is sent.
  EXPECT_EQ(ErrorCodeOf([&] { Exchange(s.address, UpdateVRating(ztbidi_print_head_color, 18)); }), 1000);
  ztbidi_circulation_schedule_tag bad{};
  bad.count = 9;
  EXPECT_EQ(ErrorCodeOf([&] { Exchange(s.address, UpdateCirculationSchedule(bad)); }), 1000);
  EXPECT_TRUE(s.sim->Requests().empty());

  // SetReply replaces the simulator's answer to request 75, here with a 35-byte reply 64 that the
  // fetch refuses.
  s.sim->SetReply(75, {ztsim::ReplyCommand{64, Bytes(35, 0)}});
  EXPECT_EQ(ErrorCodeOf([&] { Exchange(s.address, FetchHostName()); }), 1006);
  s.sim->SetReply(75, {ztsim::ReplyCommand{48, Bytes(16, 0)}});  // no reply 64 at all
  EXPECT_EQ(ErrorCodeOf([&] { Exchange(s.address, FetchHostName()); }), 1006);
}

}  // namespace
