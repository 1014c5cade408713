// The command table as the printer defines it, checked against the code's
// table and against each command class's definition and payload size.
#include <cstring>
#include <optional>

#include "command_test.h"
#include "commands/Actions.h"
#include "commands/Alignment.h"
#include "commands/CirculationSchedule.h"
#include "commands/CommandTable.h"
#include "commands/EepromJob.h"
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

using namespace ZtBidi::commands;

namespace {

// Holds what a command class reports about itself: its definition and the size of its request
// payload before CreateCommandJob pads it.
struct Built {
  CommandDefinition definition;
  size_t payloadSize;
};
using Maker = std::function<Built()>;

// Takes a copy of the command and delays building until the test calls the maker, so rows of
// different command types fit one vector.
template <typename T>
Maker Make(T command) {
  return [command] { return Built{command.GetCommandDefinition(), command.CreateRequestPayload().size()}; };
}

// These arguments exist only to produce valid commands for the payload-size check; their values
// are not compared anywhere.
const ztbidi_circulation_schedule_tag kCirculation{2, {{8, 0, 1}, {18, 30, 2}}};
const ztbidi_humidify_schedule_tag kHumidify{1, {{ztbidi_humidify_weekday_monday, 8, 0, 17, 30}}};
const uint8_t kZtqf[] = {'Z', 'T', 'Q', 'F'};

// One row of the expected table. Rows are compared with the code's table by position, so their
// order is part of the test.
struct Row {
  const char* name;
  uint16_t request;
  uint16_t response;
  bool maintenance;
  size_t payload;  // as CreateRequestPayload returns it
  Maker make;      // none for the status fetches and the trial command
};

// Shared arguments for the rows; the definition and payload size checked below must not depend on
// which valid values are chosen.
const Resolution kRes = Resolution::Fine;
const PrintHead kHead = PrintHead::White;
const PrintHeadIndex kIndex = PrintHeadIndex::B;

// Built once, in the order the code's table must have. Request 27 serves four rows and request 118
// two, each with its own response id. StartPrint lists 4 because the size is taken before padding.
const std::vector<Row>& Expected() {
  static const std::vector<Row> rows = {
      {"ExecuteMaintenanceMode", 22, 48, false, 8, Make(ExecuteMaintenanceMode())},
      {"FetchPrinterStatus", 27, 0, true, 8, Make(FetchPrinterStatus())},
      {"FetchFirmwareVersion", 27, 4, true, 8, Make(FetchFirmwareVersion())},
      {"FetchFirmwareVersionForZtq8", 27, 4, true, 8, Make(FetchFirmwareVersionForZtq8())},
      {"FetchFirmwareVersionForZtq510", 27, 4, true, 8, Make(FetchFirmwareVersionForZtq510())},
      {"UpdateFiringAdjustment", 46, 34, true, 8, Make(UpdateFiringAdjustment(kRes, kHead, {1, 2, 3, 4}))},
      {"UpdateFiringAdjustmentWithIndex", 48, 34, true, 8,
       Make(UpdateFiringAdjustmentWithIndex(kRes, kHead, kIndex, {1, 2, 3, 4}))},
      {"UpdateVRatingWithIndex", 49, 52, true, 16, Make(UpdateVRatingWithIndex(kHead, kIndex, 3))},
      {"UpdateVRatingWithIndexZtq510", 49, 52, true, 16, Make(UpdateVRatingWithIndexZtq510(kHead, kIndex, 30))},
      {"UpdatePrintHeadSeialNumberWithIndex", 50, 88, true, 16,
       Make(UpdatePrintHeadSeialNumberWithIndex(kHead, kIndex, "AB12"))},
      {"ExecuteCarriageSpeedAdjustment", 53, 40, true, 16, Make(ExecuteCarriageSpeedAdjustment(false))},
      {"UpdateWhiteSpecialAlignment", 62, 35, true, 8, Make(UpdateWhiteSpecialAlignment(kRes, 1, -1))},
      {"UpdateWhiteColorAlignment", 63, 35, true, 8, Make(UpdateWhiteColorAlignment(kRes, 1, -1))},
      {"UpdateIpv4Address", 65, 45, true, 12, Make(UpdateIpv4Address({{10, 0, 0, 2}, {255, 0, 0, 0}, {10, 0, 0, 1}}))},
      {"UpdateVRating", 72, 52, true, 8, Make(UpdateVRating(ztbidi_print_head_white, 4))},
      {"UpdateHostName", 74, 63, true, 32, Make(UpdateHostName("printer"))},
      {"FetchHostName", 75, 64, true, 8, Make(FetchHostName())},
      {"UpdateIpAddressConfiguration", 76, 65, true, 8,
       Make(UpdateIpAddressConfiguration(ztbidi_ip_address_configuration_1))},
      {"FetchIpAddressConfiguration", 77, 66, true, 8, Make(FetchIpAddressConfiguration())},
      {"ListEepromBlocks", 85, 38, false, 8, Make(ListEepromBlocks())},
      {"FetchIdentifiers", 108, 60, true, 8, Make(FetchIdentifiers())},
      {"UpdateCarriageRoundTripMisalignmentCorrection", 109, 61, true, 8,
       Make(UpdateCarriageRoundTripMisalignmentCorrection(1, 2))},
      {"UpdateBeltPitchPrintHeadLengthCorrection", 114, 62, true, 8,
       Make(UpdateBeltPitchPrintHeadLengthCorrection({1, 2, 3, 4}))},
      {"UpdateVRatingAdjustment", 116, 97, true, 8, Make(UpdateVRatingAdjustment(kHead, 1, 2))},
      {"UpdateBeltPitchPrintHeadLengthCorrectionQuendar", 118, 62, true, 8,
       Make(UpdateBeltPitchPrintHeadLengthCorrectionQuendar({1, 2, 3, 4}))},
      {"UpdateBeltPitchPrintHeadLengthCorrectionZtq510", 118, 67, true, 16,
       Make(UpdateBeltPitchPrintHeadLengthCorrectionZtq510({1, 2, 3, 4, 5, 6, 7, 8}))},
      {"UpdateLocalTime", 128, 80, true, 8, Make(UpdateLocalTime(1000000000))},
      {"FetchLocalTime", 129, 81, true, 8, Make(FetchLocalTime())},
      {"UpdateCirculationSchedule", 130, 82, true, 12, Make(UpdateCirculationSchedule(kCirculation))},
      {"FetchCirculationSchedule", 131, 83, true, 8, Make(FetchCirculationSchedule())},
      {"FetchRealtimeStatus", 135, 87, false, 8, nullptr},
      {"UpdatePrintHeadSeialNumber", 136, 88, true, 12, Make(UpdatePrintHeadSeialNumber(ztbidi_print_head_color, "X"))},
      {"StartPrint", 137, 89, true, 4, Make(StartPrint(kZtqf, sizeof kZtqf))},
      {"FetchRealtimeStatusEx", 143, 94, false, 8, nullptr},
      {"FetchLiveStatus", 152, 98, false, 8, nullptr},
      {"UpdateHumidifySchedule", 153, 99, true, 16, Make(UpdateHumidifySchedule(kHumidify))},
      {"FetchHumidifySchedule", 154, 100, true, 8, Make(FetchHumidifySchedule())},
      {"UpdateHumidifyExtension", 155, 101, true, 8, Make(UpdateHumidifyExtension(ztbidi_humidify_extension_2))},
      {"FetchHumidifyExtension", 156, 102, true, 8, Make(FetchHumidifyExtension())},
      {"UpdateSameHeadsAlignment", 157, 103, true, 8, Make(UpdateSameHeadsAlignment(kRes, kHead, 5))},
      {"AdjustPlatenHeight", 160, 106, true, 16,
       Make(AdjustPlatenHeight(ztbidi_platen_height_t(2), ztbidi_platen_height_timing_1))},
      {"DrivePlatenUnit", 161, 107, true, 16, Make(DrivePlatenUnit(ztbidi_platen_unit_operation_t(3)))},
      {"PushButton", 162, 108, true, 8, Make(PushButton(ztbidi_push_button_t(4)))},
      {"FetchRealtimeStatusZtq8", 164, 110, false, 8, nullptr},
      {"FetchLiveStatusZtq8", 165, 111, false, 8, nullptr},
      {"FetchInkVersions", 168, 168, true, 8, Make(FetchInkVersions())},
      {"FetchRealtimeStatusZtq510", 171, 114, false, 8, nullptr},
      {"FetchRealtimeStatusZtq510Ex", 172, 115, false, 8, nullptr},
      {"FetchLiveStatusZtq510", 173, 117, false, 8, nullptr},
      {"FetchRealtimeStatusZtq8Hv", 184, 184, false, 8, nullptr},
      {"FetchLiveStatusZtq8Hv", 185, 185, false, 8, nullptr},
      {"FetchRealtimeStatusZtq8HvEnhance", 187, 187, false, 8, nullptr},
      {"FetchLiveStatusZtq8HvEnhance", 188, 188, false, 8, nullptr},
      {"TryNewCommand", 0, 0xFFFF, false, 0, nullptr},
  };
  return rows;
}

TEST(BidiCommandTable, MatchesThePrinterTable) {
  const auto& want = Expected();
  const auto& have = CommandTable();
  // Names, ids and the maintenance flag are compared row by row. Payload sizes are only checked
  // against the classes in the next test.
  ASSERT_EQ(have.size(), 54u);
  ASSERT_EQ(want.size(), have.size());
  for (size_t i = 0; i < want.size(); ++i) {
    // Names the row in any failure message, since rows are found only by index.
    SCOPED_TRACE(want[i].name);
    EXPECT_STREQ(have[i].name, want[i].name);
    EXPECT_EQ(have[i].requestId, want[i].request);
    EXPECT_EQ(have[i].responseId, want[i].response);
    EXPECT_EQ(have[i].maintenance, want[i].maintenance);
  }
}

// Rows without a maker (twelve status fetches and the trial command) are skipped. For each of the
// others, the class's own definition and payload must agree with the table row.
TEST(BidiCommandTable, ClassesTakeTheirDefinitionAndPayloadSize) {
  size_t classes = 0;
  for (const Row& row : Expected()) {
    if (!row.make) continue;
    SCOPED_TRACE(row.name);
    Built b = row.make();
    EXPECT_EQ(b.definition.RequestID(), row.request);
    EXPECT_EQ(b.definition.ResponseID(), row.response);
    EXPECT_EQ(b.definition.IsMaintenanceModeRequired(), row.maintenance);
    EXPECT_EQ(b.payloadSize, row.payload);
    ++classes;
  }
  // 54 rows minus 13 without a maker leaves 41. Counting them catches a row that loses its maker
  // and would otherwise be skipped silently.
  EXPECT_EQ(classes, 41u);
}

// Request 27 serves four commands; its first byte picks what the printer reports.
TEST(BidiCommandTable, Request27Selector) {
  // The three version fetches send identical bytes, so the printer cannot tell them apart. They
  // differ only in how each parses the reply.
  EXPECT_EQ(FetchPrinterStatus().CreateRequestPayload(), Bytes(8, 0));
  const Bytes versions = Padded({5}, 8);
  EXPECT_EQ(FetchFirmwareVersion().CreateRequestPayload(), versions);
  EXPECT_EQ(FetchFirmwareVersionForZtq8().CreateRequestPayload(), versions);
  EXPECT_EQ(FetchFirmwareVersionForZtq510().CreateRequestPayload(), versions);
}

}  // namespace
