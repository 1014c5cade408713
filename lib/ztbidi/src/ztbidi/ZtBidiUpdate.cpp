// Settings, resets and actions on the print channel: no result, the outcome
// only in the error record.
#include "ZtBidi.h"

using namespace ZtBidi;
using namespace ZtBidi::capi;

namespace {

// The command layer reads the low byte of these C ints.
Bidi::Resolution Res(int v) { return static_cast<Bidi::Resolution>(static_cast<uint8_t>(v)); }
// Head, like Res above it and Index below, keeps only the low byte of the C int before the enum
// cast. So 258 (0x102) arrives as 2 and -1 arrives as 255. Nothing here compares that byte with
// the enum's named values. Head is used by the *_with_index exports and by
// update_v_rating_adjustment and its reset. By contrast, update_print_head_serial_number and
// update_v_rating take a ztbidi_print_head_t and pass it on without this narrowing.
Bidi::PrintHead Head(int v) { return static_cast<Bidi::PrintHead>(static_cast<uint8_t>(v)); }
// Index appears only in exports whose names end in _with_index, always beside Head or Res, so each
// of those C functions takes its index as a plain int. For example,
// reset_white_firing_adjustment_with_index(printer, 1, 0x1FF, err) reaches the method with
// resolution 1 and index 255.
Bidi::PrintHeadIndex Index(int v) { return static_cast<Bidi::PrintHeadIndex>(static_cast<uint8_t>(v)); }

}  // namespace

// One line per export: the C arguments, then what the method gets.
#define ZTBIDI_UPDATE(name, params, call)                                            \
  ZT_API void ztbidi_##name(ztbidi_printer_tag* printer, params ztbidi_error* err) { \
    CallVoid(printer, err, [&](const Printer& p) { Bidi(p).call; });                 \
  }
// P wraps a parameter list so that its commas stay inside one macro argument, and it expands to
// that list plus a trailing comma, which ZTBIDI_UPDATE places just before ztbidi_error* err. P(int
// r, int i) therefore yields "int r, int i," and the export becomes (printer, r, i, err). An empty
// params argument, as in the reset_carriage and reset_belt exports, leaves only (printer, err).
#define P(...) __VA_ARGS__,

// Each export expands, as this one does, to ZT_API void
// ztbidi_update_local_time(ztbidi_printer_tag* printer, time_t t, ztbidi_error* err). CallVoid
// receives a lambda that captures the C arguments by reference, builds a Bidi from the Printer it
// is given and calls the named method. The argument checks (RequiredText, and in update_firmware
// the comma expression that runs Error::VerifyArgument before yielding parts) therefore run inside
// CallVoid, not before it. In update_firmware a null parts passes that check only when count is 0.
ZTBIDI_UPDATE(update_local_time, P(time_t t), UpdateLocalTime(t))
ZTBIDI_UPDATE(update_circulation_schedule, P(ztbidi_circulation_schedule_tag s), UpdateCirculationSchedule(s))
ZTBIDI_UPDATE(update_humidify_schedule, P(ztbidi_humidify_schedule_tag s), UpdateHumidifySchedule(s))
ZTBIDI_UPDATE(update_humidify_extension, P(ztbidi_humidify_extension_t v), UpdateHumidifyExtension(v))
ZTBIDI_UPDATE(update_ip_address_configuration, P(ztbidi_ip_address_configuration_t v), UpdateIpAddressConfiguration(v))
ZTBIDI_UPDATE(update_ipv4_address, P(ztbidi_ipv4_address_set_tag a), UpdateIpv4Address(a))
ZTBIDI_UPDATE(update_hostname, P(const char* name), UpdateHostName(RequiredText(name)))
ZTBIDI_UPDATE(update_print_head_serial_number, P(ztbidi_print_head_t head, const char* serial),
              UpdatePrintHeadSeialNumber(head, RequiredText(serial)))
ZTBIDI_UPDATE(update_print_head_serial_number_with_index, P(int head, int index, const char* serial),
              UpdatePrintHeadSeialNumberWithIndex(Head(head), Index(index), RequiredText(serial)))
ZTBIDI_UPDATE(update_v_rating, P(ztbidi_print_head_t head, unsigned rating), UpdateVRating(head, rating))
ZTBIDI_UPDATE(update_v_rating_with_index, P(int head, int index, unsigned rating),
              UpdateVRatingWithIndex(Head(head), Index(index), rating))
ZTBIDI_UPDATE(update_v_rating_with_index_ztq510, P(int head, int index, unsigned rating),
              UpdateVRatingWithIndexZtq510(Head(head), Index(index), rating))
ZTBIDI_UPDATE(update_v_rating_adjustment, P(int head, int8_t value, int8_t reversal),
              UpdateVRatingAdjustment(Head(head), value, reversal))
ZTBIDI_UPDATE(reset_v_rating_adjustment, P(int head), ResetVRatingAdjustment(Head(head)))
ZTBIDI_UPDATE(update_color_firing_adjustment, P(int r, int8_t a, int8_t b, int8_t c, int8_t d),
              UpdateColorFiringAdjustment(Res(r), a, b, c, d))
ZTBIDI_UPDATE(update_white_firing_adjustment, P(int r, int8_t a, int8_t b, int8_t c, int8_t d),
              UpdateWhiteFiringAdjustment(Res(r), a, b, c, d))
ZTBIDI_UPDATE(reset_color_firing_adjustment, P(int r), ResetColorFiringAdjustment(Res(r)))
ZTBIDI_UPDATE(reset_white_firing_adjustment, P(int r), ResetWhiteFiringAdjustment(Res(r)))
ZTBIDI_UPDATE(update_color_firing_adjustment_with_index, P(int r, int i, int8_t a, int8_t b, int8_t c, int8_t d),
              UpdateColorFiringAdjustmentWithIndex(Res(r), Index(i), a, b, c, d))
