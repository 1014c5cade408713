// The `Humidify` host class: the humidifier's weekly schedule and its
// extension setting, read and written.
#include "Maintenance.h"
#include "Schedules.h"

namespace ztbidi_bindings {

// A HumidifySchedule record: its five properties, in this order.
bool read_value(napi_env env, napi_value value, HumidifyEntry &out, ConvertFailure &failure)
{
    // Reads the five fields in order and stops at the first one that fails, so failure describes
    // that field only.
    constexpr const char *kRecord = "HumidifySchedule";
    return read_field(env, value, kRecord, "weekday", out.weekday, failure) &&
           read_field(env, value, kRecord, "startHours", out.start_hours, failure) &&
           read_field(env, value, kRecord, "startMinutes", out.start_minutes, failure) &&
           read_field(env, value, kRecord, "stopHours", out.stop_hours, failure) &&
           read_field(env, value, kRecord, "stopMinutes", out.stop_minutes, failure);
}

// A HumidifySchedules record: count, then the entries of any length.
bool read_value(napi_env env, napi_value value, HumidifySchedules &out, ConvertFailure &failure)
{
    // count and schedules are read independently here. How count relates to the list's length is
    // settled later, by build_humidify_schedule.
    constexpr const char *kRecord = "HumidifySchedules";
    return read_field(env, value, kRecord, "count", out.count, failure) &&
           read_field(env, value, kRecord, "schedules", out.schedules, failure);
}

namespace {

using Handle = c_api::printer_tag *;
using Record = c_api::error_record *;

// The code of a count that names slots the host did not fill, as the
// library's own refusal of a count it cannot take.
constexpr int32_t kInvalidArgument = 1000;

// The record is built inside the body. A list of other than seven entries rejects the call, with
// the entry count in the message. A count past the entries sets code 1000 and returns without
// calling the library, so the host gets that code in the result rather than a rejection. Only a
// fault-free build reaches the library.
ResultBuilder update_humidify_schedule(const Instance &self, const std::string &name, HumidifySchedules schedules)
{
    return run_code_method(
        self, name, kHumidifySource, 117,
        [&](Handle h, Record err) {
            ztbidi_humidify_schedule_tag record;
            switch (build_humidify_schedule(schedules, record)) {
            case HumidifyFault::NotSevenEntries:
                throw body_failure("a humidify schedule needs exactly seven entries, got " +
                                   std::to_string(schedules.schedules.size()));
            case HumidifyFault::CountPastEntries:
                err->code = kInvalidArgument;
                return;
            case HumidifyFault::None:
                call_library("ztbidi_update_humidify_schedule", h, err, record);
            }
        },
        [&](int32_t code) {
            return message_of("update_humidify_schedule printer_name=", name,
                              " schedule_map=", humidify_debug_form(schedules), " error=", code);
        });
}

// Sends param unchanged and resolves with the code alone.
ResultBuilder update_humidify_extension(const Instance &self, const std::string &name, int32_t param)
{
    return run_code_method(
        self, name, kHumidifySource, 155,
        [&](Handle h, Record err) { call_library("ztbidi_update_humidify_extension", h, err, param); },
        [&](int32_t code) {
            return message_of("update_humidify_extension printer_name=", name, " param=", param, " error=", code);
        });
}

ResultBuilder fetch_humidify_extension(const Instance &self, const std::string &name)
{
    // config stays 0 unless the library reports code 0, so a failed fetch resolves with [code, 0].
    int32_t config = 0;
    int32_t code = with_printer(name, [&](Handle h, Record err) {
        using Fetch = int32_t (*)(Handle, Record);
        int32_t value = bound<Fetch>("ztbidi_fetch_humidify_extension")(h, err);
        config = err->code == 0 ? value : 0;
    });
    zt_addon::log_debug(self.debug_log, kHumidifySource, 139, [&] {
        return message_of("fetch_humidify_extension printer_name=", name, " error=", code, " config=", config);
    });
    return [code, config](napi_env env) {
        return array_result(env, {int32_result(env, code), int32_result(env, config)});
    };
}

// Unlike the circulation fetch, this keeps the members as strings and rejects only an object with
// a non-string member. Parsed text that is not an object passes the check, and its members are
// taken as read_schedule_text gives them. Unparsable text leaves the map empty, and any nonzero
// code clears it.
ResultBuilder fetch_humidify_schedule(const Instance &self, const std::string &name)
{
    std::map<std::string, std::string> schedule;
    int32_t code = with_printer(name, [&](Handle h, Record err) {
        using Fetch = const char *(*)(Handle, Record);
        const char *text = bound<Fetch>("ztbidi_fetch_humidify_schedule")(h, err);
        if (err->code != 0) {
            take_library_string(text, *err);
            return;
        }
        ScheduleText read = read_schedule_text(take_library_string(text, *err));
        if (!read.parsed) {
            return;
        }
        zt_addon::log_debug(self.debug_log, kHumidifySource, 66,
                            [&] { return "fetch_humidify_schedule json=" + read.compact; });
        if (read.is_object && !read.all_strings) {
            throw BodyFailure{"Expected a string value in the humidify schedule",
                              "humidify schedule member is not a string"};
        }
        schedule = std::move(read.members);
    });
    if (code != 0) {
        schedule.clear();
    }
    zt_addon::log_debug(self.debug_log, kHumidifySource, 77, [&] {
        return message_of("fetch_humidify_schedule printer_name=", name, " error=", code,
                          " humidify_schedules=", text_map_debug_form(schedule));
    });
    // Builds an object mapping each day name to its time text and resolves with [code, object].
    // Any failed string or property set yields nullptr.
    return [code, schedule = std::move(schedule)](napi_env env) -> napi_value {
        napi_value object;
        if (napi_create_object(env, &object) != napi_ok) {
            return nullptr;
        }
        for (const auto &[day, times] : schedule) {
            napi_value key = string_result(env, day), v = string_result(env, times);
            if (!key || !v || napi_set_property(env, object, key, v) != napi_ok) {
                return nullptr;
            }
        }
        return array_result(env, {int32_result(env, code), object});
    };
}

constexpr const ClassDef &kClass = kHumidifyClass;

const MethodDef kMethods[] = {
    {"fetchHumidifyExtension", method<fetch_humidify_extension, kClass>},
    {"fetchHumidifySchedule", method<fetch_humidify_schedule, kClass>},
    {"updateHumidifyExtension", method<update_humidify_extension, kClass>},
    {"updateHumidifySchedule", method<update_humidify_schedule, kClass>},
};

} // namespace

const ClassDef kHumidifyClass = {
    "Humidify", {0x5a746207, 0x62696e64696e6773}, kMethods, sizeof kMethods / sizeof kMethods[0], make_plain_instance};

} // namespace ztbidi_bindings
