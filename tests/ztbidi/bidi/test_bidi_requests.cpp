// What every operation sends, as the simulated printer recorded it: one
// table of operation, arguments and the request commands expected.
#include <functional>

#include "bidi_fixture.h"

using namespace ZtBidi;

namespace {

using R = Bidi::Resolution;
using H = Bidi::PrintHead;
using I = Bidi::PrintHeadIndex;

// One command the simulated printer recorded: its id and payload are each compared exactly, byte
// for byte, against what the operation sent.
struct Sent {
  uint16_t id;
  Bytes payload;
};

// Maintenance mode, then the command.
std::vector<Sent> M(uint16_t id, Bytes payload) { return {{22, Zeros(8)}, {id, std::move(payload)}}; }
// A job holding only this command, with no maintenance-mode command before it. The payload
// defaults to eight zero bytes, which is what most of the status fetches below send.
std::vector<Sent> Alone(uint16_t id, Bytes payload = Zeros(8)) { return {{id, std::move(payload)}}; }

// One table entry. `name` labels failures through SCOPED_TRACE, `run` makes the call, `sent` lists
// the commands expected in order, and `code` is what ErrorCodeOf should report. It is 0 when the
// call returns normally.
struct Row {
  const char* name;
  std::function<void(const Bidi&)> run;
  std::vector<Sent> sent;
  int32_t code = 0;  // what the simulated ZTQ510 answers, when not success
};

// StartPrint is given these three bytes. The expected command 137 payload shows them followed by
// zeros up to eight bytes.
const uint8_t kStart[] = {'Z', 'T', 'Q'};

// The table is built anew on each call. The captureless lambdas can use the schedule and address
// objects only because those are static. hostName and byte1 are plain locals, copied into the
// expected payloads before the function returns.
std::vector<Row> Rows() {
  // Zero-initialised, so count is 0. The empty-schedule rows below show the fixed bytes such an
  // empty schedule still encodes to.
  static ztbidi_circulation_schedule_tag noCirculation{};
  static ztbidi_humidify_schedule_tag noHumidify{};
  // The UpdateIpv4Address row expects these twelve bytes: address, mask, then gateway, in that
  // order.
  static ztbidi_ipv4_address_set_tag address{{192, 168, 0, 10}, {255, 255, 255, 0}, {192, 168, 0, 1}};
  // Seven text bytes of "ztq-lab", then 25 zeros, for a fixed 32-byte payload. This is what
  // UpdateHostName is expected to send for that name.
  Bytes hostName(32, 0);
  for (size_t i = 0; i < 7; ++i) hostName[i] = uint8_t("ztq-lab"[i]);
  // The three firmware-version fetches send command 27 with first byte 5. FetchPrinterStatus sends
  // the same id with all eight bytes zero, so only this byte tells the requests apart.
  Bytes byte1 = Zeros(8);
  byte1[0] = 5;
  return {
      // Fetches.
      {"ExecuteMaintenanceMode", [](const Bidi& b) { b.ExecuteMaintenanceMode(); }, Alone(22)},
      {"FetchPrinterStatus", [](const Bidi& b) { b.FetchPrinterStatus(); }, M(27, Zeros(8))},
      {"FetchFirmwareVersion", [](const Bidi& b) { b.FetchFirmwareVersion(); }, M(27, byte1)},
      {"FetchFirmwareVersionForZtq8", [](const Bidi& b) { b.FetchFirmwareVersionForZtq8(); }, M(27, byte1)},
      {"FetchFirmwareVersionForZtq510", [](const Bidi& b) { b.FetchFirmwareVersionForZtq510(); }, M(27, byte1)},
      {"FetchIdentifiers", [](const Bidi& b) { b.FetchIdentifiers(); }, M(108, Zeros(8))},
      {"FetchSerialNumber", [](const Bidi& b) { b.FetchSerialNumber(); }, M(108, Zeros(8))},
      {"FetchInkVersions", [](const Bidi& b) { b.FetchInkVersions(); }, M(168, Zeros(8))},
      {"FetchInkVersionsRaw", [](const Bidi& b) { b.FetchInkVersionsRaw(); }, M(168, Zeros(8))},
      {"FetchLocalTime", [](const Bidi& b) { b.FetchLocalTime(); }, M(129, Zeros(8))},
      {"FetchCirculationSchedule", [](const Bidi& b) { b.FetchCirculationSchedule(); }, M(131, Zeros(8))},
      {"FetchHumidifySchedule", [](const Bidi& b) { b.FetchHumidifySchedule(); }, M(154, Zeros(8))},
      {"FetchHumidifyExtension", [](const Bidi& b) { b.FetchHumidifyExtension(); }, M(156, Zeros(8))},
      {"FetchIpAddressConfiguration", [](const Bidi& b) { b.FetchIpAddressConfiguration(); }, M(77, Zeros(8))},
      {"FetchHostName", [](const Bidi& b) { b.FetchHostName(); }, M(75, Zeros(8))},
      {"FetchRealtimeStatus", [](const Bidi& b) { b.FetchRealtimeStatus(); }, Alone(135)},
      {"FetchRealtimeStatusExRaw", [](const Bidi& b) { b.FetchRealtimeStatusExRaw(); }, Alone(143)},
      {"FetchRealtimeStatusZtq8", [](const Bidi& b) { b.FetchRealtimeStatusZtq8(); }, Alone(164)},
      {"FetchRealtimeStatusZtq8Hv", [](const Bidi& b) { b.FetchRealtimeStatusZtq8Hv(); }, Alone(184)},
      {"FetchRealtimeStatusZtq8HvEnhance", [](const Bidi& b) { b.FetchRealtimeStatusZtq8HvEnhance(); }, Alone(187)},
      {"FetchRealtimeStatusZtq510", [](const Bidi& b) { b.FetchRealtimeStatusZtq510(); }, Alone(171)},
      {"FetchRealtimeStatusZtq510ExRaw", [](const Bidi& b) { b.FetchRealtimeStatusZtq510ExRaw(); }, Alone(172)},
      {"FetchLiveStatus", [](const Bidi& b) { b.FetchLiveStatus(); }, Alone(152)},
      {"FetchLiveStatusZtq8Raw", [](const Bidi& b) { b.FetchLiveStatusZtq8Raw(); }, Alone(165)},
      {"FetchLiveStatusZtq8Hv", [](const Bidi& b) { b.FetchLiveStatusZtq8Hv(); }, Alone(185)},
      {"FetchLiveStatusZtq8HvEnhance", [](const Bidi& b) { b.FetchLiveStatusZtq8HvEnhance(); }, Alone(188)},
      {"FetchLiveStatusZtq510", [](const Bidi& b) { b.FetchLiveStatusZtq510(); }, Alone(173)},
      // Settings.
      {"UpdateCirculationSchedule (empty)", [](const Bidi& b) { b.UpdateCirculationSchedule(noCirculation); },
       M(130, {1, 0, 0, 0, 1, 0, 0xFF, 0xFF})},
      {"UpdateHumidifySchedule (empty)", [](const Bidi& b) { b.UpdateHumidifySchedule(noHumidify); },
       M(153, {1, 0, 0, 0, 0, 0, 0, 0, 1, 0xFF, 0, 0, 0, 0, 0, 0})},
      {"UpdateHumidifyExtension", [](const Bidi& b) { b.UpdateHumidifyExtension(ztbidi_humidify_extension_3); },
       M(155, {3, 0, 0, 0, 0, 0, 0, 0})},
      {"UpdateIpAddressConfiguration",
       [](const Bidi& b) { b.UpdateIpAddressConfiguration(ztbidi_ip_address_configuration_t(1)); },
       M(76, {0, 0, 0, 1, 0, 0, 0, 0})},
      {"UpdateIpv4Address", [](const Bidi& b) { b.UpdateIpv4Address(address); },
       M(65, {192, 168, 0, 10, 255, 255, 255, 0, 192, 168, 0, 1})},
      {"UpdateHostName", [](const Bidi& b) { b.UpdateHostName("ztq-lab"); }, M(74, hostName)},
      {"UpdatePrintHeadSeialNumber",
       [](const Bidi& b) { b.UpdatePrintHeadSeialNumber(ztbidi_print_head_white, "AB12"); },
       M(136, {0, 0, 0, 1, 'A', 'B', '1', '2', 0, 0, 0, 0})},
      {"UpdatePrintHeadSeialNumberWithIndex",
       [](const Bidi& b) { b.UpdatePrintHeadSeialNumberWithIndex(H::White, I::B, "S1"); },
       M(50, {0, 0, 0, 1, 0, 0, 0, 1, 'S', '1', 0, 0, 0, 0, 0, 0})},
      {"UpdateVRating", [](const Bidi& b) { b.UpdateVRating(ztbidi_print_head_white, 17); },
       M(72, {0, 0, 0, 1, 0, 0, 0, 17})},
      {"UpdateVRatingWithIndex", [](const Bidi& b) { b.UpdateVRatingWithIndex(H::Special, I::B, 17); },
       M(49, {0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 17, 0, 0, 0, 0})},
      {"UpdateVRatingWithIndexZtq510", [](const Bidi& b) { b.UpdateVRatingWithIndexZtq510(H::Color, I::A, 50); },
       M(49, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 50, 0, 0, 0, 0})},
      {"UpdateVRatingAdjustment", [](const Bidi& b) { b.UpdateVRatingAdjustment(H::White, -1, 2); },
       M(116, {1, 0, 0xFF, 2, 0, 0, 0, 0})},
      {"ResetVRatingAdjustment", [](const Bidi& b) { b.ResetVRatingAdjustment(H::Special); },
       M(116, {2, 1, 0, 0, 0, 0, 0, 0})},
      // Firing values: colour in the order d, b, a, c; white and special a, d, c, b.
      {"UpdateColorFiringAdjustment", [](const Bidi& b) { b.UpdateColorFiringAdjustment(R::Fine, 1, 2, 3, 4); },
       M(46, {1, 0, 0, 4, 2, 1, 3, 0})},
      {"UpdateWhiteFiringAdjustment", [](const Bidi& b) { b.UpdateWhiteFiringAdjustment(R::Fine, 1, 2, 3, 4); },
       M(46, {1, 1, 0, 1, 4, 3, 2, 0})},
      {"ResetColorFiringAdjustment", [](const Bidi& b) { b.ResetColorFiringAdjustment(R::Fine); },
       M(46, {1, 0, 1, 0, 0, 0, 0, 0})},
      {"ResetWhiteFiringAdjustment", [](const Bidi& b) { b.ResetWhiteFiringAdjustment(R::Standard); },
       M(46, {0, 1, 1, 0, 0, 0, 0, 0})},
      {"UpdateColorFiringAdjustmentWithIndex",
       [](const Bidi& b) { b.UpdateColorFiringAdjustmentWithIndex(R::Fine, I::B, 1, 2, 3, 4); },
       M(48, {1, 0, 1, 0, 4, 2, 1, 3})},
      {"UpdateWhiteFiringAdjustmentWithIndex",
       [](const Bidi& b) { b.UpdateWhiteFiringAdjustmentWithIndex(R::Fine, I::A, 1, 2, 3, 4); },
       M(48, {1, 1, 0, 0, 1, 4, 3, 2})},
      {"UpdateSpecialFiringAdjustmentWithIndex",
       [](const Bidi& b) { b.UpdateSpecialFiringAdjustmentWithIndex(R::Standard, I::B, -1, -2, -3, -4); },
       M(48, {0, 2, 1, 0, 0xFF, 0xFC, 0xFD, 0xFE})},
      {"ResetColorFiringAdjustmentWithIndex",
       [](const Bidi& b) { b.ResetColorFiringAdjustmentWithIndex(R::Fine, I::B); }, M(48, {1, 0, 1, 1, 0, 0, 0, 0})},
      {"ResetWhiteFiringAdjustmentWithIndex",
       [](const Bidi& b) { b.ResetWhiteFiringAdjustmentWithIndex(R::Fine, I::A); }, M(48, {1, 1, 0, 1, 0, 0, 0, 0})},
      {"ResetSpecialFiringAdjustmentWithIndex",
       [](const Bidi& b) { b.ResetSpecialFiringAdjustmentWithIndex(R::Standard, I::B); },
       M(48, {0, 2, 1, 1, 0, 0, 0, 0})},
      {"UpdateWhiteColorAlignment", [](const Bidi& b) { b.UpdateWhiteColorAlignment(R::Fine, 3, -3); },
       M(63, {1, 0, 3, 0xFD, 0, 0, 0, 0})},
      {"ResetWhiteColorAlignment", [](const Bidi& b) { b.ResetWhiteColorAlignment(R::Standard); },
       M(63, {0, 1, 0, 0, 0, 0, 0, 0})},
      {"UpdateWhiteSpecialAlignment", [](const Bidi& b) { b.UpdateWhiteSpecialAlignment(R::Standard, -1, 1); },
       M(62, {0, 0, 0xFF, 1, 0, 0, 0, 0})},
      {"ResetWhiteSpecialAlignment", [](const Bidi& b) { b.ResetWhiteSpecialAlignment(R::Fine); },
       M(62, {1, 1, 0, 0, 0, 0, 0, 0})},
      {"UpdateColorHeadsAlignment", [](const Bidi& b) { b.UpdateColorHeadsAlignment(R::Fine, -5); },
       M(157, {1, 0, 0, 0xFB, 0, 0, 0, 0})},
      {"UpdateWhiteHeadsAlignment", [](const Bidi& b) { b.UpdateWhiteHeadsAlignment(R::Standard, 5); },
       M(157, {0, 1, 0, 5, 0, 0, 0, 0})},
      {"UpdateSpecialHeadsAlignment", [](const Bidi& b) { b.UpdateSpecialHeadsAlignment(R::Fine, 1); },
       M(157, {1, 2, 0, 1, 0, 0, 0, 0})},
      {"ResetColorHeadsAlignment", [](const Bidi& b) { b.ResetColorHeadsAlignment(R::Standard); },
       M(157, {0, 0, 1, 0, 0, 0, 0, 0})},
      {"ResetWhiteHeadsAlignment", [](const Bidi& b) { b.ResetWhiteHeadsAlignment(R::Fine); },
       M(157, {1, 1, 1, 0, 0, 0, 0, 0})},
      {"ResetSpecialHeadsAlignment", [](const Bidi& b) { b.ResetSpecialHeadsAlignment(R::Fine); },
       M(157, {1, 2, 1, 0, 0, 0, 0, 0})},
      {"ExecuteCarriageSpeedAdjustment", [](const Bidi& b) { b.ExecuteCarriageSpeedAdjustment(true); },
       M(53, PadTo({1}, 16))},
      {"UpdateCarriageRoundTripMisalignmentCorrection",
       [](const Bidi& b) { b.UpdateCarriageRoundTripMisalignmentCorrection(-1, 1); },
       M(109, {0, 0xFF, 1, 0, 0, 0, 0, 0})},
      {"ResetCarriageRoundTripMisalignmentCorrection",
       [](const Bidi& b) { b.ResetCarriageRoundTripMisalignmentCorrection(); }, M(109, {1, 0, 0, 0, 0, 0, 0, 0})},
      {"UpdateBeltPitchPrintHeadLengthCorrection",
       [](const Bidi& b) { b.UpdateBeltPitchPrintHeadLengthCorrection(1, 2, 3, -4); },
       M(114, {1, 2, 3, 0xFC, 0, 0, 0, 0})},
      {"UpdateBeltPitchPrintHeadLengthCorrectionQuendar",
       [](const Bidi& b) { b.UpdateBeltPitchPrintHeadLengthCorrectionQuendar(1, 2, 3, 4); },
       M(118, {0, 1, 2, 3, 4, 0, 0, 0}), 1006},  // a ZTQ510 answers 118 with its own reply id
      {"UpdateBeltPitchPrintHeadLengthCorrectionQuendar ()",
       [](const Bidi& b) { b.UpdateBeltPitchPrintHeadLengthCorrectionQuendar(); }, M(118, {1, 0, 0, 0, 0, 0, 0, 0}),
       1006},
      {"UpdateBeltPitchPrintHeadLengthCorrectionZtq510",
       [](const Bidi& b) { b.UpdateBeltPitchPrintHeadLengthCorrectionZtq510(1, 2, 3, 4, 5, 6, 7, -8); },
       M(118, {0, 1, 2, 3, 4, 5, 6, 7, 0xF8, 0, 0, 0, 0, 0, 0, 0})},
      {"ResetBeltPitchPrintHeadLengthCorrectionZtq510",
       [](const Bidi& b) { b.ResetBeltPitchPrintHeadLengthCorrectionZtq510(); }, M(118, PadTo({1}, 16))},
      {"EmulatePressingPushButton", [](const Bidi& b) { b.EmulatePressingPushButton(ztbidi_push_button_t(3)); },
       M(162, {3, 0, 0, 0, 0, 0, 0, 0})},
      {"AdjustPlatenHeight",
       [](const Bidi& b) { b.AdjustPlatenHeight(ztbidi_platen_height_t(2), ztbidi_platen_height_timing_t(1)); },
       M(160, PadTo({2, 1}, 16))},
      {"DrivePlatenUnit", [](const Bidi& b) { b.DrivePlatenUnit(ztbidi_platen_unit_operation_t(1)); },
       M(161, PadTo({1}, 16))},
      {"StartPrint (3 bytes)", [](const Bidi& b) { b.StartPrint(kStart, sizeof kStart); },
       M(137, {'Z', 'T', 'Q', 0, 0, 0, 0, 0})},
      // Jobs of their own.
      {"ListEepromBlocks", [](const Bidi& b) { b.ListEepromBlocks(); }, Alone(85)},
      {"LoadEepromBlockData", [](const Bidi& b) { b.LoadEepromBlockData(2); }, Alone(28, {0, 0, 0, 2, 0, 0, 0, 0})},
      {"FetchPolyesterPrintingExpirationTime", [](const Bidi& b) { b.FetchPolyesterPrintingExpirationTime(); },
       M(146, Zeros(8))},
      {"FetchInkCartridgeStatus", [](const Bidi& b) { b.FetchInkCartridgeStatus(); }, Alone(142)},
      {"FetchStatus", [](const Bidi& b) { b.FetchStatus(); },
       {{22, Zeros(8)}, {108, Zeros(8)}, {135, Zeros(8)}}},
      {"FetchLog", [](const Bidi& b) { b.FetchLog([](const uint8_t*, size_t) { return true; }); }, Alone(35)},
      {"FetchPartsLogCommon (2000-01-01 + 1 day, 4096)",
       [](const Bidi& b) {
         // Expected payload: one day is 86400 seconds, 0x00015180, as four big-endian bytes 00 01
         // 51 80. Next comes the size 4096, 0x00001000, as 00 00 10 00.
         b.FetchPartsLogCommon(printer_base_time() + std::chrono::hours(24), 4096,
                               [](const uint8_t*, size_t) { return true; });
       },
       Alone(151, {0, 1, 0x51, 0x80, 0, 0, 0x10, 0})},
      {"FetchPartsLog (1999-12-31 23:59:59)",
       [](const Bidi& b) {
         // One second before the base time becomes -1 in the first four bytes (FF FF FF FF),
         // followed by the size 1. Code 1006 follows from the reply id set in the test, not from
         // this payload.
         b.FetchPartsLog(printer_base_time() - std::chrono::seconds(1), 1,
                         [](const uint8_t*, size_t) { return true; });
       },
       Alone(151, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1}), 1006},  // the printer answers with the common kind
  };
}

}  // namespace

