// The module's registration: the fifteen classes, the library settings, the
// logger. Nothing is written and no library is opened here.
#include "Classes.h"
#include "Library.h"
#include "Logger.h"

namespace ztbidi_bindings {
namespace {

const ClassDef *const kClasses[] = {
    &kAlignmentClass, &kCarriageSpeedClass, &kCirculationScheduleClass, &kFiringAdjustmentClass, &kFirmwareVersionClass,
    &kHostNameClass,  &kHumidifyClass,      &kIpAddressClass,           &kLiveStatusClass,       &kLocalTimeClass,
    &kLogClass,       &kPlatenRollClass,    &kPrinterInformationClass,  &kSerialNumberClass,     &kVRatingClass,
};

napi_value register_module(napi_env env, napi_value exports)
{
    for (const ClassDef *cls : kClasses) {
        if (!export_class(env, exports, *cls)) {
            return nullptr;
        }
    }
    if (!register_library_settings(env, exports) || !zt_addon::register_logger(env, exports)) {
        return nullptr;
    }
    return exports;
}

} // namespace
} // namespace ztbidi_bindings

extern "C" __attribute__((visibility("default"))) napi_value napi_register_module_v1(napi_env env, napi_value exports)
{
    return ztbidi_bindings::register_module(env, exports);
}
