// The `CirculationSchedule` host class: the times of the printer's ink
// circulation, each a normal or a long one, as an object of "HH:MM" names
// with booleans (true for a long circulation).
#include "Maintenance.h"
#include "Schedules.h"

namespace ztbidi_bindings {

// The host's schedule object: every enumerable name, own and inherited,
// whose value is not undefined; each value must be a boolean.
struct CirculationArg {
    // Keyed by the host's time names exactly as given. Their form is checked later, by
    // build_circulation_schedule.
    CirculationMap map;
};

// Lists the object's property names, reads each name as a string and fetches its value, skipping
// values that are undefined. Any other value must read as a boolean. Every failure fills failure
// and returns false at once. The map is built locally and moved into out only at the end, so a
// failed read leaves out as it was. For example {"08:00": true, "20:00": undefined} yields one
// entry, 08:00 → true.
bool read_value(napi_env env, napi_value value, CirculationArg &out, ConvertFailure &failure)
{
    napi_value names;
    uint32_t count = 0;
    napi_status status = napi_get_property_names(env, value, &names);
    if (status == napi_ok) {
        status = napi_get_array_length(env, names, &count);
    }
    // A failure of either the name listing or its length lands here, with one message for both.
    if (status != napi_ok) {
        drop_host_error(env, status);
        failure = {status, "Failed to get property names of given object"};
        return false;
    }
    CirculationMap map;
    for (uint32_t i = 0; i < count; ++i) {
        napi_value key, item;
        std::string name;
        napi_valuetype type = napi_undefined;
        if (!read_array_element(env, names, i, key, failure) || !read_value(env, key, name, failure)) {
            return false;
        }
        status = napi_get_property(env, value, key, &item);
        if (status == napi_ok) {
            status = napi_typeof(env, item, &type);
        }
        if (status != napi_ok) {
            failure = {status, "Failed to get property `" + name + "`"};
            return false;
        }
        if (type == napi_undefined) {
            continue;
        }
        bool long_circulation = false;
        if (!read_value(env, item, long_circulation, failure)) {
            return false;
        }
        map[name] = long_circulation;
    }
    out.map = std::move(map);
    return true;
}

namespace {

using Handle = c_api::printer_tag *;
using Record = c_api::error_record *;

// Gives the text thrown for a build fault. None gives an empty string, and the caller throws only
// for the other faults.
const char *fault_text(CirculationFault fault)
{
    switch (fault) {
    case CirculationFault::TooManyEntries:
        return "a circulation schedule holds at most eight times";
    case CirculationFault::ShortName:
        return "a circulation time name is shorter than five bytes";
    case CirculationFault::NotANumber:
        return "a circulation time's hours or minutes are not a number";
    case CirculationFault::None:
        break;
    }
    return "";
}

// The record is built inside the body, so a fault in the host's map fails the call through
// body_failure before the library is reached. With no fault, the built record goes to the library.
// The message shows the host's map through circulation_debug_form, not the built record.
ResultBuilder update_circulation_schedule(const Instance &self, const std::string &name, CirculationArg schedule)
{
    return run_code_method(
        self, name, kCirculationScheduleSource, 90,
        [&](Handle h, Record err) {
            ztbidi_circulation_schedule_tag record;
            CirculationFault fault = build_circulation_schedule(schedule.map, record);
            if (fault != CirculationFault::None) {
                throw body_failure(fault_text(fault));
            }
            call_library("ztbidi_update_circulation_schedule", h, err, record);
        },
        [&](int32_t code) {
            return message_of("update_circulation_schedule printer_name=", name,
                              " schedule_map=", circulation_debug_form(schedule.map), " error=", code);
        });
}

// Reads the schedule text from the library, parses it with read_schedule_text and maps each member
// to a boolean. Only the exact value "long" gives true, so {"08:00":"long","20:00":"normal"}
// becomes 08:00 → true, 20:00 → false. Text that does not parse leaves the map empty. Parsed text
// that is not an object of strings throws.
ResultBuilder fetch_circulation_schedule(const Instance &self, const std::string &name)
{
    CirculationMap schedule;
    int32_t code = with_printer(name, [&](Handle h, Record err) {
        using Fetch = const char *(*)(Handle, Record);
        const char *text = bound<Fetch>("ztbidi_fetch_circulation_schedule")(h, err);
        if (err->code != 0) {
            // The reply still goes through take_library_string on failure, just as on success.
            take_library_string(text, *err);
            return;
        }
        ScheduleText read = read_schedule_text(take_library_string(text, *err));
        if (!read.parsed) {
            return;
        }
        zt_addon::log_debug(self.debug_log, kCirculationScheduleSource, 38,
                            [&] { return "fetch_circulation_schedule json=" + read.compact; });
        if (!read.is_object || !read.all_strings) {
            throw BodyFailure{"Missing an expected value in the circulation schedule",
                              "circulation schedule is not an object of strings"};
        }
        for (const auto &[time, kind] : read.members) {
            schedule[time] = kind == "long";
        }
    });
    // On any nonzero code the host receives an empty object, never a partial one.
    if (code != 0) {
        schedule.clear();
    }
    zt_addon::log_debug(self.debug_log, kCirculationScheduleSource, 46, [&] {
        return message_of("fetch_circulation_schedule printer_name=", name, " error=", code,
                          " schedule_map=", circulation_debug_form(schedule));
    });
    // Builds the host's [code, object] pair. A failed object creation, key or boolean yields
    // nullptr instead of a partly filled result.
    return [code, schedule = std::move(schedule)](napi_env env) -> napi_value {
        napi_value object;
        if (napi_create_object(env, &object) != napi_ok) {
            return nullptr;
        }
        for (const auto &[time, long_circulation] : schedule) {
            napi_value key = string_result(env, time), v = nullptr;
            if (!key || napi_get_boolean(env, long_circulation, &v) != napi_ok ||
                napi_set_property(env, object, key, v) != napi_ok) {
                return nullptr;
            }
        }
        return array_result(env, {int32_result(env, code), object});
    };
}

// Lets the method table below name the class briefly. The class object itself is defined at the
// end of the file.
constexpr const ClassDef &kClass = kCirculationScheduleClass;

const MethodDef kMethods[] = {
    {"fetchCirculationSchedule", method<fetch_circulation_schedule, kClass>},
    {"updateCirculationSchedule", method<update_circulation_schedule, kClass>},
};

} // namespace

const ClassDef kCirculationScheduleClass = {"CirculationSchedule",
                                            {0x5a746203, 0x62696e64696e6773},
                                            kMethods,
                                            sizeof kMethods / sizeof kMethods[0],
                                            make_plain_instance};

} // namespace ztbidi_bindings
