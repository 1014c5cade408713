// Maintenance settings, resets and actions: each builds its command from the
// arguments and runs it after the maintenance-mode request.
#include "Bidi.h"
#include "BidiExchange.h"
#include "commands/Actions.h"
#include "commands/Alignment.h"
#include "commands/CirculationSchedule.h"
#include "commands/FeedCorrection.h"
#include "commands/FiringAdjustment.h"
#include "commands/HostName.h"
#include "commands/HumidifyExtension.h"
#include "commands/HumidifySchedule.h"
#include "commands/IpAddress.h"
#include "commands/LocalTime.h"
#include "commands/PrintHeadSerialNumber.h"
#include "commands/VRating.h"

namespace ZtBidi {

using namespace commands;
using detail::CheckResponseCode;
using detail::ExecuteCommand;

namespace {

// Update commands reply with their code alone.
template <typename T>
void Update(const Printer& printer, SteadyClockNow now, T command) {
  // The command is moved into ExecuteCommand and its reply goes straight to CheckResponseCode, so
  // setters built on this helper hand nothing back and make no other use of the reply.
  CheckResponseCode(ExecuteCommand(printer, now, std::move(command)));
}

// The firmware reads the four firing values of the colour group in the order
// d, b, a, c, and those of the white and special groups as a, d, c, b.
std::array<uint8_t, 4> ColorFiringOrder(int8_t a, int8_t b, int8_t c, int8_t d) {
  // Example: a=1, b=2, c=3, d=4 gives {4, 2, 1, 3}. The casts keep each byte's bits, so -1 travels
  // as 0xFF.
  return {uint8_t(d), uint8_t(b), uint8_t(a), uint8_t(c)};
}
std::array<uint8_t, 4> WhiteFiringOrder(int8_t a, int8_t b, int8_t c, int8_t d) {
  // Example: a=1, b=2, c=3, d=4 gives {1, 4, 3, 2}. Negative values keep their two's-complement
  // bits here too.
  return {uint8_t(a), uint8_t(d), uint8_t(c), uint8_t(b)};
}

}  // namespace

// The time_t goes to the command builder as it is, and no printer-clock conversion happens in this
// layer.
void Bidi::UpdateLocalTime(time_t time) const { Update(*printer_, now_, commands::UpdateLocalTime(time)); }

// The schedule is passed by reference to the builder, which encodes it. The setter itself checks
// nothing.
void Bidi::UpdateCirculationSchedule(const ztbidi_circulation_schedule_tag& schedule) const {
  Update(*printer_, now_, commands::UpdateCirculationSchedule(schedule));
}

void Bidi::UpdateHumidifySchedule(const ztbidi_humidify_schedule_tag& schedule) const {
  Update(*printer_, now_, commands::UpdateHumidifySchedule(schedule));
}

void Bidi::UpdateHumidifyExtension(ztbidi_humidify_extension_t value) const {
  Update(*printer_, now_, commands::UpdateHumidifyExtension(value));
}

// The address mode and the addresses themselves are sent as separate commands, so one call does
// not change the other setting.
void Bidi::UpdateIpAddressConfiguration(ztbidi_ip_address_configuration_t value) const {
  Update(*printer_, now_, commands::UpdateIpAddressConfiguration(value));
}

void Bidi::UpdateIpv4Address(const ztbidi_ipv4_address_set_tag& addresses) const {
  Update(*printer_, now_, commands::UpdateIpv4Address(addresses));
}

void Bidi::UpdateHostName(std::string_view name) const { Update(*printer_, now_, commands::UpdateHostName(name)); }

// The plain form takes the C-level head type, and the WithIndex form below takes PrintHead plus a
// PrintHeadIndex.
void Bidi::UpdatePrintHeadSeialNumber(ztbidi_print_head_t head, std::string_view serial) const {
  Update(*printer_, now_, commands::UpdatePrintHeadSeialNumber(head, serial));
}

void Bidi::UpdatePrintHeadSeialNumberWithIndex(PrintHead head, PrintHeadIndex index, std::string_view serial) const {
  Update(*printer_, now_, commands::UpdatePrintHeadSeialNumberWithIndex(head, index, serial));
}

// This has the same split as the serial number setters: the C-level head type here, and PrintHead
// with an index in the indexed forms.
void Bidi::UpdateVRating(ztbidi_print_head_t head, uint32_t rating) const {
  Update(*printer_, now_, commands::UpdateVRating(head, rating));
}

void Bidi::UpdateVRatingWithIndex(PrintHead head, PrintHeadIndex index, uint32_t rating) const {
  Update(*printer_, now_, commands::UpdateVRatingWithIndex(head, index, rating));
}

// This is a separate builder for this model line, taking the same arguments as the indexed form
// above.
void Bidi::UpdateVRatingWithIndexZtq510(PrintHead head, PrintHeadIndex index, uint32_t rating) const {
  Update(*printer_, now_, commands::UpdateVRatingWithIndexZtq510(head, index, rating));
}

void Bidi::UpdateVRatingAdjustment(PrintHead head, int8_t value, int8_t reversal) const {
  // Both signed values are cast to uint8_t before building, so -3 is sent as 0xFD.
  Update(*printer_, now_, commands::UpdateVRatingAdjustment(head, uint8_t(value), uint8_t(reversal)));
}

void Bidi::ResetVRatingAdjustment(PrintHead head) const {
  // Reset reuses the same builder with only the head, so updating and resetting differ only in the
  // arguments given.
  Update(*printer_, now_, commands::UpdateVRatingAdjustment(head));
}

void Bidi::UpdateColorFiringAdjustment(Resolution r, int8_t a, int8_t b, int8_t c, int8_t d) const {
  // The colour group's values are reordered by ColorFiringOrder before the builder sees them, so
  // callers pass a, b, c, d in argument order.
  Update(*printer_, now_, UpdateFiringAdjustment(r, PrintHead::Color, ColorFiringOrder(a, b, c, d)));
}

void Bidi::UpdateWhiteFiringAdjustment(Resolution r, int8_t a, int8_t b, int8_t c, int8_t d) const {
  Update(*printer_, now_, UpdateFiringAdjustment(r, PrintHead::White, WhiteFiringOrder(a, b, c, d)));
}

void Bidi::ResetColorFiringAdjustment(Resolution r) const {
  // Only the resolution and the group go to the builder, and no firing values are passed.
  Update(*printer_, now_, UpdateFiringAdjustment(r, PrintHead::Color));
}

void Bidi::ResetWhiteFiringAdjustment(Resolution r) const {
  Update(*printer_, now_, UpdateFiringAdjustment(r, PrintHead::White));
}

void Bidi::UpdateColorFiringAdjustmentWithIndex(Resolution r, PrintHeadIndex i, int8_t a, int8_t b, int8_t c,
                                                int8_t d) const {
  Update(*printer_, now_, UpdateFiringAdjustmentWithIndex(r, PrintHead::Color, i, ColorFiringOrder(a, b, c, d)));
}

void Bidi::UpdateWhiteFiringAdjustmentWithIndex(Resolution r, PrintHeadIndex i, int8_t a, int8_t b, int8_t c,
                                                int8_t d) const {
  Update(*printer_, now_, UpdateFiringAdjustmentWithIndex(r, PrintHead::White, i, WhiteFiringOrder(a, b, c, d)));
}

void Bidi::UpdateSpecialFiringAdjustmentWithIndex(Resolution r, PrintHeadIndex i, int8_t a, int8_t b, int8_t c,
                                                  int8_t d) const {
  // The special group goes through WhiteFiringOrder, not ColorFiringOrder, as the helper's comment
  // requires for it.
  Update(*printer_, now_, UpdateFiringAdjustmentWithIndex(r, PrintHead::Special, i, WhiteFiringOrder(a, b, c, d)));
}

void Bidi::ResetColorFiringAdjustmentWithIndex(Resolution r, PrintHeadIndex i) const {
  Update(*printer_, now_, UpdateFiringAdjustmentWithIndex(r, PrintHead::Color, i));
}

void Bidi::ResetWhiteFiringAdjustmentWithIndex(Resolution r, PrintHeadIndex i) const {
  Update(*printer_, now_, UpdateFiringAdjustmentWithIndex(r, PrintHead::White, i));
}

void Bidi::ResetSpecialFiringAdjustmentWithIndex(Resolution r, PrintHeadIndex i) const {
  Update(*printer_, now_, UpdateFiringAdjustmentWithIndex(r, PrintHead::Special, i));
}

void Bidi::UpdateWhiteColorAlignment(Resolution r, int8_t tate, int8_t yoko) const {
  // tate and yoko pass through as signed values. Unlike the firing and V-rating setters, there is
  // no byte cast here.
  Update(*printer_, now_, commands::UpdateWhiteColorAlignment(r, tate, yoko));
}

void Bidi::ResetWhiteColorAlignment(Resolution r) const {
  Update(*printer_, now_, commands::UpdateWhiteColorAlignment(r));
}

void Bidi::UpdateWhiteSpecialAlignment(Resolution r, int8_t tate, int8_t yoko) const {
  Update(*printer_, now_, commands::UpdateWhiteSpecialAlignment(r, tate, yoko));
}

void Bidi::ResetWhiteSpecialAlignment(Resolution r) const {
  Update(*printer_, now_, commands::UpdateWhiteSpecialAlignment(r));
}

void Bidi::UpdateColorHeadsAlignment(Resolution r, int8_t value) const {
  // The PrintHead argument selects the group, and a single value is sent for that whole group.
  Update(*printer_, now_, UpdateSameHeadsAlignment(r, PrintHead::Color, value));
}

void Bidi::UpdateWhiteHeadsAlignment(Resolution r, int8_t value) const {
  Update(*printer_, now_, UpdateSameHeadsAlignment(r, PrintHead::White, value));
}

void Bidi::UpdateSpecialHeadsAlignment(Resolution r, int8_t value) const {
  Update(*printer_, now_, UpdateSameHeadsAlignment(r, PrintHead::Special, value));
}

void Bidi::ResetColorHeadsAlignment(Resolution r) const {
  // The reset forms pass the resolution and the group without a value.
  Update(*printer_, now_, UpdateSameHeadsAlignment(r, PrintHead::Color));
}

void Bidi::ResetWhiteHeadsAlignment(Resolution r) const {
  Update(*printer_, now_, UpdateSameHeadsAlignment(r, PrintHead::White));
}

void Bidi::ResetSpecialHeadsAlignment(Resolution r) const {
  Update(*printer_, now_, UpdateSameHeadsAlignment(r, PrintHead::Special));
}

void Bidi::ExecuteCarriageSpeedAdjustment(bool flag) const {
  // The flag is forwarded unchanged inside an Update, so this action is checked like the settings.
  Update(*printer_, now_, commands::ExecuteCarriageSpeedAdjustment(flag));
}

void Bidi::UpdateCarriageRoundTripMisalignmentCorrection(int8_t rvs, int8_t fwd) const {
  // Order matters here: the reverse value comes first, then the forward one, matching the
  // builder's parameters.
  Update(*printer_, now_, commands::UpdateCarriageRoundTripMisalignmentCorrection(rvs, fwd));
}

void Bidi::ResetCarriageRoundTripMisalignmentCorrection() const {
  Update(*printer_, now_, commands::UpdateCarriageRoundTripMisalignmentCorrection());
}

void Bidi::UpdateBeltPitchPrintHeadLengthCorrection(int8_t a, int8_t b, int8_t c, int8_t d) const {
  // The braces gather the four values into one aggregate argument, and the order a, b, c, d is
  // kept.
  Update(*printer_, now_, commands::UpdateBeltPitchPrintHeadLengthCorrection({a, b, c, d}));
}

void Bidi::UpdateBeltPitchPrintHeadLengthCorrectionQuendar(int8_t a, int8_t b, int8_t c, int8_t d) const {
  Update(*printer_, now_, commands::UpdateBeltPitchPrintHeadLengthCorrectionQuendar({a, b, c, d}));
}

void Bidi::UpdateBeltPitchPrintHeadLengthCorrectionQuendar() const {
  // The overload without values builds the command with no correction values.
  Update(*printer_, now_, commands::UpdateBeltPitchPrintHeadLengthCorrectionQuendar());
}

void Bidi::UpdateBeltPitchPrintHeadLengthCorrectionZtq510(int8_t a, int8_t b, int8_t c, int8_t d, int8_t e, int8_t f,
                                                          int8_t g, int8_t h) const {
  // This form takes eight values, against four in the other belt-pitch forms.
  Update(*printer_, now_, commands::UpdateBeltPitchPrintHeadLengthCorrectionZtq510({a, b, c, d, e, f, g, h}));
}

void Bidi::ResetBeltPitchPrintHeadLengthCorrectionZtq510() const {
  // The reset builds the eight-value command with no values.
  Update(*printer_, now_, commands::UpdateBeltPitchPrintHeadLengthCorrectionZtq510());
}

// The button press goes through the same Update path as the settings, so its reply is checked the
// same way.
void Bidi::EmulatePressingPushButton(ztbidi_push_button_t button) const { Update(*printer_, now_, PushButton(button)); }

void Bidi::AdjustPlatenHeight(ztbidi_platen_height_t height, ztbidi_platen_height_timing_t timing) const {
  // Height and timing are sent together in one command.
  Update(*printer_, now_, commands::AdjustPlatenHeight(height, timing));
}

void Bidi::DrivePlatenUnit(ztbidi_platen_unit_operation_t operation) const {
  Update(*printer_, now_, commands::DrivePlatenUnit(operation));
}

uint32_t Bidi::StartPrint(const uint8_t* data, size_t size) const {
  // Null start data is refused before the printer is contacted, whatever the size.
  Error::VerifyArgument(data != nullptr);
  // Unlike Update, this reply carries a value besides the code.
  const StartPrintResponse reply = ExecuteCommand(*printer_, now_, commands::StartPrint(data, size));
  CheckResponseCode(reply.code);
  // This line is reached only once CheckResponseCode has returned, and only then is the value
  // handed back.
  return reply.value;
}

}  // namespace ZtBidi
