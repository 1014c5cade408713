/* The communication library's C interface: every printer operation on the
 * print channel (ztbidi_) and on the network control port (ztbidictrl_).
 *
 * Every function but the open, close and free functions takes a printer
 * handle first and an error record last. The record may be null (no report
 * wanted); on success it reads {0, NULL}. A message, when set, is fixed text
 * of the library: never free it. Results are the caller's until given to
 * their free function; an empty result is still a buffer that must be freed,
 * only a failure returns NULL (or {0, NULL}). Nothing here throws, locks or
 * starts a thread; each operation is one exchange on a fresh connection. */
#ifndef ZTBIDI_H
#define ZTBIDI_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <time.h>

#include "zt_export.h"
#include "ztbidi_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Only declared, never defined here, so C callers hold it by pointer only, from an open function
   until ztbidi_close_printer. */
typedef struct ztbidi_printer_tag ztbidi_printer_tag;

/* Test code for success; message is for display only and must never reach any free function. */
typedef struct ztbidi_error {
  int32_t code;        /* 0, a library code (1000 to 1011, -1) or the printer's reply code */
  const char* message; /* fixed text or NULL */
} ztbidi_error;

/* Returned by value, so only data needs freeing. A failure gives {0, NULL}, which
   ztbidi_free_bytes accepts because it ignores NULL. */
typedef struct ztbidi_bytes_tag {
  size_t size;
  /* An empty but successful reply still carries a buffer here that must be freed. */
  uint8_t* data; /* free with ztbidi_free_bytes(data) */
} ztbidi_bytes_tag;

/* The first three words of one entry of the printer's EEPROM block list. */
typedef struct ztbidi_eeprom_block_info_tag {
  uint32_t word0;
  uint32_t word1;
  /* With two 32-bit words ahead of it, word2 starts 8 bytes in, so the whole entry takes 16 bytes. */
  uint64_t word2;
} ztbidi_eeprom_block_info_tag;

/* A failure gives {0, NULL}. An empty list still has a blocks buffer to free, and only the pointer
   is freed, not this struct. */
typedef struct ztbidi_eeprom_block_list_tag {
  size_t count;
  ztbidi_eeprom_block_info_tag* blocks; /* free with ztbidi_free_eeprom_block_info(blocks) */
} ztbidi_eeprom_block_list_tag;

/* A loaded record owns the storage behind data: free the record itself with
 * ztbidi_free_eeprom_block_data, never a copy of it. */
typedef struct ztbidi_eeprom_block_data_tag {
  uint32_t header0;
  uint32_t header1;
  /* A block without bytes has size 0 together with the NULL data. */
  size_t size;
  uint8_t* data; /* NULL for a block without bytes */
} ztbidi_eeprom_block_data_tag;

/* Log data as it arrives; data is valid during the call only. For the log,
 * returning false asks for no further calls. The parts log ends with a call
 * (NULL, 0). */
typedef bool (*ztbidi_data_callback_t)(void* context, const uint8_t* data, size_t size);

/* Handles. */
ZT_API ztbidi_printer_tag* ztbidi_open_printer(const char* queue_name, ztbidi_error* err);
/* Both open functions return NULL on failure with err filled in; a returned handle goes back
   through ztbidi_close_printer. */
