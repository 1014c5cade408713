// The `CarriageSpeed` host class: the carriage speed adjustment.
#include "Maintenance.h"

namespace ztbidi_bindings {
namespace {

ResultBuilder execute_carriage_speed_adjustment(const Instance &self, const std::string &name, bool reset)
{
    return run_code_method(
        self, name, kCarriageSpeedSource, 25,
        [&](c_api::printer_tag *h, c_api::error_record *err) {
            call_library("ztbidi_execute_carriage_speed_adjustment", h, err, reset);
        },
        [&](int32_t code) {
            return message_of("execute_carriage_speed_adjustment printer_name=", name, " reset=", reset,
                              " error=", code);
        });
}

// This is the class's only host method. method<> binds it to kCarriageSpeedClass.
const MethodDef kMethods[] = {
    {"executeCarriageSpeedAdjustment", method<execute_carriage_speed_adjustment, kCarriageSpeedClass>},
};

} // namespace

// The method count is taken from the table's size, so a row added to kMethods is counted with no
// other change.
const ClassDef kCarriageSpeedClass = {"CarriageSpeed",
                                      {0x5a746202, 0x62696e64696e6773},
                                      kMethods,
                                      sizeof kMethods / sizeof kMethods[0],
                                      make_plain_instance};

} // namespace ztbidi_bindings
