// The newer models' parts log under the name the communication addon binds.
#include "ztbidi.h"

ZT_API char* ztbidi_fetch_parts_log_ztq8(ztbidi_printer_tag* printer, time_t since, unsigned size,
                                         ztbidi_data_callback_t callback, void* context, ztbidi_error* err) {
  return ztbidi_fetch_parts_log_common(printer, since, size, callback, context, err);
}
