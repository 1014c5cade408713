// The `SerialNumber` host class: the serial number of a head group, or of
// one head of a group, written into the printer.
#include <cstring>

#include "Maintenance.h"

namespace ztbidi_bindings {
namespace {

using Handle = c_api::printer_tag *;
using Record = c_api::error_record *;

// Type 1 is the white group; every other type the colour group.
int32_t head_group(uint8_t v_rating_type)
{
    return v_rating_type == 1 ? 1 : 0;
}

// The library needs the number as a C text; a NUL inside it would cut it.
const char *c_text(const std::string &number)
{
    if (std::memchr(number.data(), 0, number.size())) {
        throw body_failure("serial number contains a NUL character");
    }
    return number.c_str();
}

ResultBuilder update_serial_number(const Instance &self, const std::string &name, uint8_t v_rating_type,
                                   std::string number)
{
    return run_code_method(
        self, name, kSerialNumberSource, 47,
        [&](Handle h, Record err) {
            call_library("ztbidi_update_print_head_serial_number", h, err, head_group(v_rating_type), c_text(number));
        },
        [&](int32_t code) {
            return message_of("update_serial_number printer_name=", name, " v_rating_type=", v_rating_type,
                              " number=", number, " error=", code);
        });
}

ResultBuilder update_serial_number_with_index(const Instance &self, const std::string &name, uint8_t v_rating_type,
                                              int32_t index, std::string number)
{
    return run_code_method(
        self, name, kSerialNumberSource, 82,
        [&](Handle h, Record err) {
            call_library("ztbidi_update_print_head_serial_number_with_index", h, err, head_group(v_rating_type), index,
                         c_text(number));
        },
        [&](int32_t code) {
            return message_of("update_serial_number_with_index printer_name=", name, " v_rating_type=", v_rating_type,
                              " number=", number, " error=", code);
        });
}

constexpr const ClassDef &kClass = kSerialNumberClass;

const MethodDef kMethods[] = {
    {"updateSerialNumber", method<update_serial_number, kClass>},
    {"updateSerialNumberWithIndex", method<update_serial_number_with_index, kClass>},
};

} // namespace

const ClassDef kSerialNumberClass = {"SerialNumber",
                                     {0x5a74620d, 0x62696e64696e6773},
                                     kMethods,
                                     sizeof kMethods / sizeof kMethods[0],
                                     make_plain_instance};

} // namespace ztbidi_bindings
