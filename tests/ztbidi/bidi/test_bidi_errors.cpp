// The codes of the failure paths: arguments refused before anything is sent,
// replies too short or under the wrong id, printer codes, and transport
// faults.
#include <functional>

#include "bidi_fixture.h"

using namespace ZtBidi;
using Fault = ztsim::Fault;

namespace {
using R = Bidi::Resolution;
using H = Bidi::PrintHead;
using I = Bidi::PrintHeadIndex;
}  // namespace

TEST(BidiErrors, ArgumentsRefusedBeforeAnythingIsSent) {
  SimBidi s(30);
  ASSERT_TRUE(s.started) << s.sim->Error();
  const Bidi ops = s.Ops();
  // A circulation count of 9 and a humidifier weekday of 7 in the only schedule are the values the
  // update calls must refuse.
  static ztbidi_circulation_schedule_tag circulation{};
  circulation.count = 9;
  static ztbidi_humidify_schedule_tag humidify{};
  humidify.count = 1;
  humidify.schedules[0] = {ztbidi_humidify_weekday_tag(7), 8, 0, 9, 0};
  static const uint8_t data[] = {1, 2, 3, 4};
  // Both firmware parts point at the same four bytes and differ only in kind, 9 and 10, the values
  // each call must refuse.
  ztbidi_firmware_tag kind9{9, 0, 1, sizeof data, data};
  ztbidi_firmware_tag kind10{10, 0, 1, sizeof data, data};
  // The block holds a null pointer where its bytes belong.
  const EepromBlockData noBytes{1, 2, nullptr, 4};
  // The clock case is 86400 seconds, one day, before 946684800, and the polyester expiry is one
  // second before printer_base_time.
  const struct {
    const char* what;
    std::function<void()> run;
  } cases[] = {
      {"white-colour alignment reset, resolution 2", [&] { ops.ResetWhiteColorAlignment(R(2)); }},
      {"white-special alignment, resolution 2", [&] { ops.UpdateWhiteSpecialAlignment(R(2), 1, 1); }},
      {"heads alignment, resolution 2", [&] { ops.ResetSpecialHeadsAlignment(R(2)); }},
      {"V-rating 18", [&] { ops.UpdateVRating(ztbidi_print_head_white, 18); }},
      {"V-rating head 2", [&] { ops.UpdateVRating(ztbidi_print_head_t(2), 1); }},
      {"V-rating with index 18", [&] { ops.UpdateVRatingWithIndex(H::White, I::A, 18); }},
      {"V-rating ZTQ510 51", [&] { ops.UpdateVRatingWithIndexZtq510(H::White, I::A, 51); }},
      {"serial of 9", [&] { ops.UpdatePrintHeadSeialNumber(ztbidi_print_head_color, "123456789"); }},
      {"serial index 2", [&] { ops.UpdatePrintHeadSeialNumberWithIndex(H::White, I(2), "1"); }},
      {"humidifier extension 4", [&] { ops.UpdateHumidifyExtension(ztbidi_humidify_extension_t(4)); }},
      {"IP mode 2", [&] { ops.UpdateIpAddressConfiguration(ztbidi_ip_address_configuration_t(2)); }},
      {"circulation count 9", [&] { ops.UpdateCirculationSchedule(circulation); }},
      {"humidifier weekday 7", [&] { ops.UpdateHumidifySchedule(humidify); }},
      {"clock before 2000", [&] { ops.UpdateLocalTime(946684800 - 86400); }},
      {"start print without data", [&] { ops.StartPrint(nullptr, 0); }},
      {"start print without data, with a size", [&] { ops.StartPrint(nullptr, 8); }},
      {"firmware kind 9", [&] { ops.UpdateFirmware(&kind9, 1); }},
      {"firmware ZTQ510 kind 10", [&] { ops.UpdateFirmwareZtq510(&kind10, 1); }},
      {"firmware without parts, with a count", [&] { ops.UpdateFirmware(nullptr, 1); }},
      {"firmware ZTQ510 without parts, with a count", [&] { ops.UpdateFirmwareZtq510(nullptr, 2); }},
      {"polyester 1999-12-31 23:59:59",
       [&] { ops.UpdatePolyesterPrintingExpirationTime(printer_base_time() - std::chrono::seconds(1),
                                                       printer_base_time()); }},
      {"EEPROM block without bytes", [&] { ops.StoreEepromBlockData(noBytes); }},
      {"log without a callback", [&] { ops.FetchLog(nullptr); }},
      {"parts log without a callback", [&] { ops.FetchPartsLog(printer_base_time(), 1, nullptr); }},
  };
  // Every case must fail with 1000, and the empty request list shows no job reached the simulator.
  for (const auto& c : cases) EXPECT_EQ(ErrorCodeOf(c.run), 1000) << c.what;
  EXPECT_TRUE(s.sim->Requests().empty());
}

