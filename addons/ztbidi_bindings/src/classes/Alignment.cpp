// The `Alignment` host class: white-to-colour and white-to-special
// alignments, the alignment within each head group, and the white-to-colour
// pair read back from its EEPROM block.
#include "EepromValues.h"
#include "Maintenance.h"

namespace ztbidi_bindings {
namespace {

// The heads methods always name resolution 1.
constexpr int32_t kHeadsResolution = 1;

using Handle = c_api::printer_tag *;
using Record = c_api::error_record *;

// The white alignments take yoko before tate: the library writes its first
// value into byte 2 of the request, where the printer reads yoko.
ResultBuilder update_white_color_alignment(const Instance &self, const std::string &name, int32_t resolution,
                                           int8_t tate, int8_t yoko)
{
    return run_code_method(
        self, name, kAlignmentSource, __LINE__,
        [&](Handle h, Record err) {
            // updateWhiteColorAlignment with tate 3 and yoko -2 passes -2 then 3, while the
            // message still lists tate first.
            call_library("ztbidi_update_white_color_alignment", h, err, resolution, yoko, tate);
        },
        [&](int32_t code) {
            return message_of("update_white_color_alignment printer_name=", name, " resolution=", resolution,
                              " tate=", tate, " yoko=", yoko, " error=", code);
        });
}

ResultBuilder update_white_special_alignment(const Instance &self, const std::string &name, int32_t resolution,
                                             int8_t tate, int8_t yoko)
{
    return run_code_method(
        self, name, kAlignmentSource, __LINE__,
        [&](Handle h, Record err) {
            call_library("ztbidi_update_white_special_alignment", h, err, resolution, yoko, tate);
        },
        [&](int32_t code) {
            // Unlike the colour variant, this text leaves out the resolution, although the
            // resolution is still passed to the library.
            return message_of("update_white_special_alignment printer_name=", name, " tate=", tate, " yoko=", yoko,
                              " error=", code);
        });
}

ResultBuilder reset_white_color_alignment(const Instance &self, const std::string &name, int32_t resolution)
{
    // Resets take only the resolution after the handle and error record.
    return run_code_method(
        self, name, kAlignmentSource, __LINE__,
        [&](Handle h, Record err) { call_library("ztbidi_reset_white_color_alignment", h, err, resolution); },
        [&](int32_t code) {
            return message_of("reset_white_color_alignment printer_name=", name, " resolution=", resolution,
                              " error=", code);
        });
}

ResultBuilder reset_white_special_alignment(const Instance &self, const std::string &name, int32_t resolution)
{
    return run_code_method(
        self, name, kAlignmentSource, __LINE__,
        [&](Handle h, Record err) { call_library("ztbidi_reset_white_special_alignment", h, err, resolution); },
        [&](int32_t code) {
            return message_of("reset_white_special_alignment printer_name=", name, " resolution=", resolution,
                              " error=", code);
        });
}

// One head group's update or reset: the function and its message name the group.
struct HeadsOperation {
    // The library entry's name, bound by call_library.
    const char *function;
    // The head of the message text, followed by the printer name and code.
    const char *message;
};

constexpr HeadsOperation kUpdateColorHeads = {"ztbidi_update_color_heads_alignment", "update_color_heads_alignment"};
constexpr HeadsOperation kUpdateWhiteHeads = {"ztbidi_update_white_heads_alignment", "update_white_heads_alignment"};
constexpr HeadsOperation kUpdateSpecialHeads = {"ztbidi_update_special_heads_alignment",
                                                "update_special_heads_alignment"};
constexpr HeadsOperation kResetColorHeads = {"ztbidi_reset_color_heads_alignment", "reset_color_heads_alignment"};
constexpr HeadsOperation kResetWhiteHeads = {"ztbidi_reset_white_heads_alignment", "reset_white_heads_alignment"};
constexpr HeadsOperation kResetSpecialHeads = {"ztbidi_reset_special_heads_alignment", "reset_special_heads_alignment"};

// Op is a reference to one of the constexpr records above, so each record gets its own function.
// The resolution is always kHeadsResolution.
template <const HeadsOperation &Op>
ResultBuilder update_heads_alignment(const Instance &self, const std::string &name, int8_t value)
{
    return run_code_method(
        self, name, kAlignmentSource, __LINE__,
        [&](Handle h, Record err) { call_library(Op.function, h, err, kHeadsResolution, value); },
        [&](int32_t code) {
            return message_of(Op.message, " printer_name=", name, " value=", value, " error=", code);
        });
}

// The reset messages end in " error=$" before the code.
template <const HeadsOperation &Op> ResultBuilder reset_heads_alignment(const Instance &self, const std::string &name)
{
    // Unlike the update, the reset passes no value, only the fixed resolution.
    return run_code_method(
        self, name, kAlignmentSource, __LINE__,
        [&](Handle h, Record err) { call_library(Op.function, h, err, kHeadsResolution); },
        [&](int32_t code) { return message_of(Op.message, " printer_name=", name, " error=$", code); });
}

// Reads the white-to-colour pair from its EEPROM block. tate_offset and yoko_offset tell
// read_alignment_words where the two words sit in the block's bytes.
ResultBuilder fetch_white_color_alignment(const Instance &self, const std::string &name, uint16_t tate_offset,
                                          uint16_t yoko_offset)
{
    // Zero is the reported value for any failure; the values are reset again below in case a
    // partial read changed them.
    int16_t tate = 0, yoko = 0;
    int32_t code = with_printer(name, [&](Handle h, Record err) {
        // The block lives inside the lambda, so it is handed back to the library before
        // with_printer closes the printer.
        LoadedBlock block(h, kWhiteColorAlignmentBlock, err);
        // A failed load keeps the library's code, and no words are read.
        if (err->code == 0) {
            // The parser's code replaces err->code, so a parse failure is the code with_printer
            // returns.
            err->code = read_alignment_words(block.data(), block.size(), tate_offset, yoko_offset, tate, yoko);
        }
    });
    // A failure in the open, the load or the parse reports both values as 0. Code 3 gives [3, 0,
    // 0].
    if (code != 0) {
        tate = yoko = 0;
    }
    // Runs after the reset, so the logged values match the returned ones.
    zt_addon::log_debug(self.debug_log, kAlignmentSource, __LINE__, [&] {
        return message_of("fetch_white_color_alignment printer_name=", name, " error=", code, " tate=", tate,
                          " yoko=", yoko);
    });
    // Captures copies because the locals end with this function. The int16 words are widened into
    // the array [code, tate, yoko].
    return [code, tate, yoko](napi_env env) {
        return array_result(env, {int32_result(env, code), int32_result(env, tate), int32_result(env, yoko)});
    };
}

// Eleven entries in alphabetical order of host name; method<fn, kAlignmentClass> adapts each
// function to the host.
const MethodDef kMethods[] = {
    {"fetchWhiteColorAlignment", method<fetch_white_color_alignment, kAlignmentClass>},
    {"resetColorHeadsAlignment", method<reset_heads_alignment<kResetColorHeads>, kAlignmentClass>},
    {"resetSpecialHeadsAlignment", method<reset_heads_alignment<kResetSpecialHeads>, kAlignmentClass>},
    {"resetWhiteColorAlignment", method<reset_white_color_alignment, kAlignmentClass>},
    {"resetWhiteHeadsAlignment", method<reset_heads_alignment<kResetWhiteHeads>, kAlignmentClass>},
    {"resetWhiteSpecialAlignment", method<reset_white_special_alignment, kAlignmentClass>},
    {"updateColorHeadsAlignment", method<update_heads_alignment<kUpdateColorHeads>, kAlignmentClass>},
    {"updateSpecialHeadsAlignment", method<update_heads_alignment<kUpdateSpecialHeads>, kAlignmentClass>},
    {"updateWhiteColorAlignment", method<update_white_color_alignment, kAlignmentClass>},
    {"updateWhiteHeadsAlignment", method<update_heads_alignment<kUpdateWhiteHeads>, kAlignmentClass>},
    {"updateWhiteSpecialAlignment", method<update_white_special_alignment, kAlignmentClass>},
};

} // namespace

// The method count comes from sizeof, so adding a row to kMethods updates it without further
// edits.
const ClassDef kAlignmentClass = {
    "Alignment", {0x5a746201, 0x62696e64696e6773}, kMethods, sizeof kMethods / sizeof kMethods[0], make_plain_instance};

} // namespace ztbidi_bindings
