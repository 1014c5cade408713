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

// The classes in the order they are registered.
extern const ClassDef kAlignmentClass, kCarriageSpeedClass, kCirculationScheduleClass, kFiringAdjustmentClass,
    kFirmwareVersionClass, kHostNameClass, kHumidifyClass, kIpAddressClass, kLiveStatusClass, kLocalTimeClass,
    kLogClass, kPlatenRollClass, kPrinterInformationClass, kSerialNumberClass, kVRatingClass;

} // namespace ztbidi_bindings

#endif
