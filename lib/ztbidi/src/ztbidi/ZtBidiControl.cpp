// The operations on the network control port, one table row per fetch.
#include "NetworkControl.h"
#include "ZtBidi.h"

using namespace ZtBidi;
using namespace ZtBidi::capi;

// export suffix, method
#define ZTBIDICTRL_TEXT_FETCHES(X)                                               \
  X(fetch_ink_versions, FetchInkVersions)                                        \
  X(fetch_ink_cartridge_status, FetchInkCartridgeStatus)                         \
  X(fetch_realtime_status, FetchRealtimeStatus)                                  \
  X(fetch_realtime_status_ex, FetchRealtimeStatusEx)                             \
  X(fetch_realtime_status_ztq8, FetchRealtimeStatusZtq8)                         \
  X(fetch_realtime_status_ztq8hv, FetchRealtimeStatusZtq8Hv)                     \
  X(fetch_realtime_status_ztq8hv_enhance_ex, FetchRealtimeStatusZtq8HvEnhanceEx) \
  X(fetch_realtime_status_ztq510, FetchRealtimeStatusZtq510)                     \
  X(fetch_realtime_status_ztq510_ex, FetchRealtimeStatusZtq510Ex)                \
  X(fetch_live_status, FetchLiveStatus)                                          \
  X(fetch_live_status_ztq8, FetchLiveStatusZtq8)                                 \
  X(fetch_live_status_ztq8hv, FetchLiveStatusZtq8Hv)                             \
  X(fetch_live_status_ztq8hv_enhance, FetchLiveStatusZtq8HvEnhance)              \
  X(fetch_live_status_ztq510, FetchLiveStatusZtq510)

// Each row becomes one export, ztbidictrl_ plus its suffix, that calls the NetworkControl method
// of that row; the ztbidi_ exports with the same suffixes go through Bidi instead.
#define ZTBIDICTRL_BYTE_FETCHES(X)                                                      \
  X(fetch_ink_versions_raw, FetchInkVersionsRaw)                                        \
  X(fetch_realtime_status_raw, FetchRealtimeStatusRaw)                                  \
  X(fetch_realtime_status_ex_raw, FetchRealtimeStatusExRaw)                             \
  X(fetch_realtime_status_ztq8_raw, FetchRealtimeStatusZtq8Raw)                         \
  X(fetch_realtime_status_ztq8hv_raw, FetchRealtimeStatusZtq8HvRaw)                     \
  X(fetch_realtime_status_ztq8hv_enhance_ex_raw, FetchRealtimeStatusZtq8HvEnhanceExRaw) \
  X(fetch_realtime_status_ztq510_raw, FetchRealtimeStatusZtq510Raw)                     \
  X(fetch_realtime_status_ztq510_ex_raw, FetchRealtimeStatusZtq510ExRaw)                \
  X(fetch_live_status_raw, FetchLiveStatusRaw)                                          \
  X(fetch_live_status_ztq8_raw, FetchLiveStatusZtq8Raw)                                 \
  X(fetch_live_status_ztq8hv_raw, FetchLiveStatusZtq8HvRaw)                             \
  X(fetch_live_status_ztq8hv_enhance_raw, FetchLiveStatusZtq8HvEnhanceRaw)              \
  X(fetch_live_status_ztq510_raw, FetchLiveStatusZtq510Raw)

// Every call builds a NetworkControl over the handle's printer, so each export opens its own
// connection. A failure returns null, with err filled by Call. The returned text is a new[] copy
// for ztbidi_free_string, cut at the first NUL byte because CopyText measures it with strnlen.
#define ZTBIDICTRL_TEXT_FETCH(name, method)                                                                           \
  ZT_API char* ztbidictrl_##name(ztbidi_printer_tag* printer, ztbidi_error* err) {                                    \
    return Call<char*>(printer, err, nullptr, [](const Printer& p) { return CopyText(NetworkControl(p).method()); }); \
  }
// A failure returns kNoBytes, {0, null}. A success, even with an empty reply, returns a
// zero-length new[] block, so a successful result always has a non-null pointer to release with
// ztbidi_free_bytes.
#define ZTBIDICTRL_BYTE_FETCH(name, method)                                                                      \
  ZT_API ztbidi_bytes_tag ztbidictrl_##name(ztbidi_printer_tag* printer, ztbidi_error* err) {                    \
    return Call(printer, err, kNoBytes, [](const Printer& p) { return CopyBytes(NetworkControl(p).method()); }); \
  }

// Both tables expand here, one exported function per row.
ZTBIDICTRL_TEXT_FETCHES(ZTBIDICTRL_TEXT_FETCH)
ZTBIDICTRL_BYTE_FETCHES(ZTBIDICTRL_BYTE_FETCH)

ZT_API char* ztbidictrl_fetch_parts_log(ztbidi_printer_tag* printer, time_t since, unsigned size,
                                        ztbidi_data_callback_t callback, void* context, ztbidi_error* err) {
  // Captures by reference because the lambda runs within this call. WrapCallback refuses a null
  // callback with an argument error before NetworkControl contacts the printer, and TimePointOf
  // converts since from seconds into the time point's duration.
  return Call<char*>(printer, err, nullptr, [&](const Printer& p) {
    return CopyText(NetworkControl(p).FetchPartsLog(TimePointOf(since), size, WrapCallback(callback, context)));
  });
}

ZT_API char* ztbidictrl_try_new_command(ztbidi_printer_tag* printer, uint16_t command, const char* payload_path,
                                        ztbidi_error* err) {
  // command and payload_path are passed on unchecked; payload_path may be null, as
  // NetworkControl::TryNewCommand allows.
  return Call<char*>(printer, err, nullptr, [&](const Printer& p) {
    return CopyText(NetworkControl(p).TryNewCommand(command, payload_path));
  });
}
