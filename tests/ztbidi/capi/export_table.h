/* Every export that takes a printer handle, with harmless arguments between
 * the handle and the error record: X(result kind, name, arguments...). */
#ifndef EXPORT_TABLE_H
#define EXPORT_TABLE_H

/* X-macro list: define X(kind, name, ...) and expand this to visit each handle-taking ztbidi
   export. The kinds TEXT, INT, BOOL, BYTES, NONE, LIST and PTR tell the expander what the call
   returns. Each entry's argument list is either empty or ends with a comma, so an expander writing
   name(handle, __VA_ARGS__ err) yields name(h, err) for X(TEXT, f, ) and name(h, 0, NULL, err) for
   two arguments. g_circ, g_humid and g_ipv4 must be defined by the including file before
   expanding. */
#define ZTBIDI_HANDLE_EXPORTS(X) \
  X(TEXT, ztbidi_get_ieee1284_device_id, ) \
  X(INT, ztbidi_get_connection_interface, ) \
  X(BOOL, ztbidi_is_maintenance_mode_acceptable, ) \
  X(TEXT, ztbidi_get_device_info, ) \
  X(TEXT, ztbidi_fetch_printer_status, ) \
  X(TEXT, ztbidi_fetch_firmware_version, ) \
  X(TEXT, ztbidi_fetch_firmware_version_for_ztq8, ) \
  X(TEXT, ztbidi_fetch_firmware_version_for_ztq510, ) \
  X(TEXT, ztbidi_fetch_status, ) \
  X(TEXT, ztbidi_fetch_serial_number, ) \
  X(TEXT, ztbidi_fetch_identifiers, ) \
  X(TEXT, ztbidi_fetch_ink_versions, ) \
  X(TEXT, ztbidi_fetch_hostname, ) \
  X(TEXT, ztbidi_fetch_local_time, ) \
  X(TEXT, ztbidi_fetch_circulation_schedule, ) \
  X(TEXT, ztbidi_fetch_humidify_schedule, ) \
  X(TEXT, ztbidi_fetch_ink_cartridge_status, ) \
  X(TEXT, ztbidi_fetch_polyester_printing_expiration_time, ) \
  X(TEXT, ztbidi_fetch_realtime_status, ) \
  X(TEXT, ztbidi_fetch_realtime_status_ex, ) \
  X(TEXT, ztbidi_fetch_realtime_status_ztq8, ) \
  X(TEXT, ztbidi_fetch_realtime_status_ztq8hv, ) \
  X(TEXT, ztbidi_fetch_realtime_status_ztq8hv_enhance, ) \
  X(TEXT, ztbidi_fetch_realtime_status_ztq510, ) \
  X(TEXT, ztbidi_fetch_realtime_status_ztq510_ex, ) \
  X(TEXT, ztbidi_fetch_live_status, ) \
  X(TEXT, ztbidi_fetch_live_status_ztq8, ) \
  X(TEXT, ztbidi_fetch_live_status_ztq8hv, ) \
  X(TEXT, ztbidi_fetch_live_status_ztq8hv_enhance, ) \
  X(TEXT, ztbidi_fetch_live_status_ztq510, ) \
  X(BYTES, ztbidi_fetch_ink_versions_raw, ) \
  X(BYTES, ztbidi_fetch_realtime_status_raw, ) \
  X(BYTES, ztbidi_fetch_realtime_status_ex_raw, ) \
  X(BYTES, ztbidi_fetch_realtime_status_ztq8_raw, ) \
  X(BYTES, ztbidi_fetch_realtime_status_ztq8hv_raw, ) \
  X(BYTES, ztbidi_fetch_realtime_status_ztq8hv_enhance_raw, ) \
  X(BYTES, ztbidi_fetch_realtime_status_ztq510_raw, ) \
  X(BYTES, ztbidi_fetch_realtime_status_ztq510_ex_raw, ) \
  X(BYTES, ztbidi_fetch_live_status_raw, ) \
  X(BYTES, ztbidi_fetch_live_status_ztq8_raw, ) \
  X(BYTES, ztbidi_fetch_live_status_ztq8hv_raw, ) \
  X(BYTES, ztbidi_fetch_live_status_ztq8hv_enhance_raw, ) \
  X(BYTES, ztbidi_fetch_live_status_ztq510_raw, ) \
  X(INT, ztbidi_fetch_ip_address_configuration, ) \
  X(INT, ztbidi_fetch_humidify_extension, ) \
  X(NONE, ztbidi_update_local_time, 0, ) \
  X(NONE, ztbidi_update_circulation_schedule, g_circ, ) \
  X(NONE, ztbidi_update_humidify_schedule, g_humid, ) \
  X(NONE, ztbidi_update_humidify_extension, 0, ) \
  X(NONE, ztbidi_update_ip_address_configuration, 0, ) \
  X(NONE, ztbidi_update_ipv4_address, g_ipv4, ) \
  X(NONE, ztbidi_update_hostname, NULL, ) \
  X(NONE, ztbidi_update_print_head_serial_number, 0, NULL, ) \
  X(NONE, ztbidi_update_print_head_serial_number_with_index, 0, 0, NULL, ) \
  X(NONE, ztbidi_update_v_rating, 0, 0, ) \
  X(NONE, ztbidi_update_v_rating_with_index, 0, 0, 0, ) \
  X(NONE, ztbidi_update_v_rating_with_index_ztq510, 0, 0, 0, ) \
  X(NONE, ztbidi_update_v_rating_adjustment, 0, 0, 0, ) \
  X(NONE, ztbidi_reset_v_rating_adjustment, 0, ) \
  X(NONE, ztbidi_update_color_firing_adjustment, 0, 0, 0, 0, 0, ) \
  X(NONE, ztbidi_update_white_firing_adjustment, 0, 0, 0, 0, 0, ) \
  X(NONE, ztbidi_reset_color_firing_adjustment, 0, ) \
  X(NONE, ztbidi_reset_white_firing_adjustment, 0, ) \
  X(NONE, ztbidi_update_color_firing_adjustment_with_index, 0, 0, 0, 0, 0, 0, ) \
  X(NONE, ztbidi_update_white_firing_adjustment_with_index, 0, 0, 0, 0, 0, 0, ) \
  X(NONE, ztbidi_update_special_firing_adjustment_with_index, 0, 0, 0, 0, 0, 0, ) \
  X(NONE, ztbidi_reset_color_firing_adjustment_with_index, 0, 0, ) \
  X(NONE, ztbidi_reset_white_firing_adjustment_with_index, 0, 0, ) \
  X(NONE, ztbidi_reset_special_firing_adjustment_with_index, 0, 0, ) \
  X(NONE, ztbidi_update_white_color_alignment, 0, 0, 0, ) \
  X(NONE, ztbidi_reset_white_color_alignment, 0, ) \
  X(NONE, ztbidi_update_white_special_alignment, 0, 0, 0, ) \
  X(NONE, ztbidi_reset_white_special_alignment, 0, ) \
  X(NONE, ztbidi_update_color_heads_alignment, 0, 0, ) \
  X(NONE, ztbidi_update_white_heads_alignment, 0, 0, ) \
  X(NONE, ztbidi_update_special_heads_alignment, 0, 0, ) \
  X(NONE, ztbidi_reset_color_heads_alignment, 0, ) \
  X(NONE, ztbidi_reset_white_heads_alignment, 0, ) \
  X(NONE, ztbidi_reset_special_heads_alignment, 0, ) \
  X(NONE, ztbidi_execute_carriage_speed_adjustment, 0, ) \
  X(NONE, ztbidi_update_carriage_round_trip_misalignment_correction, 0, 0, ) \
  X(NONE, ztbidi_reset_carriage_round_trip_misalignment_correction, ) \
  X(NONE, ztbidi_update_belt_pitch_print_head_length_correction, 0, 0, 0, 0, ) \
  X(NONE, ztbidi_update_belt_pitch_print_head_length_correction_quendar, 0, 0, 0, 0, ) \
  X(NONE, ztbidi_reset_belt_pitch_print_head_length_correction_quendar, ) \
  X(NONE, ztbidi_update_belt_pitch_print_head_length_correction_ztq510, 0, 0, 0, 0, 0, 0, 0, 0, ) \
  X(NONE, ztbidi_reset_belt_pitch_print_head_length_correction_ztq510, ) \
  X(NONE, ztbidi_emulate_pressing_push_button, 0, ) \
  X(NONE, ztbidi_adjust_platen_height, 0, 0, ) \
  X(NONE, ztbidi_drive_platen_unit, 0, ) \
  X(NONE, ztbidi_update_polyester_printing_expiration_time, 0, 0, ) \
  X(NONE, ztbidi_update_firmware, NULL, 0, ) \
  X(NONE, ztbidi_update_firmware_ztq510, NULL, 0, ) \
  X(NONE, ztbidi_store_eeprom_block_data, NULL, ) \
  X(INT, ztbidi_start_print, NULL, 0, ) \
  X(LIST, ztbidi_list_eeprom_blocks, ) \
  X(PTR, ztbidi_load_eeprom_block_data, 0, ) \
  X(NONE, ztbidi_fetch_log, NULL, NULL, ) \
  X(TEXT, ztbidi_fetch_parts_log, 0, 0, NULL, NULL, ) \
  X(TEXT, ztbidi_fetch_parts_log_common, 0, 0, NULL, NULL, ) \
  X(TEXT, ztbidi_try_new_command, 0, 0, 0, NULL, )

