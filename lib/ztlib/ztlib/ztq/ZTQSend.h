/* Sending finished print files to a queue, or to the file viewer of a
 * file-output queue. */
#ifndef ZTQ_SEND_H
#define ZTQ_SEND_H

#include "zt_export.h"

/* Copies the print file at `path` into a job named `docName` on the queue
 * with that display name. 0, or -1 (input or job), -2 (output), -6 / -7
 * (write), -99 (file output without its viewer). */
ZT_API int ZTQ_SendFileWithName(const char *printer, const char *path, const char *docName);

/* The same copy, named after the file, with the file-name and environment
 * records (and, when the low byte of `marker` is not 0, a marker record)
 * inserted after the job-name record. `keep` has no effect. */
ZT_API int ZTQ_SendFileModified(const char *printer, const char *path, int marker, int keep);

/* Copies the resource `resourceName` of the application's bundle (extension
 * "xvq8") into a job of that name. */
ZT_API int ZTQ_SendResource(const char *printer, const char *resourceName);

#endif
