/* The print job API: open a job, feed the page in bands of RGB or RGBA lines,
 * close it. A job prints directly (the image pipeline runs in this process
 * and writes the command stream to a file, a print file for the file viewer
 * or the caller's stream) or spools (the bands go into a spool band file that
 * the CUPS filter of the chosen queue prints). */
#ifndef ZT_API_ZTPRINT_H
#define ZT_API_ZTPRINT_H

#include <stdint.h>
#include <stdio.h>

#include "ZTQ510Option.h"
#include "zt_export.h"

/* The job handle: made by the open functions, released by ZTClosePrinter. */
typedef struct PRINTJOB_PARAM PRINTJOB_PARAM;

/* A band's size: pixels per line, then lines. */
typedef struct ZT_BAND_SIZE {
    int32_t iWidth;
    int32_t iLines;
} ZT_BAND_SIZE;

enum {
    ZT_ERR_OPEN_FILE = -1403,   /* output, viewer print file or spool file; null stream */
    ZT_ERR_OPEN_SINK = -1406,   /* the output sink cannot be made */
    ZT_ERR_OPEN_VIEWER = -1407, /* file-output queue without a running file viewer */
    ZT_ERR_CLOSE = -1502,       /* no job; direct job without pipeline */
    ZT_ERR_SUBMIT = -1503,      /* the print system did not take the spool job in time */
    ZT_ERR_BAND_JOB = -1601,    /* no job */
    ZT_ERR_BAND_PIPELINE = -1602,
    ZT_ERR_BAND_SIZE = -1603,  /* width other than the page's; lines below 1 or above the page; no pixels */
    ZT_ERR_BAND_WRITE = -1604, /* spooled band not written whole; the pipeline failed unexpectedly */
};

ZT_BEGIN_C

/* Opens a job for the queue `printer`: into the option record's output file
 * when it names one, into a print file for the file viewer when the queue's
 * name contains "FileOutput", else as a spool job on that queue. */
ZT_EXPORT int32_t ZTOpenPrinter(PRINTJOB_PARAM **job, const char *printer, _ZTQ510_OPTION opt);
/* Opens a direct job writing into the caller's stream, which the caller
 * closes after ZTClosePrinter. */
ZT_EXPORT int32_t ZTOpenPrinterFile(PRINTJOB_PARAM **job, FILE *stream, _ZTQ510_OPTION opt);
/* One band of R, G, B lines whose first row is page line `firstLine` (may be
 * negative: rows above the page are dropped). */
ZT_EXPORT int32_t ZTProcessImage(PRINTJOB_PARAM *job, ZT_BAND_SIZE size, uint8_t *rgb, int32_t firstLine);
/* The same for R, G, B, A lines; the pixels are rewritten in place (white
 * mapped to 254 when `mapWhite` is set on an ink job; composited over white
 * on a colour-only job). */
ZT_EXPORT int32_t ZTProcessImage_RGBA(PRINTJOB_PARAM *job, ZT_BAND_SIZE size, uint8_t *rgba, int32_t firstLine,
                                      uint8_t mapWhite);
/* Ends the page and the job; the handle is invalid afterwards. A spool
 * job's close waits, up to 30 seconds, until the print system has taken the
 * job (once more as long for the answer to a release already asked); a job
 * not taken by then is withdrawn and never prints later. A failed direct job
 * leaves the file at its output name as it was. */
ZT_EXPORT int32_t ZTClosePrinter(PRINTJOB_PARAM *job);

/* Starts the print operation of a spool job in the background. */
ZT_EXPORT void PrintDriver(const char *printer, int32_t jobNumber, _ZTQ510_OPTION opt);
/* Runs that print operation on the calling thread. */
ZT_EXPORT void PrintDriverSub(const char *printer, int32_t jobNumber, _ZTQ510_OPTION opt);
/* Cuts the job name to its last path component. */
ZT_EXPORT void FixJobName(_ZTQ510_OPTION *opt);

ZT_END_C

#endif
