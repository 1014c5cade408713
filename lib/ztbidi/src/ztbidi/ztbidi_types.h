/* Records and enumerations of the communication C interface. Callers in
 * other languages build these field by field, so widths, order and natural
 * alignment are part of the interface. */
#ifndef ZTBIDI_TYPES_H
#define ZTBIDI_TYPES_H

#include <stdint.h>

/* C enumerations travel as 32-bit integers and callers may pass any value;
 * C++ gets the fixed type so every such value is a valid enumeration value. */
#ifdef __cplusplus
#define ZTBIDI_ENUM(name) enum name : int32_t
extern "C" {
#else
#define ZTBIDI_ENUM(name) enum name
#endif

/* Days of a humidifier schedule entry; 255 marks an entry without a day. */
typedef ZTBIDI_ENUM(ztbidi_humidify_weekday_tag){
    ztbidi_humidify_weekday_sunday = 0,    ztbidi_humidify_weekday_monday = 1,   ztbidi_humidify_weekday_tuesday = 2,
    ztbidi_humidify_weekday_wednesday = 3, ztbidi_humidify_weekday_thursday = 4, ztbidi_humidify_weekday_friday = 5,
    ztbidi_humidify_weekday_saturday = 6,  ztbidi_humidify_weekday_none = 255} ztbidi_humidify_weekday_tag;

/* An hour or minute of 255 means "no time". */
typedef struct ztbidi_humidify_schedule_record_tag {
  ztbidi_humidify_weekday_tag weekday;
  uint8_t start_hours;
  uint8_t start_minutes;
  uint8_t stop_hours;
  uint8_t stop_minutes;
} ztbidi_humidify_schedule_record_tag;

typedef struct ztbidi_humidify_schedule_tag {
  uint8_t count; /* valid entries, 0 to 8 */
  ztbidi_humidify_schedule_record_tag schedules[8];
} ztbidi_humidify_schedule_tag;

typedef ZTBIDI_ENUM(ztbidi_circulation_type_t){ztbidi_circulation_normal = 1,
                                               ztbidi_circulation_long = 2} ztbidi_circulation_type_t;

typedef struct ztbidi_circulation_schedule_record_tag {
  uint8_t hours;
  uint8_t minutes;
  int32_t type_; /* a ztbidi_circulation_type_t */
} ztbidi_circulation_schedule_record_tag;

typedef struct ztbidi_circulation_schedule_tag {
  uint8_t count; /* valid entries, 0 to 8 */
  ztbidi_circulation_schedule_record_tag schedules[8];
} ztbidi_circulation_schedule_tag;

/* Octets in dotted order, the first octet first. */
typedef struct ztbidi_ipv4_address_set_tag {
  uint8_t ip_address[4];
  uint8_t subnet_mask[4];
  uint8_t default_gateway[4];
} ztbidi_ipv4_address_set_tag;

typedef ZTBIDI_ENUM(ztbidi_print_head_t){ztbidi_print_head_color = 0, ztbidi_print_head_white = 1} ztbidi_print_head_t;

/* The printer reads the low byte of these; the library passes them unchanged. */
typedef ZTBIDI_ENUM(ztbidi_push_button_t){ztbidi_push_button_0 = 0} ztbidi_push_button_t;

typedef ZTBIDI_ENUM(ztbidi_platen_height_t){ztbidi_platen_height_0 = 0} ztbidi_platen_height_t;

typedef ZTBIDI_ENUM(ztbidi_platen_height_timing_t){ztbidi_platen_height_timing_0 = 0,
                                                   ztbidi_platen_height_timing_1 = 1} ztbidi_platen_height_timing_t;

typedef ZTBIDI_ENUM(ztbidi_platen_unit_operation_t){ztbidi_platen_unit_operation_0 = 0} ztbidi_platen_unit_operation_t;

typedef ZTBIDI_ENUM(ztbidi_ip_address_configuration_t){
    ztbidi_ip_address_configuration_0 = 0, ztbidi_ip_address_configuration_1 = 1} ztbidi_ip_address_configuration_t;

/* 0 is no setting: the fetch's value on failure. */
typedef ZTBIDI_ENUM(ztbidi_humidify_extension_t){ztbidi_humidify_extension_1 = 1, ztbidi_humidify_extension_2 = 2,
                                                 ztbidi_humidify_extension_3 = 3} ztbidi_humidify_extension_t;

/* One part of a firmware download. The library reads it only during the
 * call that is given the array. */
typedef struct ztbidi_firmware_tag {
  uint32_t kind;       /* which part: 1 to 8, or 1 to 9 for the ZTQ510 */
  uint8_t reserved;    /* must be 0 */
  uint32_t version;    /* sent big-endian with the part */
  uint32_t size;       /* data bytes, not 0 */
  const uint8_t* data; /* not null */
} ztbidi_firmware_tag;

#ifdef __cplusplus
}
#endif

#endif
