// What the filter tells CUPS on standard error: an "ERROR:" line with the
// reason of each refused job, "PAGE:" for the printed page and "WARNING:"
// for pages that are not printed.
#ifndef ZT_FILTER_MESSAGES_H
#define ZT_FILTER_MESSAGES_H

#include <sys/types.h>

#include <cstdint>

namespace ztfilter {

// The option check's rule behind a code (-1101 to -1149) in words; null for
// another code.
const char *CheckRuleText(int code);

// The option check refused the job.
void ReportCheck(int code);
// The job could not be opened: the driver folder's state when its data is
// missing or unreadable, else the code.
void ReportOpen(int code);
// The spool band file `path` of the job's user `owner` could not be used.
void ReportSpoolOpen(const char *path, uid_t owner);
// A band the page cannot hold, or another band failure.
void ReportBand(int code, bool spooled);
// The raster's page cannot be printed: `why` in words.
void ReportRasterPage(const char *why, int code);
// The print file of a file-output queue could not be made.
void ReportPrintFile(const char *path);
// One page printed `copies` times.
void ReportPage(uint32_t copies);
// The raster holds pages after the first.
void ReportMorePages();

} // namespace ztfilter

#endif