/* The same form for the ztbidictrl exports, which use only the TEXT and BYTES kinds. Their
   argument lists are separate from the ztbidi lists: try_new_command here takes two arguments,
   while the ztbidi one takes four. */
#define ZTBIDICTRL_HANDLE_EXPORTS(X) \
  X(TEXT, ztbidictrl_fetch_ink_versions, ) \
  X(TEXT, ztbidictrl_fetch_ink_cartridge_status, ) \
  X(TEXT, ztbidictrl_fetch_realtime_status, ) \
  X(TEXT, ztbidictrl_fetch_realtime_status_ex, ) \
  X(TEXT, ztbidictrl_fetch_realtime_status_ztq8, ) \
  X(TEXT, ztbidictrl_fetch_realtime_status_ztq8hv, ) \
  X(TEXT, ztbidictrl_fetch_realtime_status_ztq8hv_enhance_ex, ) \
  X(TEXT, ztbidictrl_fetch_realtime_status_ztq510, ) \
  X(TEXT, ztbidictrl_fetch_realtime_status_ztq510_ex, ) \
  X(TEXT, ztbidictrl_fetch_live_status, ) \
  X(TEXT, ztbidictrl_fetch_live_status_ztq8, ) \
  X(TEXT, ztbidictrl_fetch_live_status_ztq8hv, ) \
  X(TEXT, ztbidictrl_fetch_live_status_ztq8hv_enhance, ) \
  X(TEXT, ztbidictrl_fetch_live_status_ztq510, ) \
  X(BYTES, ztbidictrl_fetch_ink_versions_raw, ) \
  X(BYTES, ztbidictrl_fetch_realtime_status_raw, ) \
  X(BYTES, ztbidictrl_fetch_realtime_status_ex_raw, ) \
  X(BYTES, ztbidictrl_fetch_realtime_status_ztq8_raw, ) \
  X(BYTES, ztbidictrl_fetch_realtime_status_ztq8hv_raw, ) \
  X(BYTES, ztbidictrl_fetch_realtime_status_ztq8hv_enhance_ex_raw, ) \
  X(BYTES, ztbidictrl_fetch_realtime_status_ztq510_raw, ) \
  X(BYTES, ztbidictrl_fetch_realtime_status_ztq510_ex_raw, ) \
  X(BYTES, ztbidictrl_fetch_live_status_raw, ) \
  X(BYTES, ztbidictrl_fetch_live_status_ztq8_raw, ) \
  X(BYTES, ztbidictrl_fetch_live_status_ztq8hv_raw, ) \
  X(BYTES, ztbidictrl_fetch_live_status_ztq8hv_enhance_raw, ) \
  X(BYTES, ztbidictrl_fetch_live_status_ztq510_raw, ) \
  X(TEXT, ztbidictrl_fetch_parts_log, 0, 0, NULL, NULL, ) \
  X(TEXT, ztbidictrl_try_new_command, 0, NULL, )

#endif
