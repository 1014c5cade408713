/* The C interface against the printer simulator on loopback: results copied
 * into caller memory and freed (ASan/LSan check every one), the error record
 * on success and failure, the address bytes and the parts-log pieces. */
#include <stdlib.h>
#include <string.h>

#include "check.h"
#include "simc.h"
#include "ztbidi.h"

static void texts_and_bytes(ztbidi_printer_tag* p) {
  /* Starting at 42 and "stale" lets each CHECK_ERR(err, 0, NULL) prove success resets both fields. */
  ztbidi_error err = {42, "stale"};
  char* serial = ztbidi_fetch_serial_number(p, &err);
  CHECK_ERR(err, 0, NULL);
  /* The serial must be non-empty and bare, not a quoted JSON string; the identifiers are a JSON
     object that contains it. */
  CHECK(serial != NULL && serial[0] != '\0' && serial[0] != '"');
  char* ids = ztbidi_fetch_identifiers(p, &err);
  CHECK_ERR(err, 0, NULL);
  CHECK(ids != NULL && ids[0] == '{' && serial && strstr(ids, serial) != NULL);
  ztbidi_free_string(serial);
  ztbidi_free_string(ids);

  err.code = 42;
  ztbidi_update_hostname(p, "capi-host", &err);
  CHECK_ERR(err, 0, NULL);
  /* The hostname just written must read back, and the fetch accepts a null error record. */
  char* host = ztbidi_fetch_hostname(p, NULL);
  CHECK(host != NULL && strcmp(host, "capi-host") == 0);
  ztbidi_free_string(host);

  ztbidi_bytes_tag raw = ztbidi_fetch_realtime_status_ztq510_raw(p, &err);
  CHECK_ERR(err, 0, NULL);
  CHECK(raw.data != NULL && raw.size > 0);
  ztbidi_free_bytes(raw.data);
  char* json = ztbidi_fetch_realtime_status_ztq510(p, &err);
  CHECK(json != NULL && json[0] == '{');
  ztbidi_free_string(json);

  char* info = ztbidi_get_device_info(p, &err);
  CHECK_ERR(err, 0, NULL);
  CHECK(info != NULL && strstr(info, "\"device\"") && strstr(info, "\"driver\""));
  ztbidi_free_string(info);
  /* The network open reports connection interface 2. */
  CHECK(ztbidi_get_connection_interface(p, &err) == 2);
  CHECK(ztbidi_is_maintenance_mode_acceptable(p, &err));
  CHECK_ERR(err, 0, NULL);

  ztbidi_eeprom_block_list_tag list = ztbidi_list_eeprom_blocks(p, &err);
  CHECK_ERR(err, 0, NULL);
  CHECK(list.blocks != NULL);
  ztbidi_free_eeprom_block_info(list.blocks);
  ztbidi_eeprom_block_data_tag* block = ztbidi_load_eeprom_block_data(p, 1, &err);
  /* Either a block or a nonzero code passes; freeing null is accepted. */
  CHECK(block != NULL || err.code != 0);
  ztbidi_free_eeprom_block_data(block);
}

static void schedules_and_addresses(simc* sim, ztbidi_printer_tag* p) {
  ztbidi_error err;
  ztbidi_circulation_schedule_tag empty = {0};
  ztbidi_update_circulation_schedule(p, empty, &err);
  CHECK_ERR(err, 0, NULL);
  /* 23:59, the last minute of the day, is accepted, while hour 24 is refused. */
  ztbidi_circulation_schedule_tag last = {1, {{23, 59, 2}}};
  ztbidi_update_circulation_schedule(p, last, &err);
  CHECK_ERR(err, 0, NULL);
  ztbidi_humidify_schedule_tag none = {1, {{ztbidi_humidify_weekday_none, 255, 255, 255, 255}}};
  ztbidi_update_humidify_schedule(p, none, &err);
  CHECK_ERR(err, 0, NULL);

  /* An unchanged request count shows the refusal happens before anything is sent. */
  size_t before = simc_requests(sim);
  ztbidi_circulation_schedule_tag nine = {9};
  ztbidi_update_circulation_schedule(p, nine, &err);
  CHECK_ERR(err, 1000, NULL);
  CHECK(simc_requests(sim) == before);

  /* Address, mask and gateway, four octets each. */
  ztbidi_ipv4_address_set_tag a = {{192, 168, 0, 10}, {255, 255, 255, 0}, {192, 168, 0, 1}};
  ztbidi_update_ipv4_address(p, a, &err);
  CHECK_ERR(err, 0, NULL);
  simc_job job;
  CHECK(simc_request(sim, simc_requests(sim) - 1, &job));
  /* Each octet goes out as one byte in the order given: 192 is 0xC0, 168 is 0xA8, so the payload
     opens C0 A8 00 0A. */
  static const uint8_t want[12] = {0xC0, 0xA8, 0x00, 0x0A, 0xFF, 0xFF, 0xFF, 0x00, 0xC0, 0xA8, 0x00, 0x01};
  CHECK(job.last_payload_size >= 12 && memcmp(job.last_payload, want, 12) == 0);
}

