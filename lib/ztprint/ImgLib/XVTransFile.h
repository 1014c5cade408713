/* Trans files: a per-pixel mask of a page (255 keeps a pixel, 0 removes all
 * its ink), written by a job that does not print and applied by a later job.
 *
 * Format, all numbers big-endian, records in the print-stream form ("##",
 * 16-bit code, 32-bit payload length, payload, zeros to a multiple of 4):
 *   0x0000 file header, 8 bytes: width (16), format byte, platen byte, 4 zeros;
 *   per line holding a value other than 255, ascending:
 *   0x0056 line record, 8 bytes: line number (16), 6 zeros;
 *   0x0057 data record, 4 + n bytes: left and right (16 each, the leading and
 *          trailing 255 values left out), then the span between them, raw
 *          (n = span) or PackBits (n < span).
 * Lines without a record are all 255. */
#ifndef XV_TRANS_FILE_H
#define XV_TRANS_FILE_H

#include <stdint.h>

#include "XVRecords.h"
#include "zt_export.h"

enum {
    XV_ERR_TRANS_OPEN = -851,   /* file cannot be opened */
    XV_ERR_TRANS_HEADER = -852, /* no file header */
    XV_ERR_TRANS_MEMORY = -853,
    XV_ERR_TRANS_LINE_RECORD = -855, /* short or wrong line record */
    XV_ERR_TRANS_DATA_RECORD = -856, /* short or wrong data record head */
    XV_ERR_TRANS_DATA_LENGTH = -857, /* data longer than its span */
    XV_ERR_TRANS_DATA_SHORT = -858,  /* file ends inside the data */
    XV_ERR_TRANS_DECODE = -859,      /* PackBits does not fill the span; also a bad handle */
    XV_ERR_TRANS_WIDTH = -860,       /* band width is not the file's */

    XV_ERR_MAKE_TRANS_OUTPUT = -871,
    XV_ERR_MAKE_TRANS_MEMORY = -872,
    XV_ERR_MAKE_TRANS_RANGE = -873, /* width or line number past 16 bits */
    XV_ERR_MAKE_TRANS_CLOSE = -874,
    XV_ERR_MAKE_TRANS_BAND_WIDTH = -875,
    XV_ERR_MAKE_TRANS_HANDLE = -876,
};

/* Trans-file record codes. */
enum { XV_TRANS_HEADER = 0x0000, XV_TRANS_LINE = 0x0056, XV_TRANS_DATA = 0x0057 };

/* Mask value of an RGB pixel. */
static inline uint8_t XVTransMaskValue(const uint8_t *rgb)
{
    return (uint8_t)((3u * rgb[0] + 6u * rgb[1] + rgb[2]) / 10u);
}

/* White factor of a mask value, applied as factor / 65535. */
extern const uint16_t wConvTable[256];

typedef struct _APPLY_TRANS_FILE_PARAM _APPLY_TRANS_FILE_PARAM;
typedef struct _MAKE_TRANS_FILE_PARAM _MAKE_TRANS_FILE_PARAM;

ZT_BEGIN_C

/* Reader: null and *err on failure. */
_APPLY_TRANS_FILE_PARAM *OpenXVApplyTransFileParam(const char *path, int8_t spare, int32_t *err);
int32_t CloseXVApplyTransFileParam(_APPLY_TRANS_FILE_PARAM *r);
/* Reads the next line record into the line buffer; at the end of the file
 * the current line becomes the largest int32. */
int32_t Get1LineTransFile(_APPLY_TRANS_FILE_PARAM *r);
int32_t XVGetTransFileWidth(const _APPLY_TRANS_FILE_PARAM *r);

/* Appliers over count pixels; planes K, Y, C, M, W from index start. */
int32_t XVApplyTransFileCMYKW(uint16_t **planes, const uint8_t *mask, int32_t count, int32_t start);
int32_t XVApplyTransFileCMYK(uint16_t **planes, const uint8_t *mask, int32_t count, int32_t start);
int32_t XVApplyTransFileW(uint16_t **planes, const uint8_t *mask, int32_t count, int32_t start);

/* Writer. The output is the callback of the pipeline's first command writer
 * (its parameter and output index with it); a null callback writes nothing.
 * Returns the handle, or the all-ones value with *err set. */
ZT_EXPORT _MAKE_TRANS_FILE_PARAM *OpenXVMakeTransFileParamToOutput(SENDDATA_PROC send, void *sendParam, int32_t index,
                                                                   int32_t width, int32_t format, int32_t platen,
                                                                   uint32_t *err);
/* The same on a command writer of the pipeline (its callback, parameter and
 * output index); null writes nothing, the all-ones writer gives -871. */
typedef struct _SENDCMD_PARAM _SENDCMD_PARAM;
ZT_EXPORT _MAKE_TRANS_FILE_PARAM *OpenXVMakeTransFileParamOnWriter(const _SENDCMD_PARAM *writer, int32_t width,
                                                                   int32_t format, int32_t platen, uint32_t *err);
/* The same on an opened pipeline: its first command writer is the output.
 * An invalid pipeline gives -871. */
typedef struct _IMG_PROCESS_PARAM _IMG_PROCESS_PARAM;
ZT_EXPORT _MAKE_TRANS_FILE_PARAM *OpenXVMakeTransFileParam(const _IMG_PROCESS_PARAM *pipeline, int32_t width,
                                                           int32_t format, int32_t platen, uint32_t *err);
/* One band of rows of 3-byte pixels, each row padded to 4 bytes. */
ZT_EXPORT int32_t XVMakeTransFile(_MAKE_TRANS_FILE_PARAM *w, const uint8_t *rgb, const BAND_INFO *band,
                                  unsigned long firstLine);
ZT_EXPORT int32_t CloseXVMakeTransFileParam(_MAKE_TRANS_FILE_PARAM *w);

ZT_END_C

#ifdef __cplusplus
/* Mask rows for the page lines firstLine .. firstLine + count - 1, width
 * bytes each; lines are read forward only. */
int32_t XVGetTransFile(_APPLY_TRANS_FILE_PARAM *r, int32_t width, int32_t firstLine, int32_t count, uint8_t *out);
/* One line: the file width and the line buffer when the file holds the line,
 * else 0 and null. */
int32_t XVGetTransFile(_APPLY_TRANS_FILE_PARAM *r, int32_t line, int32_t *length, uint8_t **data);
#endif

#endif
