/* libztbidi.so as the communication addon loads it: dlopen with lazy binding
 * and local symbols, the 70 names it looks up, and the request-job padding
 * of model code 0 whatever model the printer reports. */
#include <dlfcn.h>
#include <string.h>

#include "check.h"
#include "simc.h"
#include "ztbidi.h"

/* Every name here must resolve through dlsym on the loaded library; a missing one is printed by
   name and counted as a failed check. */
static const char* const kAddonNames[] = {
    "ztbidi_open_printer",
    "ztbidi_close_printer",
    "ztbidi_is_maintenance_mode_acceptable",
    "ztbidi_fetch_firmware_version",
    "ztbidi_update_firmware",
    "ztbidi_fetch_identifiers",
    "ztbidi_fetch_ip_address_configuration",
    "ztbidi_update_ip_address_configuration",
    "ztbidi_update_ipv4_address",
    "ztbidi_fetch_hostname",
    "ztbidi_update_hostname",
    "ztbidi_update_print_head_serial_number",
    "ztbidi_update_v_rating",
    "ztbidi_update_color_firing_adjustment",
    "ztbidi_reset_color_firing_adjustment",
    "ztbidi_update_white_firing_adjustment",
    "ztbidi_reset_white_firing_adjustment",
    "ztbidi_update_white_color_alignment",
    "ztbidi_reset_white_color_alignment",
    "ztbidi_update_white_special_alignment",
    "ztbidi_reset_white_special_alignment",
    "ztbidi_execute_carriage_speed_adjustment",
    "ztbidi_update_carriage_round_trip_misalignment_correction",
    "ztbidi_reset_carriage_round_trip_misalignment_correction",
    "ztbidi_update_belt_pitch_print_head_length_correction",
    "ztbidi_update_local_time",
    "ztbidi_fetch_local_time",
    "ztbidi_update_circulation_schedule",
    "ztbidi_fetch_circulation_schedule",
    "ztbidi_fetch_log",
    "ztbidi_fetch_parts_log",
    "ztbidi_fetch_parts_log_ztq8",
    "ztbidictrl_fetch_parts_log",
    "ztbidi_fetch_live_status",
    "ztbidi_fetch_live_status_ztq8",
    "ztbidi_fetch_live_status_ztq8hv",
    "ztbidi_fetch_live_status_ztq510",
    "ztbidi_load_eeprom_block_data",
    "ztbidi_free_eeprom_block_data",
    "ztbidi_update_print_head_serial_number_with_index",
    "ztbidi_update_v_rating_with_index",
    "ztbidi_update_v_rating_adjustment",
    "ztbidi_reset_v_rating_adjustment",
    "ztbidi_update_color_firing_adjustment_with_index",
    "ztbidi_reset_color_firing_adjustment_with_index",
    "ztbidi_update_white_firing_adjustment_with_index",
    "ztbidi_reset_white_firing_adjustment_with_index",
    "ztbidi_update_special_firing_adjustment_with_index",
    "ztbidi_reset_special_firing_adjustment_with_index",
    "ztbidi_update_color_heads_alignment",
    "ztbidi_update_white_heads_alignment",
    "ztbidi_update_special_heads_alignment",
    "ztbidi_reset_color_heads_alignment",
    "ztbidi_reset_white_heads_alignment",
    "ztbidi_reset_special_heads_alignment",
    "ztbidi_update_humidify_schedule",
    "ztbidi_fetch_humidify_schedule",
    "ztbidi_update_humidify_extension",
    "ztbidi_fetch_humidify_extension",
    "ztbidi_fetch_firmware_version_for_ztq8",
    "ztbidi_free_string",
    "ztbidictrl_fetch_live_status",
    "ztbidictrl_fetch_live_status_ztq8",
    "ztbidictrl_fetch_live_status_ztq8hv",
    "ztbidictrl_fetch_live_status_ztq510",
    "ztbidi_reset_belt_pitch_print_head_length_correction_ztq510",
    "ztbidi_update_belt_pitch_print_head_length_correction_ztq510",
    "ztbidi_fetch_firmware_version_for_ztq510",
    "ztbidi_update_v_rating_with_index_ztq510",
    "ztbidi_update_firmware_ztq510",
};

typedef ztbidi_printer_tag* (*open_fn)(const char*, ztbidi_error*);
typedef void (*close_fn)(ztbidi_printer_tag*);
typedef unsigned (*start_fn)(ztbidi_printer_tag*, const uint8_t*, size_t, ztbidi_error*);

/* All-zero payload source, large enough for any length send_job_of is asked for. */
static uint8_t g_payload[20000];

/* Sends a request job of exactly `length` bytes up to its job end and
 * returns what the printer received. */
static simc_job send_job_of(simc* sim, start_fn start, ztbidi_printer_tag* p, size_t length) {
  simc_job job = {0};
  start(p, g_payload, 100, NULL);
  simc_request(sim, simc_requests(sim) - 1, &job);
  size_t overhead = job.job_length - 100;
  start(p, g_payload, length - overhead, NULL);
  simc_request(sim, simc_requests(sim) - 1, &job);
  return job;
}

int main(void) {
  /* Lazy binding and local symbols, as the addon loads the library; the path comes from the
     ZTBIDI_LIBRARY macro. */
  void* lib = dlopen(ZTBIDI_LIBRARY, RTLD_LAZY | RTLD_LOCAL);
  CHECK(lib != NULL);
  if (!lib) {
    fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  for (size_t i = 0; i < sizeof kAddonNames / sizeof kAddonNames[0]; ++i) {
    /* Clears any earlier error so dlerror after this lookup would describe only this one. */
    dlerror();
    void* f = dlsym(lib, kAddonNames[i]);
    if (!f) fprintf(stderr, "missing: %s\n", kAddonNames[i]);
    CHECK(f != NULL);
  }
  /* Exported as well, though the addon list does not name it. */
  CHECK(dlsym(lib, "ztbidi_fetch_parts_log_common") != NULL);
  /* No print API in the communication library. */
  CHECK(dlsym(lib, "ZTOpenPrinter") == NULL);

  open_fn open = (open_fn)dlsym(lib, "ztbidi_open_network_printer");
  close_fn close = (close_fn)dlsym(lib, "ztbidi_close_printer");
  start_fn start = (start_fn)dlsym(lib, "ztbidi_start_print");
  /* The printer reports model 8, whose own padding differs; it expects 0's. */
  simc* sim = simc_start(1, 0);
  CHECK(sim && open && close && start);
  if (sim && open && close && start) {
    /* A NULL error record is passed, so any failure to open is not reported here. */
    ztbidi_printer_tag* p = open(simc_address(sim), NULL);
    simc_job job = send_job_of(sim, start, p, 3000);
    /* With padding model 0, a 3000-byte job is sent as 10240 bytes of data and an 8192-byte job as
       20480, and both must parse as well formed. */
    CHECK(job.job_length == 3000 && job.data_length == 10240 && job.well_formed);
    job = send_job_of(sim, start, p, 8192);
    CHECK(job.job_length == 8192 && job.data_length == 20480 && job.well_formed);
    close(p);
  }
  /* Also reached when simc_start gave NULL; simc_stop then deletes a null pointer, which does
     nothing. */
  simc_stop(sim);
  if (g_failures) fprintf(stderr, "%d checks failed\n", g_failures);
  return g_failures ? 1 : 0;
}
