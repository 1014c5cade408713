// What the status classes (live status, firmware, identifiers, host name,
// IP settings, clock) share: the types of the library functions they bind.
#ifndef ZTBIDI_BINDINGS_STATUS_COMMON_H
#define ZTBIDI_BINDINGS_STATUS_COMMON_H

#include <cstdint>
#include <string>

#include "Library.h"
#include "ZtbidiApi.h"

namespace ztbidi_bindings {
namespace status_api {

using c_api::error_record;
using c_api::printer_tag;

using text_fn = char *(*)(printer_tag *, error_record *);
using maintenance_mode_fn = bool (*)(printer_tag *, error_record *);
using update_firmware_fn = void (*)(printer_tag *, const ztbidi_firmware_tag *, size_t, error_record *);
using fetch_ip_configuration_fn = ztbidi_ip_address_configuration_t (*)(printer_tag *, error_record *);
using update_ip_configuration_fn = void (*)(printer_tag *, ztbidi_ip_address_configuration_t, error_record *);
using update_ipv4_fn = void (*)(printer_tag *, ztbidi_ipv4_address_set_tag, error_record *);
using update_hostname_fn = void (*)(printer_tag *, const char *, error_record *);
using update_local_time_fn = void (*)(printer_tag *, time_t, error_record *);

} // namespace status_api

} // namespace ztbidi_bindings

#endif
