// The C signatures of the communication library's functions that the addon
// calls. The library is opened at run time and bound by name, so the addon
// declares them itself; records and enumerations come from the library's
// own C header of types.
#ifndef ZTBIDI_BINDINGS_ZTBIDI_API_H
#define ZTBIDI_BINDINGS_ZTBIDI_API_H

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "ztbidi_types.h"

namespace ztbidi_bindings {
namespace c_api {

struct printer_tag; // opaque handle, from open to close

struct error_record {
    int32_t code;
    const char *message; // the library's static text; never read here
};

typedef bool (*data_callback_t)(void *context, const uint8_t *data, size_t size);

using open_printer_fn = printer_tag *(*)(const char *name, error_record *err);
using close_printer_fn = void (*)(printer_tag *handle);
using free_string_fn = void (*)(const char *text);
using fetch_log_fn = void (*)(printer_tag *handle, data_callback_t callback, void *context, error_record *err);
using fetch_parts_log_fn = char *(*)(printer_tag *handle, time_t since, unsigned size, data_callback_t callback,
                                     void *context, error_record *err);

} // namespace c_api
} // namespace ztbidi_bindings

#endif