// Runs every row against one simulator session. After each call it requires exactly one new
// recorded job, well-formed, of kind 0x0C and class 'C', with the listed commands in order. That
// includes the operations that build their own jobs.
TEST(BidiRequests, EveryOperationSendsItsCommands) {
  ztsim::PrinterState state;
  // With reply id 112, FetchPartsLogCommon finds its reply, while FetchPartsLog finds none of its
  // own kind and reports 1006. This is why the table's last row carries that code.
  state.jobs.partsLogReplyId = 112;  // the common kind; FetchPartsLog then sees none of its own
  SimBidi s(10, state);
  ASSERT_TRUE(s.started) << s.sim->Error();
  const Bidi ops = s.Ops();
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.name);
    // Counting before the call is what catches an operation that sends no job, or more than one.
    const size_t before = s.sim->Requests().size();
    EXPECT_EQ(ErrorCodeOf([&] { row.run(ops); }), row.code);
    // An ASSERT here returns from the whole test, so a row that sends the wrong number of jobs
    // stops every later row from being checked.
    ASSERT_EQ(s.sim->Requests().size(), before + 1);
    // The job recorded most recently, which is the one this row just produced.
    const ztsim::ReceivedJob job = s.Last();
    EXPECT_TRUE(job.wellFormed) << job.problem;
    EXPECT_EQ(job.kind, 0x0C);
    EXPECT_EQ(job.jobClass, 'C');
    // Also an ASSERT. It keeps the index loop below from reading past either list, at the cost of
    // skipping the remaining rows.
    ASSERT_EQ(job.commands.size(), row.sent.size());
    for (size_t i = 0; i < row.sent.size(); ++i) {
      // The streamed index names which command of the job differs.
      EXPECT_EQ(job.commands[i].id, row.sent[i].id) << i;
      EXPECT_EQ(job.commands[i].payload, row.sent[i].payload) << i;
    }
  }
}