// Each case scripts the reply to one request id as reply commands of an id and a payload, where a
// payload too short or a reply id other than expected must give the case's code.
TEST(BidiErrors, RepliesTooShortOrUnderTheWrongId) {
  const struct {
    const char* what;
    uint16_t request;
    std::vector<ztsim::ReplyCommand> reply;
    std::function<void(const Bidi&)> run;
    // 1006 unless a case names its own code.
    int32_t code = 1006;
  } cases[] = {
      {"identifiers of 15 bytes", 108, {{60, Zeros(15)}}, [](const Bidi& ops) { ops.FetchIdentifiers(); }},
      {"host name of 35 bytes", 75, {{64, Zeros(35)}}, [](const Bidi& ops) { ops.FetchHostName(); }},
      {"ink versions of 5 bytes", 168, {{168, Zeros(5)}}, [](const Bidi& ops) { ops.FetchInkVersionsRaw(); }},
      {"status of 3 bytes", 135, {{87, Zeros(3)}}, [](const Bidi& ops) { ops.FetchRealtimeStatusRaw(); }},
      {"status of 4 bytes as JSON", 135, {{87, Zeros(4)}}, [](const Bidi& ops) { ops.FetchRealtimeStatus(); }},
      {"update reply of 15 bytes", 157, {{103, Zeros(15)}}, [](const Bidi& ops) { ops.ResetColorHeadsAlignment(R::Fine); }},
      {"start print reply of 15 bytes", 137, {{89, Zeros(15)}}, [](const Bidi& ops) { ops.StartPrint(Zeros(8).data(), 8); }},
      {"humidifier schedule of 63 bytes", 154, {{100, Zeros(63)}}, [](const Bidi& ops) { ops.FetchHumidifySchedule(); }},
      {"humidifier extension 0", 156, {{102, Zeros(8)}}, [](const Bidi& ops) { ops.FetchHumidifyExtension(); }},
      {"host name under the IP mode's id", 75, {{66, Zeros(36)}}, [](const Bidi& ops) { ops.FetchHostName(); }},
      {"maintenance mode under its own request id", 22, {{22, Zeros(16)}}, [](const Bidi& ops) { ops.ExecuteMaintenanceMode(); }},
      {"cartridges of 123 bytes", 142, {{93, Zeros(123)}}, [](const Bidi& ops) { ops.FetchInkCartridgeStatus(); }},
      {"combined status without the status", 135, {{94, Zeros(8)}}, [](const Bidi& ops) { ops.FetchStatus(); }},
      // The IP mode's parser refuses a mode of 2 with 1000, after the exchange.
      {"IP mode 2", 77, {{66, {0, 0, 0, 0, 0, 0, 0, 2}}}, [](const Bidi& ops) { ops.FetchIpAddressConfiguration(); },
       1000},
      // A status reply of exactly 4 bytes is whole as bytes.
      {"status of 4 bytes as bytes", 135, {{87, {0, 1, 2, 3}}},
       [](const Bidi& ops) { EXPECT_EQ(ops.FetchRealtimeStatusRaw(), Bytes({0, 1, 2, 3})); }, 0},
  };
  // One fresh simulator per case, at addresses from 100 up, so no scripted reply carries into the
  // next case.
  int n = 100;
  for (const auto& c : cases) {
    SimBidi s(n++);  // a printer of its own for each reply
    ASSERT_TRUE(s.started) << s.sim->Error();
    s.sim->SetReply(c.request, c.reply);
    // ErrorCodeOf gives 0 when the call returns normally, as the last case expects.
    EXPECT_EQ(ErrorCodeOf([&] { c.run(s.Ops()); }), c.code) << c.what;
    // Exactly one request per case shows the failure came from judging the reply after a single
    // exchange, not from a refusal before sending.
    EXPECT_EQ(s.sim->Requests().size(), 1u) << c.what;
  }
}