ZT_API ztbidi_printer_tag* ztbidi_open_network_printer(const char* address, ztbidi_error* err);
/* The handle must not be used after this call. */
ZT_API void ztbidi_close_printer(ztbidi_printer_tag* printer);
/* The text belongs to the caller until it is passed to ztbidi_free_string. */
ZT_API char* ztbidi_get_ieee1284_device_id(ztbidi_printer_tag* printer, ztbidi_error* err);
/* 1: USB, 2: network; 0 on failure. */
ZT_API int ztbidi_get_connection_interface(ztbidi_printer_tag* printer, ztbidi_error* err);
/* A bool has no spare value to signal failure, so check err as well as the result. */
ZT_API bool ztbidi_is_maintenance_mode_acceptable(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidi_get_device_info(ztbidi_printer_tag* printer, ztbidi_error* err);

/* Each ignores NULL. */
ZT_API void ztbidi_free_string(char* text);
/* Takes the data field of a ztbidi_bytes_tag, never the struct itself. */
ZT_API void ztbidi_free_bytes(uint8_t* data);
ZT_API void ztbidi_free_eeprom_block_info(ztbidi_eeprom_block_info_tag* blocks);
/* Takes the record pointer from ztbidi_load_eeprom_block_data and releases the bytes behind data
   along with it. */
ZT_API void ztbidi_free_eeprom_block_data(ztbidi_eeprom_block_data_tag* block);

/* Print channel: JSON text (serial number and host name: plain text). */
ZT_API char* ztbidi_fetch_printer_status(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidi_fetch_firmware_version(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidi_fetch_firmware_version_for_ztq8(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidi_fetch_firmware_version_for_ztq510(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidi_fetch_status(ztbidi_printer_tag* printer, ztbidi_error* err);
/* Plain text, not JSON, yet freed the same way through ztbidi_free_string. */
ZT_API char* ztbidi_fetch_serial_number(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidi_fetch_identifiers(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidi_fetch_ink_versions(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidi_fetch_hostname(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidi_fetch_local_time(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidi_fetch_circulation_schedule(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidi_fetch_humidify_schedule(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidi_fetch_ink_cartridge_status(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidi_fetch_polyester_printing_expiration_time(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidi_fetch_realtime_status(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidi_fetch_realtime_status_ex(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidi_fetch_realtime_status_ztq8(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidi_fetch_realtime_status_ztq8hv(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidi_fetch_realtime_status_ztq8hv_enhance(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidi_fetch_realtime_status_ztq510(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidi_fetch_realtime_status_ztq510_ex(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidi_fetch_live_status(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidi_fetch_live_status_ztq8(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidi_fetch_live_status_ztq8hv(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidi_fetch_live_status_ztq8hv_enhance(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidi_fetch_live_status_ztq510(ztbidi_printer_tag* printer, ztbidi_error* err);

/* Print channel: the same replies as bytes. */
ZT_API ztbidi_bytes_tag ztbidi_fetch_ink_versions_raw(ztbidi_printer_tag* printer, ztbidi_error* err);
/* A result of size 0 with non-NULL data is an empty reply, while {0, NULL} marks a failure. */
ZT_API ztbidi_bytes_tag ztbidi_fetch_realtime_status_raw(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API ztbidi_bytes_tag ztbidi_fetch_realtime_status_ex_raw(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API ztbidi_bytes_tag ztbidi_fetch_realtime_status_ztq8_raw(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API ztbidi_bytes_tag ztbidi_fetch_realtime_status_ztq8hv_raw(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API ztbidi_bytes_tag ztbidi_fetch_realtime_status_ztq8hv_enhance_raw(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API ztbidi_bytes_tag ztbidi_fetch_realtime_status_ztq510_raw(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API ztbidi_bytes_tag ztbidi_fetch_realtime_status_ztq510_ex_raw(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API ztbidi_bytes_tag ztbidi_fetch_live_status_raw(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API ztbidi_bytes_tag ztbidi_fetch_live_status_ztq8_raw(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API ztbidi_bytes_tag ztbidi_fetch_live_status_ztq8hv_raw(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API ztbidi_bytes_tag ztbidi_fetch_live_status_ztq8hv_enhance_raw(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API ztbidi_bytes_tag ztbidi_fetch_live_status_ztq510_raw(ztbidi_printer_tag* printer, ztbidi_error* err);

/* Network control port: JSON text, and the same replies as bytes. */
ZT_API char* ztbidictrl_fetch_ink_versions(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidictrl_fetch_ink_cartridge_status(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidictrl_fetch_realtime_status(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidictrl_fetch_realtime_status_ex(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidictrl_fetch_realtime_status_ztq8(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidictrl_fetch_realtime_status_ztq8hv(ztbidi_printer_tag* printer, ztbidi_error* err);
/* For the enhanced model, the control port returns the common block alone in this _enhance_ex
   form, where the print channel returns the full _enhance record. */
ZT_API char* ztbidictrl_fetch_realtime_status_ztq8hv_enhance_ex(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidictrl_fetch_realtime_status_ztq510(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidictrl_fetch_realtime_status_ztq510_ex(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidictrl_fetch_live_status(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidictrl_fetch_live_status_ztq8(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidictrl_fetch_live_status_ztq8hv(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidictrl_fetch_live_status_ztq8hv_enhance(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API char* ztbidictrl_fetch_live_status_ztq510(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API ztbidi_bytes_tag ztbidictrl_fetch_ink_versions_raw(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API ztbidi_bytes_tag ztbidictrl_fetch_realtime_status_raw(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API ztbidi_bytes_tag ztbidictrl_fetch_realtime_status_ex_raw(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API ztbidi_bytes_tag ztbidictrl_fetch_realtime_status_ztq8_raw(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API ztbidi_bytes_tag ztbidictrl_fetch_realtime_status_ztq8hv_raw(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API ztbidi_bytes_tag ztbidictrl_fetch_realtime_status_ztq8hv_enhance_ex_raw(ztbidi_printer_tag* printer,
                                                                               ztbidi_error* err);
ZT_API ztbidi_bytes_tag ztbidictrl_fetch_realtime_status_ztq510_raw(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API ztbidi_bytes_tag ztbidictrl_fetch_realtime_status_ztq510_ex_raw(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API ztbidi_bytes_tag ztbidictrl_fetch_live_status_raw(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API ztbidi_bytes_tag ztbidictrl_fetch_live_status_ztq8_raw(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API ztbidi_bytes_tag ztbidictrl_fetch_live_status_ztq8hv_raw(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API ztbidi_bytes_tag ztbidictrl_fetch_live_status_ztq8hv_enhance_raw(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API ztbidi_bytes_tag ztbidictrl_fetch_live_status_ztq510_raw(ztbidi_printer_tag* printer, ztbidi_error* err);

/* Plain values; 0 on failure. */
ZT_API ztbidi_ip_address_configuration_t ztbidi_fetch_ip_address_configuration(ztbidi_printer_tag* printer,
                                                                               ztbidi_error* err);
/* A 0 can be a real setting or a failure; only err tells the two apart. */
ZT_API ztbidi_humidify_extension_t ztbidi_fetch_humidify_extension(ztbidi_printer_tag* printer, ztbidi_error* err);
/* Not offered by the printer: always all zero with {-1, "not implemented"}. */
ZT_API ztbidi_ipv4_address_set_tag ztbidi_fetch_ipv4_address(ztbidi_printer_tag* printer, ztbidi_error* err);

/* Settings and actions (each in maintenance mode). A resolution, head group
 * or head index is passed on as its low byte. */
ZT_API void ztbidi_update_local_time(ztbidi_printer_tag* printer, time_t time, ztbidi_error* err);
/* The schedule is passed by value, so nothing of the caller's needs to outlive the call. */
ZT_API void ztbidi_update_circulation_schedule(ztbidi_printer_tag* printer, ztbidi_circulation_schedule_tag schedule,
                                               ztbidi_error* err);
ZT_API void ztbidi_update_humidify_schedule(ztbidi_printer_tag* printer, ztbidi_humidify_schedule_tag schedule,
                                            ztbidi_error* err);
ZT_API void ztbidi_update_humidify_extension(ztbidi_printer_tag* printer, ztbidi_humidify_extension_t value,
                                             ztbidi_error* err);
ZT_API void ztbidi_update_ip_address_configuration(ztbidi_printer_tag* printer, ztbidi_ip_address_configuration_t value,
                                                   ztbidi_error* err);
ZT_API void ztbidi_update_ipv4_address(ztbidi_printer_tag* printer, ztbidi_ipv4_address_set_tag addresses,
                                       ztbidi_error* err);
/* Each operation is one exchange and starts no thread, so string arguments need to stay valid only
   until the call returns. */
ZT_API void ztbidi_update_hostname(ztbidi_printer_tag* printer, const char* hostname, ztbidi_error* err);
ZT_API void ztbidi_update_print_head_serial_number(ztbidi_printer_tag* printer, ztbidi_print_head_t head,
                                                   const char* serial, ztbidi_error* err);
/* Only the low byte of head and of index is sent, so an index of 260 arrives as 4. */
ZT_API void ztbidi_update_print_head_serial_number_with_index(ztbidi_printer_tag* printer, int head, int index,
                                                              const char* serial, ztbidi_error* err);
ZT_API void ztbidi_update_v_rating(ztbidi_printer_tag* printer, ztbidi_print_head_t head, unsigned rating,
                                   ztbidi_error* err);
ZT_API void ztbidi_update_v_rating_with_index(ztbidi_printer_tag* printer, int head, int index, unsigned rating,
                                              ztbidi_error* err);
ZT_API void ztbidi_update_v_rating_with_index_ztq510(ztbidi_printer_tag* printer, int head, int index, unsigned rating,
                                                     ztbidi_error* err);
/* value and reversal are signed bytes, each limited to -128 to 127. */
ZT_API void ztbidi_update_v_rating_adjustment(ztbidi_printer_tag* printer, int head, int8_t value, int8_t reversal,
                                              ztbidi_error* err);
ZT_API void ztbidi_reset_v_rating_adjustment(ztbidi_printer_tag* printer, int head, ztbidi_error* err);
/* resolution is also cut to its low byte, so 256 and 0 select the same resolution. */
ZT_API void ztbidi_update_color_firing_adjustment(ztbidi_printer_tag* printer, int resolution, int8_t a, int8_t b,
                                                  int8_t c, int8_t d, ztbidi_error* err);
ZT_API void ztbidi_update_white_firing_adjustment(ztbidi_printer_tag* printer, int resolution, int8_t a, int8_t b,
                                                  int8_t c, int8_t d, ztbidi_error* err);
ZT_API void ztbidi_reset_color_firing_adjustment(ztbidi_printer_tag* printer, int resolution, ztbidi_error* err);
ZT_API void ztbidi_reset_white_firing_adjustment(ztbidi_printer_tag* printer, int resolution, ztbidi_error* err);
ZT_API void ztbidi_update_color_firing_adjustment_with_index(ztbidi_printer_tag* printer, int resolution, int index,
                                                             int8_t a, int8_t b, int8_t c, int8_t d, ztbidi_error* err);
ZT_API void ztbidi_update_white_firing_adjustment_with_index(ztbidi_printer_tag* printer, int resolution, int index,
                                                             int8_t a, int8_t b, int8_t c, int8_t d, ztbidi_error* err);
ZT_API void ztbidi_update_special_firing_adjustment_with_index(ztbidi_printer_tag* printer, int resolution, int index,
                                                               int8_t a, int8_t b, int8_t c, int8_t d,
                                                               ztbidi_error* err);
ZT_API void ztbidi_reset_color_firing_adjustment_with_index(ztbidi_printer_tag* printer, int resolution, int index,
                                                            ztbidi_error* err);
ZT_API void ztbidi_reset_white_firing_adjustment_with_index(ztbidi_printer_tag* printer, int resolution, int index,
                                                            ztbidi_error* err);
ZT_API void ztbidi_reset_special_firing_adjustment_with_index(ztbidi_printer_tag* printer, int resolution, int index,
                                                              ztbidi_error* err);
ZT_API void ztbidi_update_white_color_alignment(ztbidi_printer_tag* printer, int resolution, int8_t tate, int8_t yoko,
                                                ztbidi_error* err);
ZT_API void ztbidi_reset_white_color_alignment(ztbidi_printer_tag* printer, int resolution, ztbidi_error* err);
ZT_API void ztbidi_update_white_special_alignment(ztbidi_printer_tag* printer, int resolution, int8_t tate, int8_t yoko,
                                                  ztbidi_error* err);
ZT_API void ztbidi_reset_white_special_alignment(ztbidi_printer_tag* printer, int resolution, ztbidi_error* err);
ZT_API void ztbidi_update_color_heads_alignment(ztbidi_printer_tag* printer, int resolution, int8_t value,
                                                ztbidi_error* err);
ZT_API void ztbidi_update_white_heads_alignment(ztbidi_printer_tag* printer, int resolution, int8_t value,
                                                ztbidi_error* err);
ZT_API void ztbidi_update_special_heads_alignment(ztbidi_printer_tag* printer, int resolution, int8_t value,
                                                  ztbidi_error* err);
ZT_API void ztbidi_reset_color_heads_alignment(ztbidi_printer_tag* printer, int resolution, ztbidi_error* err);
ZT_API void ztbidi_reset_white_heads_alignment(ztbidi_printer_tag* printer, int resolution, ztbidi_error* err);
ZT_API void ztbidi_reset_special_heads_alignment(ztbidi_printer_tag* printer, int resolution, ztbidi_error* err);
ZT_API void ztbidi_execute_carriage_speed_adjustment(ztbidi_printer_tag* printer, bool reset, ztbidi_error* err);
ZT_API void ztbidi_update_carriage_round_trip_misalignment_correction(ztbidi_printer_tag* printer, int8_t rvs,
                                                                      int8_t fwd, ztbidi_error* err);
ZT_API void ztbidi_reset_carriage_round_trip_misalignment_correction(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API void ztbidi_update_belt_pitch_print_head_length_correction(ztbidi_printer_tag* printer, int8_t a, int8_t b,
                                                                  int8_t c, int8_t d, ztbidi_error* err);
ZT_API void ztbidi_update_belt_pitch_print_head_length_correction_quendar(ztbidi_printer_tag* printer, int8_t a,
                                                                          int8_t b, int8_t c, int8_t d,
                                                                          ztbidi_error* err);
ZT_API void ztbidi_reset_belt_pitch_print_head_length_correction_quendar(ztbidi_printer_tag* printer,
                                                                         ztbidi_error* err);
ZT_API void ztbidi_update_belt_pitch_print_head_length_correction_ztq510(ztbidi_printer_tag* printer, int8_t a,
                                                                         int8_t b, int8_t c, int8_t d, int8_t e,
                                                                         int8_t f, int8_t g, int8_t h,
                                                                         ztbidi_error* err);
ZT_API void ztbidi_reset_belt_pitch_print_head_length_correction_ztq510(ztbidi_printer_tag* printer, ztbidi_error* err);
ZT_API void ztbidi_emulate_pressing_push_button(ztbidi_printer_tag* printer, ztbidi_push_button_t button,
                                                ztbidi_error* err);
ZT_API void ztbidi_adjust_platen_height(ztbidi_printer_tag* printer, ztbidi_platen_height_t height,
                                        ztbidi_platen_height_timing_t timing, ztbidi_error* err);
ZT_API void ztbidi_drive_platen_unit(ztbidi_printer_tag* printer, ztbidi_platen_unit_operation_t operation,
                                     ztbidi_error* err);
ZT_API void ztbidi_update_polyester_printing_expiration_time(ztbidi_printer_tag* printer, time_t first, time_t second,
                                                             ztbidi_error* err);
/* parts points to an array of count entries. */
ZT_API void ztbidi_update_firmware(ztbidi_printer_tag* printer, const ztbidi_firmware_tag* parts, size_t count,
                                   ztbidi_error* err);
ZT_API void ztbidi_update_firmware_ztq510(ztbidi_printer_tag* printer, const ztbidi_firmware_tag* parts, size_t count,
                                          ztbidi_error* err);
/* The record is only read through a const pointer; a record loaded earlier still needs
   ztbidi_free_eeprom_block_data afterwards. */
ZT_API void ztbidi_store_eeprom_block_data(ztbidi_printer_tag* printer, const ztbidi_eeprom_block_data_tag* block,
                                           ztbidi_error* err);

/* Operations with a result of their own. */
ZT_API unsigned ztbidi_start_print(ztbidi_printer_tag* printer, const uint8_t* data, size_t size, ztbidi_error* err);
ZT_API ztbidi_eeprom_block_list_tag ztbidi_list_eeprom_blocks(ztbidi_printer_tag* printer, ztbidi_error* err);
/* Returns NULL on failure; otherwise the record is the caller's to release as a whole. */
ZT_API ztbidi_eeprom_block_data_tag* ztbidi_load_eeprom_block_data(ztbidi_printer_tag* printer, unsigned block,
                                                                   ztbidi_error* err);
/* There is no return value: the log arrives only through callback, and err reports whether the
   exchange failed. */
ZT_API void ztbidi_fetch_log(ztbidi_printer_tag* printer, ztbidi_data_callback_t callback, void* context,
                             ztbidi_error* err);
/* The parts-log summary as JSON; the log bytes go to the callback. The
 * _common form accepts the reply of the newer models (112). */
ZT_API char* ztbidi_fetch_parts_log(ztbidi_printer_tag* printer, time_t since, unsigned size,
                                    ztbidi_data_callback_t callback, void* context, ztbidi_error* err);
/* The callback must handle the closing call with NULL data and size 0, so it must not read data
   unconditionally; the returned summary goes to ztbidi_free_string. */
ZT_API char* ztbidi_fetch_parts_log_common(ztbidi_printer_tag* printer, time_t since, unsigned size,
                                           ztbidi_data_callback_t callback, void* context, ztbidi_error* err);
ZT_API char* ztbidictrl_fetch_parts_log(ztbidi_printer_tag* printer, time_t since, unsigned size,
                                        ztbidi_data_callback_t callback, void* context, ztbidi_error* err);
/* A command by id with the payload of a hex text file (path may be NULL). */
ZT_API char* ztbidi_try_new_command(ztbidi_printer_tag* printer, uint16_t command, bool maintenance, bool expects_reply,
                                    const char* payload_path, ztbidi_error* err);
/* Unlike the print-channel form, it takes no maintenance or expects_reply flag. */
ZT_API char* ztbidictrl_try_new_command(ztbidi_printer_tag* printer, uint16_t command, const char* payload_path,
                                        ztbidi_error* err);

#ifdef __cplusplus
}
#endif

#endif
