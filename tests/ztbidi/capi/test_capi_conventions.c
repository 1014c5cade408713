/* The conventions every export shares, without a printer: the null handle
 * and the null error record through one table of the exports, the open and
 * free functions, the record layouts, and argument checks made before any
 * contact. Compiled as C, so the header is proved usable from C. */
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include "check.h"
#include "export_table.h"
#include "ztbidi.h"

/* Each assertion pins a record size or field offset shared with C callers; the offsets 8 and 16
   before pointer fields presume 8-byte pointers. */
_Static_assert(sizeof(ztbidi_circulation_schedule_tag) == 68, "circulation schedule");
_Static_assert(sizeof(ztbidi_humidify_schedule_tag) == 68, "humidify schedule");
_Static_assert(sizeof(ztbidi_firmware_tag) == 24, "firmware part");
_Static_assert(offsetof(ztbidi_firmware_tag, version) == 8 && offsetof(ztbidi_firmware_tag, data) == 16, "firmware");
_Static_assert(sizeof(ztbidi_ipv4_address_set_tag) == 12, "addresses");
_Static_assert(sizeof(ztbidi_error) == 16 && offsetof(ztbidi_error, message) == 8, "error record");
_Static_assert(sizeof(ztbidi_bytes_tag) == 16 && offsetof(ztbidi_bytes_tag, data) == 8, "bytes");
_Static_assert(sizeof(ztbidi_eeprom_block_info_tag) == 16, "EEPROM list entry");
_Static_assert(sizeof(ztbidi_eeprom_block_data_tag) == 24 && offsetof(ztbidi_eeprom_block_data_tag, size) == 8,
               "EEPROM block");
/* Both enumeration types must stay 4 bytes wide. */
_Static_assert(sizeof(ztbidi_humidify_extension_t) == 4 && sizeof(ztbidi_print_head_t) == 4, "enumerations");

/* Being static, these records start zero-filled. */
static ztbidi_circulation_schedule_tag g_circ;
static ztbidi_humidify_schedule_tag g_humid;
static ztbidi_ipv4_address_set_tag g_ipv4;

/* Each returns whether the result is the failure value of its kind. */
static int failed_text(char* r) {
  ztbidi_free_string(r);
  return r == NULL;
}
static int failed_bytes(ztbidi_bytes_tag r) {
  ztbidi_free_bytes(r.data);
  /* A failed bytes result needs both size 0 and a null pointer; either one alone counts as
     success. */
  return r.size == 0 && r.data == NULL;
}
static int failed_list(ztbidi_eeprom_block_list_tag r) {
  ztbidi_free_eeprom_block_info(r.blocks);
  return r.count == 0 && r.blocks == NULL;
}
static int failed_ptr(ztbidi_eeprom_block_data_tag* r) {
  ztbidi_free_eeprom_block_data(r);
  return r == NULL;
}
/* The kind token in each export-table entry picks one of these: 0 fails for integers, false for
   booleans, and calls returning nothing always count as failed, leaving only the error record to
   judge. */
#define FAILED_TEXT(call) failed_text(call)
#define FAILED_BYTES(call) failed_bytes(call)
#define FAILED_LIST(call) failed_list(call)
#define FAILED_PTR(call) failed_ptr(call)
#define FAILED_INT(call) ((call) == 0)
#define FAILED_BOOL(call) (!(call))
#define FAILED_NONE(call) ((call), 1)

/* Defines null_<name>, calling the export with a null handle, the entry's own arguments, then err;
   since err follows __VA_ARGS__ with no comma, each entry's argument list must end in a comma or
   be empty. */
#define NULL_HANDLE_CALL(kind, name, ...) \
  static int null_##name(ztbidi_error* err) { return FAILED_##kind(name(NULL, __VA_ARGS__ err)); }
ZTBIDI_HANDLE_EXPORTS(NULL_HANDLE_CALL)
ZTBIDICTRL_HANDLE_EXPORTS(NULL_HANDLE_CALL)

struct entry {
  const char* name;
  int (*call)(ztbidi_error*);
};
/* The same list macros build the wrappers and this table, so the two cannot fall out of step. */
#define ENTRY(kind, name, ...) {#name, null_##name},
static const struct entry kExports[] = {ZTBIDI_HANDLE_EXPORTS(ENTRY) ZTBIDICTRL_HANDLE_EXPORTS(ENTRY)};
static const size_t kExportCount = sizeof kExports / sizeof kExports[0];

