/* The printer simulator as the C tests drive it: one simulated printer on a
 * loopback address of this test process (job port, control port, SNMP). */
#ifndef SIMC_H
#define SIMC_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct simc simc;

/* n tells apart the printers of one test; padding_model -1 takes the model
 * the printer reports. NULL when the ports cannot be bound. */
simc* simc_start(int n, int padding_model);
void simc_stop(simc* sim);
const char* simc_address(const simc* sim);

/* The parts log the printer hands out (bytes after the 36-byte head). */
void simc_set_parts_log(simc* sim, size_t size, uint16_t reply_id);

typedef struct simc_job {
  bool well_formed;
  size_t data_length; /* lead-in, job and padding */
  size_t job_length;  /* lead-in to job end */
  size_t commands;
  uint16_t last_id;
  uint8_t last_payload[64];
  size_t last_payload_size;
} simc_job;

size_t simc_requests(const simc* sim);
/* The request job with this index (false when there is none). */
bool simc_request(const simc* sim, size_t index, simc_job* out);

#ifdef __cplusplus
}
#endif

#endif
