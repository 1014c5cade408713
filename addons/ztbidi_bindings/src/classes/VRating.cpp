// The `VRating` host class: V-rating values of the heads, the V-rating
// adjustment pair, and V-rating bytes read back from their EEPROM block.
#include "EepromValues.h"
#include "Maintenance.h"

namespace ztbidi_bindings {
namespace {

using Handle = c_api::printer_tag *;
using Record = c_api::error_record *;

// Values go to the library unchanged; it refuses what it does not accept.
ResultBuilder update_v_rating(const Instance &self, const std::string &name, int32_t v_rating_type, uint32_t v_rate)
{
    // The first lambda makes the library call with the handle and error record. The second builds
    // the debug message from the error code it is handed, so the text is formed only when that
    // lambda is called.
    return run_code_method(
        self, name, kVRatingSource, __LINE__,
        [&](Handle h, Record err) { call_library("ztbidi_update_v_rating", h, err, v_rating_type, v_rate); },
        [&](int32_t code) {
            return message_of("update_v_rating printer_name=", name, " v_rating_type=", v_rating_type,
                              " v_rate=", v_rate, " error=", code);
        });
}

// Pairs a library function name with its message prefix, so one template body serves both indexed
// updates.
struct IndexedRow {
    const char *function;
    const char *message;
};

constexpr IndexedRow kWithIndex = {"ztbidi_update_v_rating_with_index", "update_v_rating_with_index"};
constexpr IndexedRow kWithIndexZtq510 = {"ztbidi_update_v_rating_with_index_ztq510",
                                         "update_v_rating_with_index_ztq510"};

// The row is taken by reference as a template argument, so each instantiation in kMethods fixes
// its function and prefix at compile time. The message adds the space before printer_name itself,
// unlike the literal in update_v_rating.
template <const IndexedRow &R>
ResultBuilder update_with_index(const Instance &self, const std::string &name, int32_t v_rating_type, int32_t index,
                                uint32_t v_rate)
{
    return run_code_method(
        self, name, kVRatingSource, __LINE__,
        [&](Handle h, Record err) { call_library(R.function, h, err, v_rating_type, index, v_rate); },
        [&](int32_t code) {
            return message_of(R.message, " printer_name=", name, " v_rating_type=", v_rating_type,
                              " print_head_index=", index, " v_rate=", v_rate, " error=", code);
        });
}

ResultBuilder update_v_rating_adjustment(const Instance &self, const std::string &name, int32_t print_head,
                                         int8_t value, int8_t reversal_value)
{
    return run_code_method(
        self, name, kVRatingSource, __LINE__,
        [&](Handle h, Record err) {
            call_library("ztbidi_update_v_rating_adjustment", h, err, print_head, value, reversal_value);
        },
        [&](int32_t code) {
            return message_of("update_v_rating_adjustment printer_name=", name, " print_head=", print_head,
                              " value=", value, " reversal_value=", reversal_value, " error=", code);
        });
}

ResultBuilder reset_v_rating_adjustment(const Instance &self, const std::string &name, int32_t print_head_type)
{
    return run_code_method(
        self, name, kVRatingSource, __LINE__,
        [&](Handle h, Record err) { call_library("ztbidi_reset_v_rating_adjustment", h, err, print_head_type); },
        [&](int32_t code) {
            return message_of("reset_v_rating_adjustment printer_name=", name, " print_head_type=", print_head_type,
                              " error=$", code);
        });
}

// Writes the values as a bracketed list for the debug log. The separator goes before every element
// except the first, so an empty vector gives "[]".
std::string list_debug_form(const std::vector<int8_t> &values)
{
    std::string out = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        out += message_of(i ? ", " : "", values[i]);
    }
    return out + "]";
}

// Loads the V-rating EEPROM block once and picks bytes at the given offsets. read_v_rates runs
// only when loading the block left the error code at 0, and the code it returns becomes the call's
// result.
ResultBuilder fetch_v_rating(const Instance &self, const std::string &name, std::vector<uint16_t> offsets)
{
    std::vector<int8_t> v_rates;
    int32_t code = with_printer(name, [&](Handle h, Record err) {
        LoadedBlock block(h, kVRatingBlock, err);
        if (err->code == 0) {
            err->code = read_v_rates(block.data(), block.size(), offsets, v_rates);
        }
    });
    // Any nonzero code empties the list, so a partial read never reaches the host next to an
    // error.
    if (code != 0) {
        v_rates.clear();
    }
    zt_addon::log_debug(self.debug_log, kVRatingSource, __LINE__, [&] {
        return message_of("fetch_v_rating printer_name=", name, " error=", code, " v_rates=$",
                          list_debug_form(v_rates));
    });
    // The values are moved into the builder, which later runs with an env and returns [code, [v,
    // ...]], or null if the inner array cannot be made.
    return [code, v_rates = std::move(v_rates)](napi_env env) {
        std::vector<napi_value> values;
        for (int8_t v : v_rates) {
            values.push_back(int32_result(env, v));
        }
        napi_value list = array_result(env, values);
        return list ? array_result(env, {int32_result(env, code), list}) : nullptr;
    };
}

// Refers to the class record defined below; it is the template argument that ties each method to
// this class.
constexpr const ClassDef &kClass = kVRatingClass;

const MethodDef kMethods[] = {
    {"fetchVRating", method<fetch_v_rating, kClass>},
    {"resetVRatingAdjustment", method<reset_v_rating_adjustment, kClass>},
    {"updateVRating", method<update_v_rating, kClass>},
    {"updateVRatingAdjustment", method<update_v_rating_adjustment, kClass>},
    {"updateVRatingWithIndex", method<update_with_index<kWithIndex>, kClass>},
    {"updateVRatingWithIndexZtq510", method<update_with_index<kWithIndexZtq510>, kClass>},
};

} // namespace

// Host class record: the name, a two-word tag, the method table with its count, and the plain
// instance factory.
const ClassDef kVRatingClass = {
    "VRating", {0x5a74620e, 0x62696e64696e6773}, kMethods, sizeof kMethods / sizeof kMethods[0], make_plain_instance};

} // namespace ztbidi_bindings
