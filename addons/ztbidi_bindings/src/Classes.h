// The addon's host classes: each is defined from a table (name, method
// table, instance type) and its instances are tagged with their class, so a
// method never takes another class's instance for its own.
#ifndef ZTBIDI_BINDINGS_CLASSES_H
#define ZTBIDI_BINDINGS_CLASSES_H

#include <cstddef>
#include <memory>
#include <node_api.h>
#include <string>

namespace ztbidi_bindings {

// What every printer class's instance holds. The host object holds it
// shared, and so does every call of its methods until the call's body has
// ended: a host environment that ends (a worker thread terminated) finalises
// its objects while their calls may still run.
struct Instance {
    bool debug_log = false;
    virtual ~Instance() = default;
};

struct MethodDef {
    const char *name;
    napi_callback callback;
};

struct ClassDef {
    const char *name;
    napi_type_tag tag;
    const MethodDef *methods;
    size_t method_count;
    // Makes the instance from the constructor's arguments after debugLog;
    // null with a pending exception when they do not convert.
    Instance *(*make)(napi_env env, bool debug_log, napi_value *rest, size_t rest_count);
};

// Every method with its arguments: `this`, and as many arguments as the
// method declares (missing ones read as undefined).
struct MethodCall {
    napi_env env;
    napi_value self;
    napi_value args[10];
};

// Reads `this` and the arguments and finds the instance of `cls`; throws the
// unwrap error and returns null when `this` carries none.
std::shared_ptr<Instance> unwrap_method_call(napi_env env, napi_callback_info info, const ClassDef &cls, size_t argc,
                                             MethodCall &call);

template <class T>
std::shared_ptr<T> unwrap(napi_env env, napi_callback_info info, const ClassDef &cls, size_t argc, MethodCall &call)
{
    return std::static_pointer_cast<T>(unwrap_method_call(env, info, cls, argc, call));
}

// Instances of a class with no further constructor arguments.
Instance *make_plain_instance(napi_env env, bool debug_log, napi_value *rest, size_t rest_count);

// Defines the class and sets it on the exports under its name.
bool export_class(napi_env env, napi_value exports, const ClassDef &cls);

// The file field of each class's log records.
constexpr const char *kAlignmentSource = "crates/ztbidi-bindings/src/alignment.rs";
constexpr const char *kCarriageSpeedSource = "crates/ztbidi-bindings/src/carriage_speed.rs";
constexpr const char *kCirculationScheduleSource = "crates/ztbidi-bindings/src/circulation_schedule.rs";
constexpr const char *kFiringAdjustmentSource = "crates/ztbidi-bindings/src/firing_adjustment.rs";
constexpr const char *kHumidifySource = "crates/ztbidi-bindings/src/humidify.rs";
constexpr const char *kPlatenRollSource = "crates/ztbidi-bindings/src/platen_roll.rs";
constexpr const char *kSerialNumberSource = "crates/ztbidi-bindings/src/serial_number.rs";
constexpr const char *kVRatingSource = "crates/ztbidi-bindings/src/v_rating.rs";
constexpr const char *kLiveStatusSource = "crates/ztbidi-bindings/src/live_status";
constexpr const char *kFirmwareVersionSource = "crates/ztbidi-bindings/src/firmware_version";
constexpr const char *kPrinterInformationSource = "crates/ztbidi-bindings/src/printer_information";
constexpr const char *kHostNameSource = "crates/ztbidi-bindings/src/host_name";
constexpr const char *kIpAddressSource = "crates/ztbidi-bindings/src/ip_address";
constexpr const char *kLocalTimeSource = "crates/ztbidi-bindings/src/local_time";

// The classes in the order they are registered.
extern const ClassDef kAlignmentClass, kCarriageSpeedClass, kCirculationScheduleClass, kFiringAdjustmentClass,
    kFirmwareVersionClass, kHostNameClass, kHumidifyClass, kIpAddressClass, kLiveStatusClass, kLocalTimeClass,
    kLogClass, kPlatenRollClass, kPrinterInformationClass, kSerialNumberClass, kVRatingClass;

} // namespace ztbidi_bindings

#endif
