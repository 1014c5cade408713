// The communication C interface's calls that read what a printer answers,
// one row each, and what every result must be whatever the printer sent: a
// text result is compact JSON with its keys in order (or plain text: device
// id, serial number, host name, the trial command's dump), and is there
// exactly when the error record says success; bytes and records are
// {0, NULL} on failure and readable to their end on success; a failure's
// message is a terminated text; a log callback's bytes are readable, and a
// parts log that delivered data ends with one end mark, after which nothing
// comes, and its summary counts what was delivered. Shared by the
// fuzz target and by ztfuzzseeds, which answers the same calls with the
// simulated printer's replies.
#ifndef ZT_FUZZ_BIDI_CALLS_H
#define ZT_FUZZ_BIDI_CALLS_H

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "ZtBidi.h"
#include "commands/CommandTable.h"
#include "ztbidi.h"

namespace bidicalls {

// Stands in for the request's job id in stored replies: the fuzz target's
// printer writes the real one in its place.
constexpr uint32_t kJobIdStandIn = 0x7A7B7C7D;

inline void Fail()
{
    std::abort();
}

inline void Touch(const uint8_t *p, size_t n)
{
    volatile uint8_t sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum = uint8_t(sum + p[i]);
    (void)sum;
}

inline void CheckError(const ztbidi_error &e)
{
    if (e.code == 0 && e.message)
        Fail();
    if (e.message)
        Touch(reinterpret_cast<const uint8_t *>(e.message), std::strlen(e.message));
}

inline void CheckJson(char *text, const ztbidi_error &e)
{
    CheckError(e);
    if ((text == nullptr) != (e.code != 0))
        Fail();
    if (!text)
        return;
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || j.dump() != text)
        Fail(); // not JSON, or not compact with its keys in order
    ztbidi_free_string(text);
}

inline void CheckText(char *text, const ztbidi_error &e)
{
    CheckError(e);
    if ((text == nullptr) != (e.code != 0))
        Fail();
    if (text)
        Touch(reinterpret_cast<const uint8_t *>(text), std::strlen(text));
    ztbidi_free_string(text);
}

inline void CheckBytes(ztbidi_bytes_tag b, const ztbidi_error &e)
{
    CheckError(e);
    if (e.code != 0 ? b.data || b.size : !b.data)
        Fail();
    Touch(b.data, b.size);
    ztbidi_free_bytes(b.data);
}

template <typename T> void CheckValue(T v, const ztbidi_error &e)
{
    CheckError(e);
    if (e.code != 0 && v != T(0))
        Fail();
}

// What a log callback saw.
struct Received {
    int ends = 0;
    bool afterEnd = false;
    uint64_t bytes = 0;
    size_t pieces = 0;
};

inline bool OnData(void *context, const uint8_t *data, size_t size)
{
    auto *r = static_cast<Received *>(context);
    if (r->ends)
        r->afterEnd = true;
    if (!data) {
        if (size)
            Fail();
        ++r->ends;
    } else {
        r->bytes += size;
        ++r->pieces;
    }
    Touch(data, size);
    return true;
}

using PartsLogCall = char *(*)(ztbidi_printer_tag *, time_t, unsigned, ztbidi_data_callback_t, void *, ztbidi_error *);

// A reply without a parts log of the kind asked for delivers nothing and
// reads as an empty log; one that delivered data ends with the end mark.
// The summary's size is what reached the callback.
inline void PartsLog(ztbidi_printer_tag *p, PartsLogCall call)
{
    Received r;
    ztbidi_error e;
    char *summary = call(p, 0, 64, OnData, &r, &e);
    if (r.afterEnd || r.ends > 1 || (e.code == 0 && r.pieces > 0 && r.ends != 1))
        Fail(); // the end mark is the last call, once
    if (summary) {
        const nlohmann::json j = nlohmann::json::parse(summary, nullptr, false);
        if (!j.is_object() || !j.contains("log_size") || j["log_size"] != r.bytes)
            Fail(); // a log size other than what was delivered
    }
    CheckJson(summary, e);
}