/* The exports without a handle check of their own. */
static const char* const kOthers[] = {"ztbidi_open_printer",          "ztbidi_open_network_printer",
                                      "ztbidi_close_printer",         "ztbidi_fetch_ipv4_address",
                                      "ztbidi_free_string",           "ztbidi_free_bytes",
                                      "ztbidi_free_eeprom_block_info", "ztbidi_free_eeprom_block_data"};

/* Linear search of both name lists; 1 at the first match, 0 when neither holds the name. */
static int in_table(const char* name) {
  for (size_t i = 0; i < kExportCount; ++i)
    if (strcmp(kExports[i].name, name) == 0) return 1;
  for (size_t i = 0; i < sizeof kOthers / sizeof kOthers[0]; ++i)
    if (strcmp(kOthers[i], name) == 0) return 1;
  return 0;
}

static void null_handle_everywhere(void) {
  for (size_t i = 0; i < kExportCount; ++i) {
    /* Starting at 42 and "stale" proves the export overwrites both fields. */
    ztbidi_error err = {42, "stale"};
    int ok = kExports[i].call(&err);
    /* Printing the name before the CHECKs tells which export broke. */
    if (!ok || err.code != 1000 || !err.message || strcmp(err.message, "printer") != 0)
      fprintf(stderr, "null handle: %s\n", kExports[i].name);
    CHECK(ok);
    /* A null handle must fail with 1000 and the parameter name "printer" as message. */
    CHECK_ERR(err, 1000, "printer");
    /* A null error record must give the same failure value without crashing. */
    CHECK(kExports[i].call(NULL));
  }
}

/* Every C name of the library's export list is in the table above. */
static void table_covers_export_list(void) {
  FILE* f = fopen(ZT_EXPORT_LIST, "r");
  CHECK(f != NULL);
  /* CHECK only counts the failure, so the return is needed to avoid reading from null. */
  if (!f) return;
  char line[256];
  size_t names = 0;
  while (fgets(line, sizeof line, f)) {
    line[strcspn(line, "\n")] = '\0';
    /* Only lines starting with ztbidi are names; the prefix also takes the ztbidictrl exports. */
    if (strncmp(line, "ztbidi", 6) != 0) continue;
    ++names;
    if (!in_table(line)) fprintf(stderr, "not in the table: %s\n", line);
    CHECK(in_table(line));
  }
  fclose(f);
  /* Each listed name is in a table, and the count must equal both tables' total, so a table name
     missing from the list fails too. */
  CHECK(names == kExportCount + sizeof kOthers / sizeof kOthers[0]);
}

static void open_close_free(void) {
  ztbidi_error err = {42, "stale"};
  CHECK(ztbidi_open_printer(NULL, &err) == NULL);
  /* A null name fails with 1000 and "printer_name" as message, for both opens. */
  CHECK_ERR(err, 1000, "printer_name");
  CHECK(ztbidi_open_network_printer(NULL, &err) == NULL);
  CHECK_ERR(err, 1000, "printer_name");
  CHECK(ztbidi_open_network_printer(NULL, NULL) == NULL);
  /* Close and each free function must accept null. */
  ztbidi_close_printer(NULL);
  ztbidi_free_string(NULL);
  ztbidi_free_bytes(NULL);
  ztbidi_free_eeprom_block_info(NULL);
  ztbidi_free_eeprom_block_data(NULL);

  /* The queue is looked up by the first operation, not by the open. */
  err.code = 42;
  /* Opening succeeds and resets the record to 0 with no message; the failure, code 1001, appears
     only at the first fetch. */
  ztbidi_printer_tag* p = ztbidi_open_printer("no queue carries this name", &err);
  CHECK(p != NULL);
  CHECK_ERR(err, 0, NULL);
  char* text = ztbidi_fetch_serial_number(p, &err);
  CHECK(text == NULL);
  CHECK_ERR(err, 1001, NULL);
  ztbidi_close_printer(p);
}

static void ipv4_fetch_is_not_offered(void) {
  ztbidi_error err = {0, NULL};
  /* Even with a null handle this gives -1 and "not implemented" rather than 1000, and an all-zero
     record. */
  ztbidi_ipv4_address_set_tag a = ztbidi_fetch_ipv4_address(NULL, &err);
  CHECK_ERR(err, -1, "not implemented");
  static const ztbidi_ipv4_address_set_tag zero;
  CHECK(memcmp(&a, &zero, sizeof a) == 0);
  ztbidi_fetch_ipv4_address(NULL, NULL);
}