// Each case sets the fake steady clock, sends a maintenance-mode job and checks the id.
// 12,345,678,901 ns is 1234.57 steps of 10 ms, which gives id 1234. 12,349,999,999 ns is still
// step 1234. A count of exactly 0xFFFFFFFF steps, plus 5 ns, is expected to give id 0.
TEST(BidiRequests, JobIdComesFromTheSteadyClockInTenMillisecondSteps) {
  SimBidi s(11);
  ASSERT_TRUE(s.started) << s.sim->Error();
  const Bidi ops = s.Ops();
  // Each case pairs a nanosecond reading with the job id expected for it.
  const struct {
    int64_t ns;
    uint32_t id;
  } cases[] = {
      {12'345'678'901, 1234},
      {12'349'999'999, 1234},  // the same 10 ms: the same id
      {int64_t(0xFFFFFFFF) * 10'000'000 + 5, 0},
  };
  for (const auto& c : cases) {
    // FakeSteadyNs() returns something assignable, and the next job takes its id from this value.
    FakeSteadyNs() = c.ns;
    ops.ExecuteMaintenanceMode();
    EXPECT_EQ(s.Last().jobId, c.id);
    // The end-of-job id must match the start id taken from the same clock reading.
    EXPECT_EQ(s.Last().endJobId, c.id);
  }
}