TEST(BidiErrors, PrinterCodesAreThePrintersErrors) {
  ztsim::PrinterState state;
  // A result code of 5 in the simulator's state must come back as code 5 from every operation
  // below.
  state.resultCode = 5;
  SimBidi s(32, state);
  ASSERT_TRUE(s.started) << s.sim->Error();
  const Bidi ops = s.Ops();
  const struct {
    const char* what;
    std::function<void()> run;
  } cases[] = {
      {"maintenance mode", [&] { ops.ExecuteMaintenanceMode(); }},
      {"reset", [&] { ops.ResetWhiteColorAlignment(R::Fine); }},
      {"update", [&] { ops.UpdateBeltPitchPrintHeadLengthCorrection(1, 2, 3, 4); }},
      {"host name", [&] { ops.FetchHostName(); }},
      {"identifiers", [&] { ops.FetchSerialNumber(); }},
      {"status JSON", [&] { ops.FetchLiveStatusZtq510(); }},
      {"status bytes", [&] { ops.FetchLiveStatusZtq510Raw(); }},
      {"ink versions", [&] { ops.FetchInkVersions(); }},
      {"start print", [&] { ops.StartPrint(Zeros(8).data(), 8); }},
      {"EEPROM list", [&] { ops.ListEepromBlocks(); }},
      {"EEPROM load", [&] { ops.LoadEepromBlockData(1); }},
      {"polyester", [&] { ops.FetchPolyesterPrintingExpirationTime(); }},
      {"cartridges", [&] { ops.FetchInkCartridgeStatus(); }},
      {"combined status", [&] { ops.FetchStatus(); }},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorCodeOf(c.run), 5) << c.what;
  try {
    ops.ResetWhiteColorAlignment(R::Fine);
  } catch (const Error& e) {
    // The caught Error carries the printer's code without a mapped message.
    EXPECT_EQ(e.Message(), nullptr);  // the printer's code alone, unmapped
  }

  // Where the reply's value is judged too, the printer's refusal comes first.
  s.sim->SetReply(156, {{102, {0, 0, 0, 7, 0, 0, 0, 0}}});
  EXPECT_EQ(ErrorCodeOf([&] { ops.FetchHumidifyExtension(); }), 7);
  s.sim->SetReply(77, {{66, {0, 0, 0, 7, 0, 0, 0, 2}}});
  EXPECT_EQ(ErrorCodeOf([&] { ops.FetchIpAddressConfiguration(); }), 7);
  s.sim->SetReply(154, {{100, {0, 0, 0, 7}}});
  EXPECT_EQ(ErrorCodeOf([&] { ops.FetchHumidifySchedule(); }), 7);
  s.sim->SetReply(131, {{83, {0, 0, 0, 7}}});
  EXPECT_EQ(ErrorCodeOf([&] { ops.FetchCirculationSchedule(); }), 7);
}

TEST(BidiErrors, TransportFaults) {
  SimBidi s(33);
  ASSERT_TRUE(s.started) << s.sim->Error();
  const Bidi ops = s.Ops();
  // A clean exchange first, giving the identifiers that each recoverable fault must still produce.
  const std::string want = ops.FetchIdentifiers();
  // A reply of another job first, several jobs in a block, noise before the
  // block: the printer's answer still arrives.
  for (Fault f : {Fault(Fault::ForeignJobFirst), Fault(Fault::SeveralJobsPerBlock),
                  Fault(Fault::GarbageBeforeMarker, 0, 7), Fault(Fault::Drip)}) {
    // Each fault is scripted for one call: another job's reply first, several jobs in one block,
    // noise before the marker, or a reply arriving in small pieces.
    s.sim->ScriptFaults({f});
    EXPECT_EQ(ops.FetchIdentifiers(), want) << f.kind;
  }
  const struct {
    Fault fault;
    int32_t code;
  } cases[] = {
      {Fault(Fault::CloseWithoutReply), 1006},
      {Fault(Fault::Truncate, 0, 40), 1006},
      {Fault(Fault::Raw, 0, 0, Bytes(20, 0x41)), 1006},
  };
  // Faults that leave no whole reply, namely a closed connection, a reply cut short, or twenty
  // bytes of 0x41 instead of a reply, each give 1006.
  for (const auto& c : cases) {
    s.sim->ScriptFaults({c.fault});
    EXPECT_EQ(ErrorCodeOf([&] { ops.FetchIdentifiers(); }), c.code) << c.fault.kind;
  }
  // With the simulator stopped, any non-zero code passes; no particular one is required.
  s.sim->Stop();  // nobody on the job port any more
  EXPECT_NE(ErrorCodeOf([&] { ops.ResetCarriageRoundTripMisalignmentCorrection(); }), 0);
}
