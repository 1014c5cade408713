// The `FiringAdjustment` host class: the firing adjustment of the colour,
// white and special head groups, as a whole or one head by its index.
#include "Maintenance.h"

namespace ztbidi_bindings {
namespace {

// Every call names resolution 1.
constexpr int32_t kResolution = 1;

using Handle = c_api::printer_tag *;
using Record = c_api::error_record *;

// One method's library function, log line and message name. The colour
// functions send their fourth value first, the white and special ones their
// first, so `value` goes where it becomes the request's first adjustment byte.
struct Row {
    // Looked up by name through call_library. The row passed as template argument fixes which
    // function each method reaches.
    const char *function;
    // The log line handed to run_code_method for this method.
    uint32_t line;
    // Starts the debug message, ahead of printer_name.
    const char *message;
    bool value_last;   // colour: value in the fourth position
    const char *error; // " error=" or, for the white and special resets, " error=$"
};

// Only the two colour update rows set value_last. The reset rows leave it false, and reset never
// reads it.
constexpr Row kUpdateColor = {"ztbidi_update_color_firing_adjustment", 37, "update_color_firing_adjustment", true,
                              " error="};
constexpr Row kUpdateColorWithIndex = {"ztbidi_update_color_firing_adjustment_with_index", 67,
                                       "update_color_firing_adjustment_with_index", true, " error="};
constexpr Row kUpdateWhite = {"ztbidi_update_white_firing_adjustment", 89, "update_white_firing_adjustment", false,
                              " error="};
constexpr Row kUpdateWhiteWithIndex = {"ztbidi_update_white_firing_adjustment_with_index", 119,
                                       "update_white_firing_adjustment_with_index", false, " error="};
constexpr Row kUpdateSpecialWithIndex = {"ztbidi_update_special_firing_adjustment_with_index", 149,
                                         "update_special_firing_adjustment_with_index", false, " error="};
constexpr Row kResetColor = {"ztbidi_reset_color_firing_adjustment", 163, "reset_color_firing_adjustment", false,
                             " error="};
constexpr Row kResetColorWithIndex = {"ztbidi_reset_color_firing_adjustment_with_index", 184,
                                      "reset_color_firing_adjustment_with_index", false, " error="};
constexpr Row kResetWhite = {"ztbidi_reset_white_firing_adjustment", 198, "reset_white_firing_adjustment", false,
                             " error=$"};
constexpr Row kResetWhiteWithIndex = {"ztbidi_reset_white_firing_adjustment_with_index", 219,
                                      "reset_white_firing_adjustment_with_index", false, " error=$"};
constexpr Row kResetSpecialWithIndex = {"ztbidi_reset_special_firing_adjustment_with_index", 240,
                                        "reset_special_firing_adjustment_with_index", false, " error=$"};

// Sends resolution 1 and four int8_t values, with value in the fourth slot for colour rows and the
// first slot otherwise. For example, value -3 gives (1, 0, 0, 0, -3) for colour and (1, -3, 0, 0,
// 0) for white. The explicit template arguments fix each literal zero's type as int8_t rather than
// int.
template <const Row &R> ResultBuilder update(const Instance &self, const std::string &name, int8_t value)
{
    return run_code_method(
        self, name, kFiringAdjustmentSource, R.line,
        [&](Handle h, Record err) {
            if (R.value_last) {
                call_library<int32_t, int8_t, int8_t, int8_t, int8_t>(R.function, h, err, kResolution, 0, 0, 0, value);
            } else {
                call_library<int32_t, int8_t, int8_t, int8_t, int8_t>(R.function, h, err, kResolution, value, 0, 0, 0);
            }
        },
        [&](int32_t code) { return message_of(R.message, " printer_name=", name, " value=", value, R.error, code); });
}

// The library takes the resolution before the head index; the index goes on
// as the request's index byte.
template <const Row &R>
ResultBuilder update_with_index(const Instance &self, const std::string &name, int32_t index, int8_t value)
{
    // Uses the same placement as update, with the int32_t head index between the resolution and
    // the adjustment bytes. For example, colour with index 2 and value 5 sends (1, 2, 0, 0, 0, 5).
    // The index is passed as given, with no range check here.
    return run_code_method(
        self, name, kFiringAdjustmentSource, R.line,
        [&](Handle h, Record err) {
            using V = int8_t;
            if (R.value_last) {
                call_library<int32_t, int32_t, V, V, V, V>(R.function, h, err, kResolution, index, 0, 0, 0, value);
            } else {
                call_library<int32_t, int32_t, V, V, V, V>(R.function, h, err, kResolution, index, value, 0, 0, 0);
            }
        },
        [&](int32_t code) {
            return message_of(R.message, " printer_name=", name, " print_head_index=", index, " value=", value, R.error,
                              code);
        });
}

// Sends only the resolution. The row's value_last plays no part.
template <const Row &R> ResultBuilder reset(const Instance &self, const std::string &name)
{
    return run_code_method(
        self, name, kFiringAdjustmentSource, R.line,
        [&](Handle h, Record err) { call_library(R.function, h, err, kResolution); },
        [&](int32_t code) { return message_of(R.message, " printer_name=", name, R.error, code); });
}

// Sends the resolution, then the head index as given.
template <const Row &R> ResultBuilder reset_with_index(const Instance &self, const std::string &name, int32_t index)
{
    return run_code_method(
        self, name, kFiringAdjustmentSource, R.line,
        [&](Handle h, Record err) { call_library(R.function, h, err, kResolution, index); },
        [&](int32_t code) {
            return message_of(R.message, " printer_name=", name, " print_head_index=", index, R.error, code);
        });
}

constexpr const ClassDef &kClass = kFiringAdjustmentClass;

// Each row is a namespace-scope constant because it is bound as a reference template argument. The
// special head group has only the with-index update and reset.
const MethodDef kMethods[] = {
    {"resetColorFiringAdjustment", method<reset<kResetColor>, kClass>},
    {"resetColorFiringAdjustmentWithIndex", method<reset_with_index<kResetColorWithIndex>, kClass>},
    {"resetSpecialFiringAdjustmentWithIndex", method<reset_with_index<kResetSpecialWithIndex>, kClass>},
    {"resetWhiteFiringAdjustment", method<reset<kResetWhite>, kClass>},
    {"resetWhiteFiringAdjustmentWithIndex", method<reset_with_index<kResetWhiteWithIndex>, kClass>},
    {"updateColorFiringAdjustment", method<update<kUpdateColor>, kClass>},
    {"updateColorFiringAdjustmentWithIndex", method<update_with_index<kUpdateColorWithIndex>, kClass>},
    {"updateSpecialFiringAdjustmentWithIndex", method<update_with_index<kUpdateSpecialWithIndex>, kClass>},
    {"updateWhiteFiringAdjustment", method<update<kUpdateWhite>, kClass>},
    {"updateWhiteFiringAdjustmentWithIndex", method<update_with_index<kUpdateWhiteWithIndex>, kClass>},
};

} // namespace

// Like the other host classes here, instances come from make_plain_instance. The method count
// follows the table's size.
const ClassDef kFiringAdjustmentClass = {"FiringAdjustment",
                                         {0x5a746204, 0x62696e64696e6773},
                                         kMethods,
                                         sizeof kMethods / sizeof kMethods[0],
                                         make_plain_instance};

} // namespace ztbidi_bindings