struct pieces {
  /* Sizes and null-data flags of the first 8 calls; count keeps rising past 8, so extra calls
     still show. */
  size_t sizes[8];
  int nulls[8];
  int count;
};

static bool collect(void* context, const uint8_t* data, size_t size) {
  struct pieces* p = context;
  if (p->count < 8) {
    p->sizes[p->count] = size;
    p->nulls[p->count] = data == NULL;
  }
  ++p->count;
  return false; /* not used for the parts log */
}

static void parts_log_pieces(simc* sim, ztbidi_printer_tag* p) {
  simc_set_parts_log(sim, 2500, 97);
  struct pieces got = {{0}, {0}, 0};
  ztbidi_error err = {42, "stale"};
  char* json = ztbidi_fetch_parts_log(p, 0, 2500, collect, &got, &err);
  CHECK_ERR(err, 0, NULL);
  CHECK(json != NULL && json[0] == '{');
  ztbidi_free_string(json);
  /* The three data pieces, 988 + 1024 + 488, add up to the 2500 requested; a fourth call with null
     data and size 0 ends the stream. */
  CHECK(got.count == 4);
  CHECK(got.sizes[0] == 988 && got.sizes[1] == 1024 && got.sizes[2] == 488);
  CHECK(got.sizes[3] == 0 && got.nulls[3]);

  /* The common form takes only the newer reply: the older one is malformed. */
  got.count = 0;
  json = ztbidi_fetch_parts_log_common(p, 0, 2500, collect, &got, &err);
  CHECK(json == NULL && err.code != 0);
  /* With the simulator's second parts-log setting the same common fetch succeeds. */
  simc_set_parts_log(sim, 10, 112);
  json = ztbidi_fetch_parts_log_common(p, 0, 10, collect, &got, &err);
  CHECK_ERR(err, 0, NULL);
  CHECK(json != NULL);
  ztbidi_free_string(json);
}

/* The network control port: JSON and bytes of the same record, and the parts
 * log ending with the call without data. */
static void control_port(ztbidi_printer_tag* p) {
  ztbidi_error err = {42, "stale"};
  char* json = ztbidictrl_fetch_realtime_status_ztq8hv(p, &err);
  CHECK_ERR(err, 0, NULL);
  CHECK(json != NULL && json[0] == '{');
  ztbidi_free_string(json);
  ztbidi_bytes_tag raw = ztbidictrl_fetch_realtime_status_ztq8hv_raw(p, &err);
  CHECK_ERR(err, 0, NULL);
  CHECK(raw.data != NULL && raw.size > 0);
  ztbidi_free_bytes(raw.data);

  struct pieces got = {{0}, {0}, 0};
  json = ztbidictrl_fetch_parts_log(p, 0, 100, collect, &got, &err);
  CHECK_ERR(err, 0, NULL);
  CHECK(json != NULL && json[0] == '{');
  ztbidi_free_string(json);
  /* However many pieces arrive, the last call carries null data. */
  CHECK(got.count >= 1 && got.count <= 8 && got.nulls[got.count - 1]);
  /* A null callback is refused with 1000 and no message. */
  CHECK(ztbidictrl_fetch_parts_log(p, 0, 100, NULL, NULL, &err) == NULL);
  CHECK_ERR(err, 1000, NULL);
}

/* A printer that is gone: failures free what they made and return null. */
static void failures_leave_nothing(void) {
  ztbidi_error err;
  /* A second simulator, stopped right after the open, so every later request fails. */
  simc* sim = simc_start(2, -1);
  CHECK(sim != NULL);
  if (!sim) return;
  ztbidi_printer_tag* p = ztbidi_open_network_printer(simc_address(sim), &err);
  simc_stop(sim);
  CHECK(ztbidi_fetch_identifiers(p, &err) == NULL);
  CHECK(err.code != 0);
  ztbidi_bytes_tag raw = ztbidi_fetch_live_status_raw(p, &err);
  /* A failed bytes fetch gives both a null pointer and size 0. */
  CHECK(raw.data == NULL && raw.size == 0 && err.code != 0);
  /* Without an error record the failure still shows as false. */
  CHECK(!ztbidi_is_maintenance_mode_acceptable(p, NULL));
  ztbidi_close_printer(p);
}

int main(void) {
  /* One simulator serves all groups in order; parts_log_pieces changes its parts log before
     control_port, and the printer closes before the simulator stops. */
  simc* sim = simc_start(1, -1);
  CHECK(sim != NULL);
  if (!sim) return 1;
  ztbidi_error err;
  ztbidi_printer_tag* p = ztbidi_open_network_printer(simc_address(sim), &err);
  CHECK(p != NULL);
  texts_and_bytes(p);
  schedules_and_addresses(sim, p);
  parts_log_pieces(sim, p);
  control_port(p);
  ztbidi_close_printer(p);
  simc_stop(sim);
  failures_leave_nothing();
  if (g_failures) fprintf(stderr, "%d checks failed\n", g_failures);
  return g_failures ? 1 : 0;
}
