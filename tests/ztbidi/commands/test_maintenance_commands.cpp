// Payloads of the maintenance updates and actions, byte for byte, and the
// arguments they refuse before anything is sent.
#include "command_test.h"
#include "commands/Actions.h"
#include "commands/Alignment.h"
#include "commands/FeedCorrection.h"
#include "commands/FiringAdjustment.h"
#include "commands/PrintHeadSerialNumber.h"
#include "commands/VRating.h"

using namespace ZtBidi::commands;

namespace {

using Make = std::function<Bytes()>;

// The command is copied into the lambda, and the payload is built only when the lambda runs. This
// lets ErrorCodeOf catch a refusal thrown by CreateRequestPayload.
template <typename T>
Make PayloadOf(T command) {
  return [command] { return command.CreateRequestPayload(); };
}

// Short names for the table rows. Standard resolution writes 0 as the first payload byte and Fine
// writes 1.
const auto R0 = Resolution::Standard, R1 = Resolution::Fine;
const auto Color = PrintHead::Color, White = PrintHead::White, Special = PrintHead::Special;
const auto A = PrintHeadIndex::A, B = PrintHeadIndex::B;

// For example, same heads with Fine, Special and -3 gives resolution 1, head 2, reset flag 0 and
// -3 as the byte 0xFD. Push button 0x105 keeps only its low byte, 5.
TEST(BidiMaintenanceCommands, Payloads) {
  struct Case {
    const char* what;
    Make make;
    Bytes want;
  } cases[] = {
      {"same heads", PayloadOf(UpdateSameHeadsAlignment(R1, Special, -3)), {1, 2, 0, 0xFD, 0, 0, 0, 0}},
      {"same heads reset", PayloadOf(UpdateSameHeadsAlignment(R0, White)), {0, 1, 1, 0, 0, 0, 0, 0}},
      {"white colour", PayloadOf(UpdateWhiteColorAlignment(R1, -1, 2)), {1, 0, 0xFF, 2, 0, 0, 0, 0}},
      {"white colour reset", PayloadOf(UpdateWhiteColorAlignment(R1)), Padded({1, 1, 0, 0}, 8)},
      {"white special", PayloadOf(UpdateWhiteSpecialAlignment(R0, 5, -5)), {0, 0, 5, 0xFB, 0, 0, 0, 0}},
      {"firing", PayloadOf(UpdateFiringAdjustment(R1, White, {1, 2, 3, 4})), {1, 1, 0, 1, 2, 3, 4, 0}},
      {"firing reset", PayloadOf(UpdateFiringAdjustment(R0, Special)), {0, 2, 1, 0, 0, 0, 0, 0}},
      {"firing index", PayloadOf(UpdateFiringAdjustmentWithIndex(R1, Color, B, {9, 8, 7, 6})), {1, 0, 1, 0, 9, 8, 7, 6}},
      {"firing index reset", PayloadOf(UpdateFiringAdjustmentWithIndex(R0, White, A)), {0, 1, 0, 1, 0, 0, 0, 0}},
      {"v-rating", PayloadOf(UpdateVRating(ztbidi_print_head_white, 17)), {0, 0, 0, 1, 0, 0, 0, 0x11}},
      {"v-rating index",
       PayloadOf(UpdateVRatingWithIndex(Special, B, 17)),
       {0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0x11, 0, 0, 0, 0}},
      {"v-rating index ztq510", PayloadOf(UpdateVRatingWithIndexZtq510(Color, A, 50)), Padded({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 50}, 16)},
      {"v-rating adjustment", PayloadOf(UpdateVRatingAdjustment(White, 3, 4)), {1, 0, 3, 4, 0, 0, 0, 0}},
      {"v-rating adjustment reset", PayloadOf(UpdateVRatingAdjustment(Special)), {2, 1, 0, 0, 0, 0, 0, 0}},
      {"serial", PayloadOf(UpdatePrintHeadSeialNumber(ztbidi_print_head_color, "ABCDEFGH")),
       {0, 0, 0, 0, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}},
      {"serial short", PayloadOf(UpdatePrintHeadSeialNumber(ztbidi_print_head_white, "AB")),
       {0, 0, 0, 1, 'A', 'B', 0, 0, 0, 0, 0, 0}},
      {"serial index", PayloadOf(UpdatePrintHeadSeialNumberWithIndex(Special, B, "S1")),
       {0, 0, 0, 2, 0, 0, 0, 1, 'S', '1', 0, 0, 0, 0, 0, 0}},
      {"round trip", PayloadOf(UpdateCarriageRoundTripMisalignmentCorrection(-2, 3)), {0, 0xFE, 3, 0, 0, 0, 0, 0}},
      {"round trip reset", PayloadOf(UpdateCarriageRoundTripMisalignmentCorrection()), Padded({1}, 8)},
      {"belt pitch", PayloadOf(UpdateBeltPitchPrintHeadLengthCorrection({1, -1, 2, -2})), {1, 0xFF, 2, 0xFE, 0, 0, 0, 0}},
      {"belt pitch quendar", PayloadOf(UpdateBeltPitchPrintHeadLengthCorrectionQuendar({1, -1, 2, -2})),
       {0, 1, 0xFF, 2, 0xFE, 0, 0, 0}},
      {"belt pitch quendar reset", PayloadOf(UpdateBeltPitchPrintHeadLengthCorrectionQuendar()), Padded({1}, 8)},
      {"belt pitch ztq510", PayloadOf(UpdateBeltPitchPrintHeadLengthCorrectionZtq510({1, 2, 3, 4, 5, 6, 7, -8})),
       Padded({0, 1, 2, 3, 4, 5, 6, 7, 0xF8}, 16)},
      {"belt pitch ztq510 reset", PayloadOf(UpdateBeltPitchPrintHeadLengthCorrectionZtq510()), Padded({1}, 16)},
      {"carriage speed reset", PayloadOf(ExecuteCarriageSpeedAdjustment(true)), Padded({1}, 16)},
      {"carriage speed", PayloadOf(ExecuteCarriageSpeedAdjustment(false)), Bytes(16, 0)},
      {"push button", PayloadOf(PushButton(ztbidi_push_button_t(0x105))), Padded({5}, 8)},
      {"platen height", PayloadOf(AdjustPlatenHeight(ztbidi_platen_height_t(3), ztbidi_platen_height_timing_1)),
       Padded({3, 1}, 16)},
      {"platen drive", PayloadOf(DrivePlatenUnit(ztbidi_platen_unit_operation_t(2))), Padded({2}, 16)},
      {"maintenance mode", PayloadOf(ExecuteMaintenanceMode()), Bytes(8, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The case name is attached by SCOPED_TRACE, so a mismatch names the row.
    EXPECT_EQ(c.make(), c.want);
  }
}

// The checks run in the order of the arguments, before any payload exists.
TEST(BidiMaintenanceCommands, RefusedArguments) {
  struct Case {
    const char* what;
    Make make;
  } cases[] = {
      {"same heads resolution", PayloadOf(UpdateSameHeadsAlignment(Resolution(2), Color, 0))},
      {"same heads head", PayloadOf(UpdateSameHeadsAlignment(R1, PrintHead(3), 0))},
      {"same heads reset head", PayloadOf(UpdateSameHeadsAlignment(R0, PrintHead(3)))},
      {"white colour resolution", PayloadOf(UpdateWhiteColorAlignment(Resolution(2), 0, 0))},
      {"white colour reset resolution", PayloadOf(UpdateWhiteColorAlignment(Resolution(2)))},
      {"white special resolution", PayloadOf(UpdateWhiteSpecialAlignment(Resolution(255)))},
      {"v-rating head", PayloadOf(UpdateVRating(ztbidi_print_head_t(2), 0))},
      {"v-rating negative head", PayloadOf(UpdateVRating(ztbidi_print_head_t(-1), 0))},
      {"v-rating rating", PayloadOf(UpdateVRating(ztbidi_print_head_color, 18))},
      {"v-rating index head", PayloadOf(UpdateVRatingWithIndex(PrintHead(3), A, 0))},
      {"v-rating index index", PayloadOf(UpdateVRatingWithIndex(Color, PrintHeadIndex(2), 0))},
      {"v-rating index rating", PayloadOf(UpdateVRatingWithIndex(Color, A, 18))},
      {"v-rating ztq510 rating", PayloadOf(UpdateVRatingWithIndexZtq510(Color, A, 51))},
      {"serial head", PayloadOf(UpdatePrintHeadSeialNumber(ztbidi_print_head_t(2), "A"))},
      {"serial length", PayloadOf(UpdatePrintHeadSeialNumber(ztbidi_print_head_color, "ABCDEFGHI"))},
      {"serial index head", PayloadOf(UpdatePrintHeadSeialNumberWithIndex(PrintHead(3), A, "A"))},
      {"serial index index", PayloadOf(UpdatePrintHeadSeialNumberWithIndex(Color, PrintHeadIndex(2), "A"))},
      {"serial index length", PayloadOf(UpdatePrintHeadSeialNumberWithIndex(Color, A, "123456789"))},
      {"start print without data", PayloadOf(StartPrint(nullptr, 4))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each refusal throws code 1000 from CreateRequestPayload. The rejected values sit just past
    // what the payload table accepts: rating 18 against 17, ztq510 rating 51 against 50, and a
    // nine-character serial against eight.
    EXPECT_EQ(ErrorCodeOf([&] { c.make(); }), 1000);
  }
}

TEST(BidiMaintenanceCommands, UncheckedValuesPassUnchanged) {
  // Firing adjustments and the V-rating adjustment send whatever they are given.
  EXPECT_EQ(UpdateFiringAdjustment(Resolution(7), PrintHead(9), {1, 2, 3, 4}).CreateRequestPayload()[0], 7);
  // The head index goes to byte 2 unchecked. Index 5 is sent as 5.
  EXPECT_EQ(UpdateFiringAdjustmentWithIndex(R0, Color, PrintHeadIndex(5)).CreateRequestPayload()[2], 5);
  // A head of 200 lands in byte 0 as given.
  EXPECT_EQ(UpdateVRatingAdjustment(PrintHead(200)).CreateRequestPayload()[0], 200);
}

TEST(BidiMaintenanceCommands, StartPrint) {
  const uint8_t ztqf[] = {'Z', 'T', 'Q', 'F'};
  StartPrint start(ztqf, sizeof ztqf);
  // The payload is the data bytes exactly as passed.
  EXPECT_EQ(start.CreateRequestPayload(), (Bytes{'Z', 'T', 'Q', 'F'}));
  // The code is read from bytes 0 to 3 and the value from bytes 4 to 7, most significant byte
  // first. Replies of 16 and 20 bytes parse, while 15 bytes throw 1006.
  StartPrintResponse r = start.ParseResponse(Ref(Padded({0, 0, 0, 0, 0x12, 0x34, 0x56, 0x78}, 16)));
  EXPECT_EQ(r.code, 0u);
  EXPECT_EQ(r.value, 0x12345678u);
  r = start.ParseResponse(Ref(Padded({0, 0, 0, 3, 0, 0, 0, 1}, 20)));
  EXPECT_EQ(r.code, 3u);
  EXPECT_EQ(r.value, 1u);
  EXPECT_EQ(ErrorCodeOf([&] { start.ParseResponse(Ref(Padded({0, 0, 0, 0, 1}, 15))); }), 1006);
}

}  // namespace