inline void Log(ztbidi_printer_tag *p)
{
    Received r;
    ztbidi_error e;
    ztbidi_fetch_log(p, OnData, &r, &e);
    CheckError(e);
}

inline void EepromList(ztbidi_printer_tag *p)
{
    ztbidi_error e;
    const ztbidi_eeprom_block_list_tag l = ztbidi_list_eeprom_blocks(p, &e);
    CheckError(e);
    if (e.code != 0 ? l.blocks || l.count : !l.blocks)
        Fail();
    Touch(reinterpret_cast<const uint8_t *>(l.blocks), l.count * sizeof *l.blocks);
    ztbidi_free_eeprom_block_info(l.blocks);
}

inline void EepromLoad(ztbidi_printer_tag *p)
{
    ztbidi_error e;
    ztbidi_eeprom_block_data_tag *b = ztbidi_load_eeprom_block_data(p, 1, &e);
    CheckError(e);
    if ((b == nullptr) != (e.code != 0) || (b && (b->data == nullptr) != (b->size == 0)))
        Fail();
    if (b)
        Touch(b->data, b->size);
    ztbidi_free_eeprom_block_data(b);
}

inline void StorEeprom(ztbidi_printer_tag *p)
{
    static const uint8_t bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8};
    ztbidi_eeprom_block_data_tag block{1, 0, sizeof bytes, const_cast<uint8_t *>(bytes)};
    ztbidi_error e;
    ztbidi_store_eeprom_block_data(p, &block, &e);
    CheckError(e);
}

inline void Firmware(ztbidi_printer_tag *p)
{
    static const uint8_t bytes[64] = {0x5A};
    const ztbidi_firmware_tag part{1, 0, 0x01020304, sizeof bytes, bytes};
    ztbidi_error e;
    ztbidi_update_firmware_ztq510(p, &part, 1, &e);
    CheckError(e);
}

inline uint16_t HostNameCommand()
{
    return ZtBidi::commands::ToDefinition(ZtBidi::commands::table::FetchHostName).RequestID();
}

struct Call {
    const char *name;
    void (*run)(ztbidi_printer_tag *);
};

// clang-format off
#define ZT_JSON(f) {#f, [](ztbidi_printer_tag *p) { ztbidi_error e; CheckJson(f(p, &e), e); }}
#define ZT_TEXT(f) {#f, [](ztbidi_printer_tag *p) { ztbidi_error e; CheckText(f(p, &e), e); }}
#define ZT_BYTES(f) {#f, [](ztbidi_printer_tag *p) { ztbidi_error e; CheckBytes(f(p, &e), e); }}
#define ZT_VALUE(f) {#f, [](ztbidi_printer_tag *p) { ztbidi_error e; CheckValue(f(p, &e), e); }}
#define ZT_DO(f, ...) {#f, [](ztbidi_printer_tag *p) { ztbidi_error e; f(p, __VA_ARGS__, &e); CheckError(e); }}
// clang-format on