static bool ignore(void* context, const uint8_t* data, size_t size) { return true; }

/* Null texts, records and callbacks are refused before the printer is asked:
 * no printer listens on this address, so any contact would fail otherwise. */
static void null_arguments_refused(void) {
  ztbidi_error err;
  ztbidi_printer_tag* p = ztbidi_open_network_printer("127.0.0.1", &err);
  CHECK(p != NULL);
  /* Refused arguments give 1000 with a null message, unlike the null handle, whose message names
     the parameter. */
  err.code = 42;
  ztbidi_update_hostname(p, NULL, &err);
  CHECK_ERR(err, 1000, NULL);
  ztbidi_update_print_head_serial_number(p, ztbidi_print_head_color, NULL, &err);
  CHECK_ERR(err, 1000, NULL);
  ztbidi_update_print_head_serial_number_with_index(p, 0, 0, NULL, &err);
  CHECK_ERR(err, 1000, NULL);
  ztbidi_store_eeprom_block_data(p, NULL, &err);
  CHECK_ERR(err, 1000, NULL);
  ztbidi_update_firmware(p, NULL, 1, &err);
  CHECK_ERR(err, 1000, NULL);
  ztbidi_fetch_log(p, NULL, NULL, &err);
  CHECK_ERR(err, 1000, NULL);
  /* Calls with a result also return their failure value: null for the parts logs, 0 for
     start_print. */
  CHECK(ztbidi_fetch_parts_log(p, 0, 10, NULL, NULL, &err) == NULL);
  CHECK_ERR(err, 1000, NULL);
  CHECK(ztbidi_fetch_parts_log_common(p, 0, 10, NULL, NULL, &err) == NULL);
  CHECK_ERR(err, 1000, NULL);
  CHECK(ztbidi_start_print(p, NULL, 3, &err) == 0);
  CHECK_ERR(err, 1000, NULL);
  /* Out-of-range records: 1000 and no message. */
  ztbidi_circulation_schedule_tag nine = {9};
  ztbidi_update_circulation_schedule(p, nine, &err);
  CHECK_ERR(err, 1000, NULL);
  ztbidi_circulation_schedule_tag late = {1, {{24, 0, 1}}};
  ztbidi_update_circulation_schedule(p, late, &err);
  CHECK_ERR(err, 1000, NULL);
  /* Weekday 7 is refused; weekday_none with 255 fields passes in the simulator test. */
  ztbidi_humidify_schedule_tag day7 = {1, {{(ztbidi_humidify_weekday_tag)7, 255, 255, 255, 255}}};
  ztbidi_update_humidify_schedule(p, day7, &err);
  CHECK_ERR(err, 1000, NULL);
  static const uint8_t bytes[4] = {1, 2, 3, 4};
  /* Fields in order are kind, reserved, version, size, data; kind 9 is refused here, as the job
     tests show for the ztq command. */
  ztbidi_firmware_tag nine_kind = {9, 0, 1, 4, bytes};
  ztbidi_update_firmware(p, &nine_kind, 1, &err);
  CHECK_ERR(err, 1000, NULL);
  /* A nonzero reserved field, size 0 and null data are each refused by both firmware exports. */
  ztbidi_firmware_tag bad[3] = {{1, 1, 1, 4, bytes}, {1, 0, 1, 0, bytes}, {1, 0, 1, 4, NULL}};
  for (int i = 0; i < 3; ++i) {
    ztbidi_update_firmware(p, &bad[i], 1, &err);
    CHECK_ERR(err, 1000, NULL);
    ztbidi_update_firmware_ztq510(p, &bad[i], 1, &err);
    CHECK_ERR(err, 1000, NULL);
  }
  (void)ignore;
  ztbidi_close_printer(p);
}

/* CHECK counts failures in g_failures instead of stopping, so every group runs; the exit status is
   1 if any check failed. */
int main(void) {
  null_handle_everywhere();
  table_covers_export_list();
  open_close_free();
  ipv4_fetch_is_not_offered();
  null_arguments_refused();
  if (g_failures) fprintf(stderr, "%d checks failed\n", g_failures);
  return g_failures ? 1 : 0;
}
