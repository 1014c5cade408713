/* Printer control, status and identifier export, and printer-log export of
 * the print API. Flat C; nothing throws or is kept between calls. Paths that
 * are null or empty skip their file (status, identifiers, log CSV files). */
#ifndef ZT_API_ZTCONTROL_H
#define ZT_API_ZTCONTROL_H

#include <stdint.h>

#include "zt_export.h"

/* The selector of ZTControlPrinter that runs a device operation ("OPER"). */
#define ZT_CONTROL_OPERATE 0x4F504552u

ZT_BEGIN_C

/* With ZT_CONTROL_OPERATE: device operation 10 (start print; its result is
 * printed on standard output as "%08X"), 101 (platen height `value`), 102
 * (platen unit operation `value`) or 103 (panel button `value`) on a queue or
 * a network address: 0, -2900 to -2904. Any other selector: configuration
 * command `operation` (0 to 7) of the network control port to the queue's
 * network address: 0, -2400 to -2403. */
ZT_EXPORT int32_t ZTControlPrinter(const char *printer, int32_t operation, int32_t value, uint32_t selector);

/* The status record and ink versions as CSV files: 0, -2701 to -2707. */
ZT_EXPORT int32_t ZTGetStatus(const char *printer, const char *statusPath, const char *optionPath,
                              const char *maintenancePath);
/* The 18-digit code, serial number and MAC address, each raw in its own file
 * without a line end: 0, -3201 to -3205. */
ZT_EXPORT int32_t ZTGetNumber(const char *printer, const char *digitsPath, const char *serialPath, const char *macPath);
/* "SetupMode" of the ZTQ8m model file of the driver folder; 0 without it. */
ZT_EXPORT int32_t ZTGetCustom(void);
/* Does nothing; a null pointer. */
ZT_EXPORT void *ZTCheckStatus(void);

/* The printer's raw log into `path`: 0, -2501 to -2503. */
ZT_EXPORT int32_t ZTGetLog(const char *printer, const char *path);
/* A raw log file as three CSV files (prints, operations, maintenance) for
 * printer clocks from `from` to `to` (0: no end): 0, -2601 to -2605. */
ZT_EXPORT int32_t ZTPickLog(const char *logPath, const char *printPath, const char *operationPath,
                            const char *maintenancePath, long from, long to);

ZT_END_C

#endif