// New rows go at the end: a seed's first byte is its row.
inline const Call kCalls[] = {
    ZT_TEXT(ztbidi_get_ieee1284_device_id),
    ZT_VALUE(ztbidi_get_connection_interface),
    ZT_VALUE(ztbidi_is_maintenance_mode_acceptable),
    ZT_JSON(ztbidi_get_device_info),
    ZT_JSON(ztbidi_fetch_printer_status),
    ZT_JSON(ztbidi_fetch_firmware_version),
    ZT_JSON(ztbidi_fetch_firmware_version_for_ztq8),
    ZT_JSON(ztbidi_fetch_firmware_version_for_ztq510),
    ZT_JSON(ztbidi_fetch_status),
    ZT_TEXT(ztbidi_fetch_serial_number),
    ZT_JSON(ztbidi_fetch_identifiers),
    ZT_JSON(ztbidi_fetch_ink_versions),
    ZT_TEXT(ztbidi_fetch_hostname),
    ZT_JSON(ztbidi_fetch_local_time),
    ZT_JSON(ztbidi_fetch_circulation_schedule),
    ZT_JSON(ztbidi_fetch_humidify_schedule),
    ZT_JSON(ztbidi_fetch_ink_cartridge_status),
    ZT_JSON(ztbidi_fetch_polyester_printing_expiration_time),
    ZT_JSON(ztbidi_fetch_realtime_status),
    ZT_JSON(ztbidi_fetch_realtime_status_ex),
    ZT_JSON(ztbidi_fetch_realtime_status_ztq8),
    ZT_JSON(ztbidi_fetch_realtime_status_ztq8hv),
    ZT_JSON(ztbidi_fetch_realtime_status_ztq8hv_enhance),
    ZT_JSON(ztbidi_fetch_realtime_status_ztq510),
    ZT_JSON(ztbidi_fetch_realtime_status_ztq510_ex),
    ZT_JSON(ztbidi_fetch_live_status),
    ZT_JSON(ztbidi_fetch_live_status_ztq8),
    ZT_JSON(ztbidi_fetch_live_status_ztq8hv),
    ZT_JSON(ztbidi_fetch_live_status_ztq8hv_enhance),
    ZT_JSON(ztbidi_fetch_live_status_ztq510),
    ZT_BYTES(ztbidi_fetch_ink_versions_raw),
    ZT_BYTES(ztbidi_fetch_realtime_status_raw),
    ZT_BYTES(ztbidi_fetch_realtime_status_ex_raw),
    ZT_BYTES(ztbidi_fetch_realtime_status_ztq8_raw),
    ZT_BYTES(ztbidi_fetch_realtime_status_ztq8hv_raw),
    ZT_BYTES(ztbidi_fetch_realtime_status_ztq8hv_enhance_raw),
    ZT_BYTES(ztbidi_fetch_realtime_status_ztq510_raw),
    ZT_BYTES(ztbidi_fetch_realtime_status_ztq510_ex_raw),
    ZT_BYTES(ztbidi_fetch_live_status_raw),
    ZT_BYTES(ztbidi_fetch_live_status_ztq8_raw),
    ZT_BYTES(ztbidi_fetch_live_status_ztq8hv_raw),
    ZT_BYTES(ztbidi_fetch_live_status_ztq8hv_enhance_raw),
    ZT_BYTES(ztbidi_fetch_live_status_ztq510_raw),
    ZT_JSON(ztbidictrl_fetch_ink_versions),
    ZT_JSON(ztbidictrl_fetch_ink_cartridge_status),
    ZT_JSON(ztbidictrl_fetch_realtime_status),
    ZT_JSON(ztbidictrl_fetch_realtime_status_ex),
    ZT_JSON(ztbidictrl_fetch_realtime_status_ztq8),
    ZT_JSON(ztbidictrl_fetch_realtime_status_ztq8hv),
    ZT_JSON(ztbidictrl_fetch_realtime_status_ztq8hv_enhance_ex),
    ZT_JSON(ztbidictrl_fetch_realtime_status_ztq510),
    ZT_JSON(ztbidictrl_fetch_realtime_status_ztq510_ex),
    ZT_JSON(ztbidictrl_fetch_live_status),
    ZT_JSON(ztbidictrl_fetch_live_status_ztq8),
    ZT_JSON(ztbidictrl_fetch_live_status_ztq8hv),
    ZT_JSON(ztbidictrl_fetch_live_status_ztq8hv_enhance),
    ZT_JSON(ztbidictrl_fetch_live_status_ztq510),
    ZT_BYTES(ztbidictrl_fetch_ink_versions_raw),
    ZT_BYTES(ztbidictrl_fetch_realtime_status_raw),
    ZT_BYTES(ztbidictrl_fetch_realtime_status_ex_raw),
    ZT_BYTES(ztbidictrl_fetch_realtime_status_ztq8_raw),
    ZT_BYTES(ztbidictrl_fetch_realtime_status_ztq8hv_raw),
    ZT_BYTES(ztbidictrl_fetch_realtime_status_ztq8hv_enhance_ex_raw),
    ZT_BYTES(ztbidictrl_fetch_realtime_status_ztq510_raw),
    ZT_BYTES(ztbidictrl_fetch_realtime_status_ztq510_ex_raw),
    ZT_BYTES(ztbidictrl_fetch_live_status_raw),
    ZT_BYTES(ztbidictrl_fetch_live_status_ztq8_raw),
    ZT_BYTES(ztbidictrl_fetch_live_status_ztq8hv_raw),
    ZT_BYTES(ztbidictrl_fetch_live_status_ztq8hv_enhance_raw),
    ZT_BYTES(ztbidictrl_fetch_live_status_ztq510_raw),
    ZT_VALUE(ztbidi_fetch_ip_address_configuration),
    ZT_VALUE(ztbidi_fetch_humidify_extension),
    ZT_DO(ztbidi_update_local_time, time_t(1700000000)),
    ZT_DO(ztbidi_update_circulation_schedule, ztbidi_circulation_schedule_tag{1, {{6, 30, 1}}}),
    ZT_DO(ztbidi_update_humidify_schedule,
          ztbidi_humidify_schedule_tag{1, {{ztbidi_humidify_weekday_monday, 8, 0, 17, 30}}}),
    ZT_DO(ztbidi_update_hostname, "ztq510-printer"),
    ZT_DO(ztbidi_update_v_rating_with_index_ztq510, 0, 1, 12u),
    ZT_DO(ztbidi_update_white_firing_adjustment_with_index, 1, 2, int8_t(1), int8_t(-1), int8_t(2), int8_t(-2)),
    ZT_DO(ztbidi_reset_white_color_alignment, 1),
    ZT_DO(ztbidi_execute_carriage_speed_adjustment, false),
    ZT_DO(ztbidi_update_belt_pitch_print_head_length_correction_ztq510, int8_t(1), int8_t(2), int8_t(3), int8_t(4),
          int8_t(5), int8_t(6), int8_t(7), int8_t(8)),
    ZT_DO(ztbidi_update_polyester_printing_expiration_time, time_t(1700000000), time_t(1700086400)),
    {"ztbidi_start_print",
     [](ztbidi_printer_tag *p) {
         static const uint8_t job[8] = {0x1B, 0x7C, 0x31, 0x30, 0x40};
         ztbidi_error e;
         (void)ztbidi_start_print(p, job, sizeof job, &e);
         CheckError(e);
     }},
    {"ztbidi_list_eeprom_blocks", EepromList},
    {"ztbidi_load_eeprom_block_data", EepromLoad},
    {"ztbidi_store_eeprom_block_data", StorEeprom},
    {"ztbidi_update_firmware_ztq510", Firmware},
    {"ztbidi_fetch_log", Log},
    {"ztbidi_fetch_parts_log", [](ztbidi_printer_tag *p) { PartsLog(p, ztbidi_fetch_parts_log); }},
    {"ztbidi_fetch_parts_log_common", [](ztbidi_printer_tag *p) { PartsLog(p, ztbidi_fetch_parts_log_common); }},
    {"ztbidictrl_fetch_parts_log", [](ztbidi_printer_tag *p) { PartsLog(p, ztbidictrl_fetch_parts_log); }},
    {"ztbidi_try_new_command",
     [](ztbidi_printer_tag *p) {
         ztbidi_error e;
         CheckText(ztbidi_try_new_command(p, HostNameCommand(), false, true, nullptr, &e), e);
     }},
    {"ztbidictrl_try_new_command",
     [](ztbidi_printer_tag *p) {
         ztbidi_error e;
         CheckText(ztbidictrl_try_new_command(p, 7, nullptr, &e), e);
     }},
};

#undef ZT_JSON
#undef ZT_TEXT
#undef ZT_BYTES
#undef ZT_VALUE
#undef ZT_DO

constexpr size_t kCallCount = sizeof kCalls / sizeof kCalls[0];

// A handle over any printer: the C interface's own record around it.
inline ztbidi_printer_tag *Handle(ZtBidi::SystemPrinter::Factory factory)
{
    return new ztbidi_printer_tag(std::make_unique<ZtBidi::SystemPrinter>(std::string("fuzz"), std::move(factory)));
}

} // namespace bidicalls

#endif
