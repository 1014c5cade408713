// The fetches without arguments on the print channel, one table row each:
// the record's JSON (or plain text) and the same reply as bytes.
#include "ZtBidi.h"

using namespace ZtBidi;
using namespace ZtBidi::capi;

// export suffix, method
#define ZTBIDI_TEXT_FETCHES(X)                                                      \
  X(fetch_printer_status, FetchPrinterStatus)                                       \
  X(fetch_firmware_version, FetchFirmwareVersion)                                   \
  X(fetch_firmware_version_for_ztq8, FetchFirmwareVersionForZtq8)                   \
  X(fetch_firmware_version_for_ztq510, FetchFirmwareVersionForZtq510)               \
  X(fetch_status, FetchStatus)                                                      \
  X(fetch_serial_number, FetchSerialNumber)                                         \
  X(fetch_identifiers, FetchIdentifiers)                                            \
  X(fetch_ink_versions, FetchInkVersions)                                           \
  X(fetch_hostname, FetchHostName)                                                  \
  X(fetch_local_time, FetchLocalTime)                                               \
  X(fetch_circulation_schedule, FetchCirculationSchedule)                           \
  X(fetch_humidify_schedule, FetchHumidifySchedule)                                 \
  X(fetch_ink_cartridge_status, FetchInkCartridgeStatus)                            \
  X(fetch_polyester_printing_expiration_time, FetchPolyesterPrintingExpirationTime) \
  X(fetch_realtime_status, FetchRealtimeStatus)                                     \
  X(fetch_realtime_status_ex, FetchRealtimeStatusEx)                                \
  X(fetch_realtime_status_ztq8, FetchRealtimeStatusZtq8)                            \
  X(fetch_realtime_status_ztq8hv, FetchRealtimeStatusZtq8Hv)                        \
  X(fetch_realtime_status_ztq8hv_enhance, FetchRealtimeStatusZtq8HvEnhance)         \
  X(fetch_realtime_status_ztq510, FetchRealtimeStatusZtq510)                        \
  X(fetch_realtime_status_ztq510_ex, FetchRealtimeStatusZtq510Ex)                   \
  X(fetch_live_status, FetchLiveStatus)                                             \
  X(fetch_live_status_ztq8, FetchLiveStatusZtq8)                                    \
  X(fetch_live_status_ztq8hv, FetchLiveStatusZtq8Hv)                                \
  X(fetch_live_status_ztq8hv_enhance, FetchLiveStatusZtq8HvEnhance)                 \
  X(fetch_live_status_ztq510, FetchLiveStatusZtq510)

// Each row becomes the export ztbidi_ plus its suffix. It calls the Bidi method of that row and
// returns the reply's bytes rather than its decoded form.
#define ZTBIDI_BYTE_FETCHES(X)                                                     \
  X(fetch_ink_versions_raw, FetchInkVersionsRaw)                                   \
  X(fetch_realtime_status_raw, FetchRealtimeStatusRaw)                             \
  X(fetch_realtime_status_ex_raw, FetchRealtimeStatusExRaw)                        \
  X(fetch_realtime_status_ztq8_raw, FetchRealtimeStatusZtq8Raw)                    \
  X(fetch_realtime_status_ztq8hv_raw, FetchRealtimeStatusZtq8HvRaw)                \
  X(fetch_realtime_status_ztq8hv_enhance_raw, FetchRealtimeStatusZtq8HvEnhanceRaw) \
  X(fetch_realtime_status_ztq510_raw, FetchRealtimeStatusZtq510Raw)                \
  X(fetch_realtime_status_ztq510_ex_raw, FetchRealtimeStatusZtq510ExRaw)           \
  X(fetch_live_status_raw, FetchLiveStatusRaw)                                     \
  X(fetch_live_status_ztq8_raw, FetchLiveStatusZtq8Raw)                            \
  X(fetch_live_status_ztq8hv_raw, FetchLiveStatusZtq8HvRaw)                        \
  X(fetch_live_status_ztq8hv_enhance_raw, FetchLiveStatusZtq8HvEnhanceRaw)         \
  X(fetch_live_status_ztq510_raw, FetchLiveStatusZtq510Raw)

// A fresh Bidi is built over the handle's printer for every call, so nothing carries over from one
// export to the next. A failure returns null, with err filled by Call, and the text is a new[]
// copy for ztbidi_free_string.
#define ZTBIDI_TEXT_FETCH(name, method)                                                                     \
  ZT_API char* ztbidi_##name(ztbidi_printer_tag* printer, ztbidi_error* err) {                              \
    return Call<char*>(printer, err, nullptr, [](const Printer& p) { return CopyText(Bidi(p).method()); }); \
  }
// A failure returns kNoBytes, {0, null}; a success returns a new[] block, even for an empty reply,
// to be freed with ztbidi_free_bytes.
#define ZTBIDI_BYTE_FETCH(name, method)                                                                \
  ZT_API ztbidi_bytes_tag ztbidi_##name(ztbidi_printer_tag* printer, ztbidi_error* err) {              \
    return Call(printer, err, kNoBytes, [](const Printer& p) { return CopyBytes(Bidi(p).method()); }); \
  }

// One exported function per row of each table, expanded here.
ZTBIDI_TEXT_FETCHES(ZTBIDI_TEXT_FETCH)
ZTBIDI_BYTE_FETCHES(ZTBIDI_BYTE_FETCH)

ZT_API ztbidi_ip_address_configuration_t ztbidi_fetch_ip_address_configuration(ztbidi_printer_tag* printer,
                                                                               ztbidi_error* err) {
  // The failure value is the enum's zero, so a caller must read err, which Call sets to 0 before
  // the work, to learn whether the value came from the printer.
  return Call(printer, err, ztbidi_ip_address_configuration_t(0),
              [](const Printer& p) { return Bidi(p).FetchIpAddressConfiguration(); });
}

ZT_API ztbidi_humidify_extension_t ztbidi_fetch_humidify_extension(ztbidi_printer_tag* printer, ztbidi_error* err) {
  // Same shape as the address configuration fetch: zero on failure, with err holding the reason.
  return Call(printer, err, ztbidi_humidify_extension_t(0),
              [](const Printer& p) { return Bidi(p).FetchHumidifyExtension(); });
}

// The printer offers no read of its addresses; the handle is not looked at.
ZT_API ztbidi_ipv4_address_set_tag ztbidi_fetch_ipv4_address(ztbidi_printer_tag*, ztbidi_error* err) {
  // There is no Call here, so a null handle is accepted and the result carries the same -1 code
  // that unexpected exceptions get. err may be null, since SetError skips it.
  SetError(err, -1, "not implemented");
  // A value-initialized set, with every field zero.
  return ztbidi_ipv4_address_set_tag{};
}