ZTBIDI_UPDATE(update_white_firing_adjustment_with_index, P(int r, int i, int8_t a, int8_t b, int8_t c, int8_t d),
              UpdateWhiteFiringAdjustmentWithIndex(Res(r), Index(i), a, b, c, d))
ZTBIDI_UPDATE(update_special_firing_adjustment_with_index, P(int r, int i, int8_t a, int8_t b, int8_t c, int8_t d),
              UpdateSpecialFiringAdjustmentWithIndex(Res(r), Index(i), a, b, c, d))
ZTBIDI_UPDATE(reset_color_firing_adjustment_with_index, P(int r, int i),
              ResetColorFiringAdjustmentWithIndex(Res(r), Index(i)))
ZTBIDI_UPDATE(reset_white_firing_adjustment_with_index, P(int r, int i),
              ResetWhiteFiringAdjustmentWithIndex(Res(r), Index(i)))
ZTBIDI_UPDATE(reset_special_firing_adjustment_with_index, P(int r, int i),
              ResetSpecialFiringAdjustmentWithIndex(Res(r), Index(i)))
ZTBIDI_UPDATE(update_white_color_alignment, P(int r, int8_t tate, int8_t yoko),
              UpdateWhiteColorAlignment(Res(r), tate, yoko))
ZTBIDI_UPDATE(reset_white_color_alignment, P(int r), ResetWhiteColorAlignment(Res(r)))
ZTBIDI_UPDATE(update_white_special_alignment, P(int r, int8_t tate, int8_t yoko),
              UpdateWhiteSpecialAlignment(Res(r), tate, yoko))
ZTBIDI_UPDATE(reset_white_special_alignment, P(int r), ResetWhiteSpecialAlignment(Res(r)))
ZTBIDI_UPDATE(update_color_heads_alignment, P(int r, int8_t v), UpdateColorHeadsAlignment(Res(r), v))
ZTBIDI_UPDATE(update_white_heads_alignment, P(int r, int8_t v), UpdateWhiteHeadsAlignment(Res(r), v))
ZTBIDI_UPDATE(update_special_heads_alignment, P(int r, int8_t v), UpdateSpecialHeadsAlignment(Res(r), v))
ZTBIDI_UPDATE(reset_color_heads_alignment, P(int r), ResetColorHeadsAlignment(Res(r)))
ZTBIDI_UPDATE(reset_white_heads_alignment, P(int r), ResetWhiteHeadsAlignment(Res(r)))
ZTBIDI_UPDATE(reset_special_heads_alignment, P(int r), ResetSpecialHeadsAlignment(Res(r)))
ZTBIDI_UPDATE(execute_carriage_speed_adjustment, P(bool reset), ExecuteCarriageSpeedAdjustment(reset))
ZTBIDI_UPDATE(update_carriage_round_trip_misalignment_correction, P(int8_t rvs, int8_t fwd),
              UpdateCarriageRoundTripMisalignmentCorrection(rvs, fwd))
ZTBIDI_UPDATE(reset_carriage_round_trip_misalignment_correction, , ResetCarriageRoundTripMisalignmentCorrection())
ZTBIDI_UPDATE(update_belt_pitch_print_head_length_correction, P(int8_t a, int8_t b, int8_t c, int8_t d),
              UpdateBeltPitchPrintHeadLengthCorrection(a, b, c, d))
ZTBIDI_UPDATE(update_belt_pitch_print_head_length_correction_quendar, P(int8_t a, int8_t b, int8_t c, int8_t d),
              UpdateBeltPitchPrintHeadLengthCorrectionQuendar(a, b, c, d))
// The reset is the method's overload without values.
ZTBIDI_UPDATE(reset_belt_pitch_print_head_length_correction_quendar, ,
              UpdateBeltPitchPrintHeadLengthCorrectionQuendar())
ZTBIDI_UPDATE(update_belt_pitch_print_head_length_correction_ztq510,
              P(int8_t a, int8_t b, int8_t c, int8_t d, int8_t e, int8_t f, int8_t g, int8_t h),
              UpdateBeltPitchPrintHeadLengthCorrectionZtq510(a, b, c, d, e, f, g, h))
ZTBIDI_UPDATE(reset_belt_pitch_print_head_length_correction_ztq510, , ResetBeltPitchPrintHeadLengthCorrectionZtq510())
ZTBIDI_UPDATE(emulate_pressing_push_button, P(ztbidi_push_button_t button), EmulatePressingPushButton(button))
ZTBIDI_UPDATE(adjust_platen_height, P(ztbidi_platen_height_t height, ztbidi_platen_height_timing_t timing),
              AdjustPlatenHeight(height, timing))
ZTBIDI_UPDATE(drive_platen_unit, P(ztbidi_platen_unit_operation_t operation), DrivePlatenUnit(operation))
ZTBIDI_UPDATE(update_polyester_printing_expiration_time, P(time_t first, time_t second),
              UpdatePolyesterPrintingExpirationTime(TimePointOf(first), TimePointOf(second)))
ZTBIDI_UPDATE(update_firmware, P(const ztbidi_firmware_tag* parts, size_t count),
              UpdateFirmware((Error::VerifyArgument(parts || count == 0), parts), count))
ZTBIDI_UPDATE(update_firmware_ztq510, P(const ztbidi_firmware_tag* parts, size_t count),
              UpdateFirmwareZtq510((Error::VerifyArgument(parts || count == 0), parts), count))
