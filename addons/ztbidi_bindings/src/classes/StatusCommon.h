// What the status classes (live status, firmware, identifiers, host name,
// IP settings, clock) share: the library functions they call, bound by name,
// and the host values of their results.
#ifndef ZTBIDI_BINDINGS_STATUS_COMMON_H
#define ZTBIDI_BINDINGS_STATUS_COMMON_H

#include <cstdint>
#include <initializer_list>
#include <node_api.h>
#include <string>
#include <vector>

#include "Library.h"
#include "ZtbidiApi.h"

namespace ztbidi_bindings {
namespace status_api {

using c_api::error_record;
using c_api::printer_tag;

// The block record the EEPROM load returns; only size and data are read.
struct eeprom_block_data {
    uint32_t header0;
    uint32_t header1;
    size_t size;
    uint8_t *data;
};

using text_fn = char *(*)(printer_tag *, error_record *);
using maintenance_mode_fn = bool (*)(printer_tag *, error_record *);
using update_firmware_fn = void (*)(printer_tag *, const ztbidi_firmware_tag *, size_t, error_record *);
using fetch_ip_configuration_fn = ztbidi_ip_address_configuration_t (*)(printer_tag *, error_record *);
using update_ip_configuration_fn = void (*)(printer_tag *, ztbidi_ip_address_configuration_t, error_record *);
using update_ipv4_fn = void (*)(printer_tag *, ztbidi_ipv4_address_set_tag, error_record *);
using load_eeprom_fn = eeprom_block_data *(*)(printer_tag *, unsigned, error_record *);
using free_eeprom_fn = void (*)(eeprom_block_data *);
using update_hostname_fn = void (*)(printer_tag *, const char *, error_record *);
using update_local_time_fn = void (*)(printer_tag *, time_t, error_record *);

} // namespace status_api

// The source files the debug records name.
constexpr const char *kLiveStatusSource = "crates/ztbidi-bindings/src/live_status";
constexpr const char *kFirmwareVersionSource = "crates/ztbidi-bindings/src/firmware_version";
constexpr const char *kPrinterInformationSource = "crates/ztbidi-bindings/src/printer_information";
constexpr const char *kHostNameSource = "crates/ztbidi-bindings/src/host_name";
constexpr const char *kIpAddressSource = "crates/ztbidi-bindings/src/ip_address";
constexpr const char *kLocalTimeSource = "crates/ztbidi-bindings/src/local_time";

// Host values; each null with a pending exception or failed status when it
// cannot be made.
napi_value int32_value(napi_env env, int32_t value);
napi_value string_value(napi_env env, const std::string &text);
napi_value string_array_value(napi_env env, const std::vector<std::string> &texts);
napi_value byte_array_value(napi_env env, const uint8_t *bytes, size_t count);
// An array of the given elements, in order.
napi_value array_value(napi_env env, std::initializer_list<napi_value> elements);

} // namespace ztbidi_bindings

#endif
