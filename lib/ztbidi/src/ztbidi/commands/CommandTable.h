// The ids of every table-driven printer command: whether maintenance mode
// (request 22) must come first, the request command id and the id of the
// reply command that answers it. Command classes take their definition from
// here and nowhere else.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "commands/CommandDefinition.h"

namespace ZtBidi::commands {

// One table row. Its address is a template argument of the command classes, so each row must be a
// named object with linkage.
struct CommandTableRow {
  // The class name as text, produced by stringizing the macro argument.
  const char* name;
  bool maintenance;
  uint16_t requestId;
  uint16_t responseId;
};

// ROW(class, maintenance mode first, request id, response id)
#define ZTBIDI_COMMAND_TABLE(ROW)                                     \
  ROW(ExecuteMaintenanceMode, false, 22, 48)                          \
  ROW(FetchPrinterStatus, true, 27, 0)                                \
  ROW(FetchFirmwareVersion, true, 27, 4)                              \
  ROW(FetchFirmwareVersionForZtq8, true, 27, 4)                       \
  ROW(FetchFirmwareVersionForZtq510, true, 27, 4)                     \
  ROW(UpdateFiringAdjustment, true, 46, 34)                           \
  ROW(UpdateFiringAdjustmentWithIndex, true, 48, 34)                  \
  ROW(UpdateVRatingWithIndex, true, 49, 52)                           \
  ROW(UpdateVRatingWithIndexZtq510, true, 49, 52)                     \
  ROW(UpdatePrintHeadSeialNumberWithIndex, true, 50, 88)              \
  ROW(ExecuteCarriageSpeedAdjustment, true, 53, 40)                   \
  ROW(UpdateWhiteSpecialAlignment, true, 62, 35)                      \
  ROW(UpdateWhiteColorAlignment, true, 63, 35)                        \
  ROW(UpdateIpv4Address, true, 65, 45)                                \
  ROW(UpdateVRating, true, 72, 52)                                    \
  ROW(UpdateHostName, true, 74, 63)                                   \
  ROW(FetchHostName, true, 75, 64)                                    \
  ROW(UpdateIpAddressConfiguration, true, 76, 65)                     \
  ROW(FetchIpAddressConfiguration, true, 77, 66)                      \
  ROW(ListEepromBlocks, false, 85, 38)                                \
  ROW(FetchIdentifiers, true, 108, 60)                                \
  ROW(UpdateCarriageRoundTripMisalignmentCorrection, true, 109, 61)   \
  ROW(UpdateBeltPitchPrintHeadLengthCorrection, true, 114, 62)        \
  ROW(UpdateVRatingAdjustment, true, 116, 97)                         \
  ROW(UpdateBeltPitchPrintHeadLengthCorrectionQuendar, true, 118, 62) \
  ROW(UpdateBeltPitchPrintHeadLengthCorrectionZtq510, true, 118, 67)  \
  ROW(UpdateLocalTime, true, 128, 80)                                 \
  ROW(FetchLocalTime, true, 129, 81)                                  \
  ROW(UpdateCirculationSchedule, true, 130, 82)                       \
  ROW(FetchCirculationSchedule, true, 131, 83)                        \
  ROW(FetchRealtimeStatus, false, 135, 87)                            \
  ROW(UpdatePrintHeadSeialNumber, true, 136, 88)                      \
  ROW(StartPrint, true, 137, 89)                                      \
  ROW(FetchRealtimeStatusEx, false, 143, 94)                          \
  ROW(FetchLiveStatus, false, 152, 98)                                \
  ROW(UpdateHumidifySchedule, true, 153, 99)                          \
  ROW(FetchHumidifySchedule, true, 154, 100)                          \
  ROW(UpdateHumidifyExtension, true, 155, 101)                        \
  ROW(FetchHumidifyExtension, true, 156, 102)                         \
  ROW(UpdateSameHeadsAlignment, true, 157, 103)                       \
  ROW(AdjustPlatenHeight, true, 160, 106)                             \
  ROW(DrivePlatenUnit, true, 161, 107)                                \
  ROW(PushButton, true, 162, 108)                                     \
  ROW(FetchRealtimeStatusZtq8, false, 164, 110)                       \
  ROW(FetchLiveStatusZtq8, false, 165, 111)                           \
  ROW(FetchInkVersions, true, 168, 168)                               \
  ROW(FetchRealtimeStatusZtq510, false, 171, 114)                     \
  ROW(FetchRealtimeStatusZtq510Ex, false, 172, 115)                   \
  ROW(FetchLiveStatusZtq510, false, 173, 117)                         \
  ROW(FetchRealtimeStatusZtq8Hv, false, 184, 184)                     \
  ROW(FetchLiveStatusZtq8Hv, false, 185, 185)                         \
  ROW(FetchRealtimeStatusZtq8HvEnhance, false, 187, 187)              \
  ROW(FetchLiveStatusZtq8HvEnhance, false, 188, 188)                  \
  /* request id and maintenance flag come from the caller */          \
  ROW(TryNewCommand, false, 0, 0xFFFF)

namespace table {
// Each row becomes an inline constexpr constant named after its class, such as
// table::FetchLocalTime. Inline gives one object across translation units, which lets its address
// serve as a template argument. A class name listed twice would be a redefinition and fails to
// compile. Request ids are not unique (27 appears four times, 118 twice), nor are response ids
// (34, 52, 62 and 88 repeat). So neither id alone identifies a class.
#define ZTBIDI_TABLE_ROW(name, m, request, response) inline constexpr CommandTableRow name{#name, m, request, response};
ZTBIDI_COMMAND_TABLE(ZTBIDI_TABLE_ROW)
#undef ZTBIDI_TABLE_ROW
}  // namespace table

// Each row expands to "+1", so the size is 0 followed by one +1 per row. Adding or removing a row
// updates the size with no other edit.
#define ZTBIDI_COUNT_ROW(...) +1
inline constexpr size_t kCommandTableSize = 0 ZTBIDI_COMMAND_TABLE(ZTBIDI_COUNT_ROW);
#undef ZTBIDI_COUNT_ROW

// Every row in the order above.
const std::array<CommandTableRow, kCommandTableSize>& CommandTable();

// Field order maps maintenance flag, request id and response id onto the three-argument
// constructor.
inline CommandDefinition ToDefinition(const CommandTableRow& row) {
  return CommandDefinition(row.maintenance, row.requestId, row.responseId);
}

// The definition part every table-driven command class shares.
template <const CommandTableRow& Row>
class TableCommand {
 public:
  // The row is fixed at compile time, so the definition comes from constants alone. Derived
  // classes carry no per-object state for it.
  CommandDefinition GetCommandDefinition() const { return ToDefinition(Row); }
};

}  // namespace ZtBidi::commands
