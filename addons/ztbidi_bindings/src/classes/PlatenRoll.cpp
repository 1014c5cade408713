// The `PlatenRoll` host class: the carriage round-trip misalignment
// correction and the belt-pitch and print-head-length correction, in the
// four-value form and the ZTQ510's eight-value form. Values pass unchanged.
#include "Maintenance.h"

namespace ztbidi_bindings {
namespace {

using Handle = c_api::printer_tag *;
using Record = c_api::error_record *;

// Converted to int8_t by the method frame; the library gets (handle, rvs, fwd, record) in that
// order.
ResultBuilder update_carriage_roundtrip(const Instance &self, const std::string &name, int8_t rvs, int8_t fwd)
{
    // The fixed number is passed as the debug record's line argument, where other classes use
    // __LINE__.
    return run_code_method(
        self, name, kPlatenRollSource, 25,
        [&](Handle h, Record err) {
            // Both lambdas capture by reference; run_code_method calls both before it returns,
            // while name and the values still exist.
            call_library("ztbidi_update_carriage_round_trip_misalignment_correction", h, err, rvs, fwd);
        },
        [&](int32_t code) {
            // message_of widens each int8_t before printing, so rvs -3 and fwd 5 give "rvs=-3
            // fwd=5 error=0" and not two characters.
            return message_of("update_carriage_roundtrip printer_name=", name, " rvs=", rvs, " fwd=", fwd,
                              " error=", code);
        });
}

// With no further values, call_library's empty pack makes the library call (handle, record).
ResultBuilder reset_carriage_roundtrip(const Instance &self, const std::string &name)
{
    return run_code_method(
        self, name, kPlatenRollSource, 39,
        [&](Handle h, Record err) { call_library("ztbidi_reset_carriage_round_trip_misalignment_correction", h, err); },
        [&](int32_t code) { return message_of("reset_carriage_roundtrip printer_name=", name, " error=", code); });
}

// The four values go to the library unchanged and in order, each converted to int8_t from the
// call's arguments two to five.
ResultBuilder update_belt_pitch_print_head_length(const Instance &self, const std::string &name, int8_t p1, int8_t p2,
                                                  int8_t p3, int8_t p4)
{
    return run_code_method(
        self, name, kPlatenRollSource, 62,
        [&](Handle h, Record err) {
            call_library("ztbidi_update_belt_pitch_print_head_length_correction", h, err, p1, p2, p3, p4);
        },
        [&](int32_t code) {
            return message_of("update_belt_pitch_print_head_length printer_name=", name, " param_1=", p1,
                              " param_2=", p2, " param_3=", p3, " param_4=", p4, " error=", code);
        });
}

// Nine host arguments in all; start_method's static_assert rejects the build if 1 + 8 exceeds the
// size of MethodCall::args.
ResultBuilder update_belt_pitch_print_head_length_ztq510(const Instance &self, const std::string &name, int8_t p1,
                                                         int8_t p2, int8_t p3, int8_t p4, int8_t p5, int8_t p6,
                                                         int8_t p7, int8_t p8)
{
    return run_code_method(
        self, name, kPlatenRollSource, 91,
        [&](Handle h, Record err) {
            call_library("ztbidi_update_belt_pitch_print_head_length_correction_ztq510", h, err, p1, p2, p3, p4, p5, p6,
                         p7, p8);
        },
        [&](int32_t code) {
            return message_of("update_belt_pitch_print_head_length_ztq510 printer_name=", name, " param_1=", p1,
                              " param_2=", p2, " param_3=", p3, " param_4=", p4, " param_5=", p5, " param_6=", p6,
                              " param_7=", p7, " param_8=", p8, " error=", code);
        });
}

// Takes only printerName and clears the ZTQ510 eight-value correction.
ResultBuilder reset_belt_pitch_print_head_length_ztq510(const Instance &self, const std::string &name)
{
    return run_code_method(
        self, name, kPlatenRollSource, 107,
        [&](Handle h, Record err) {
            call_library("ztbidi_reset_belt_pitch_print_head_length_correction_ztq510", h, err);
        },
        [&](int32_t code) {
            return message_of("reset_belt_pitch_print_head_length_ztq510 printer_name=", name, " error=", code);
        });
}

// method<> takes the class as a reference template argument, so each table entry binds to the
// object defined below this namespace.
constexpr const ClassDef &kClass = kPlatenRollClass;

// Each entry instantiates start_method for its body's parameter list, so the count and types of
// converted arguments follow from the body's signature.
const MethodDef kMethods[] = {
    {"resetBeltPitchPrintHeadLengthZtq510", method<reset_belt_pitch_print_head_length_ztq510, kClass>},
    {"resetCarriageRoundtrip", method<reset_carriage_roundtrip, kClass>},
    {"updateBeltPitchPrintHeadLength", method<update_belt_pitch_print_head_length, kClass>},
    {"updateBeltPitchPrintHeadLengthZtq510", method<update_belt_pitch_print_head_length_ztq510, kClass>},
    {"updateCarriageRoundtrip", method<update_carriage_roundtrip, kClass>},
};

} // namespace

// The count comes from the table's size, so adding an entry to kMethods needs no other change.
const ClassDef kPlatenRollClass = {"PlatenRoll",
                                   {0x5a74620b, 0x62696e64696e6773},
                                   kMethods,
                                   sizeof kMethods / sizeof kMethods[0],
                                   make_plain_instance};

} // namespace ztbidi_bindings
