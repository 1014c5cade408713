/* Image files and small helpers of the print API: a PNG or JPEG picture
 * printed into a rectangle of the platen in one call, a plain image record
 * with its PNG reader, writer and scaler, finished print files sent to a
 * queue, the queues of this model and an option record's figures. */
#ifndef ZT_API_ZTIMAGE_H
#define ZT_API_ZTIMAGE_H

#include <stdbool.h>
#include <stdint.h>

#include "ZTPrint.h"

/* A corner of the printed rectangle, in pixels at 600 dpi, y counted down
 * from the top of the platen. */
typedef struct ZT_POINT {
    int32_t x;
    int32_t y;
} ZT_POINT;

/* A plain image: rows from the bottom of the picture up, no padding, samples
 * in the order grey (1), grey and alpha (2), blue, green, red (3) and blue,
 * green, red, alpha (4). The pixels belong to the record's owner; LoadPNG
 * takes them with malloc, so they are released with free. */
typedef struct BITMAP_DATA {
    int32_t iDpiX;
    int32_t iDpiY;
    int32_t bHasDpi; /* 1 when the two resolutions are valid */
    int32_t iWidth;
    int32_t iHeight;
    int32_t iChannels;
    int32_t iBitDepth; /* bits per sample; 8 */
    uint8_t *pData;
} BITMAP_DATA;

/* Called with each queue's name; false stops the listing. */
typedef uint8_t (*ZT_PRINTER_CALLBACK)(const char *printer);

enum {
    ZT_ERR_IMAGE_FILE = -2001, /* the file cannot be read as a picture */
};

ZT_BEGIN_C

/* Prints the picture at `path` stretched over the rectangle from `topLeft`
 * to `bottomRight` of the platen of `opt`, as one job on `printer` (see
 * ZTOpenPrinter). With `mapWhite` set, the picture's pure white prints as
 * 254, 254, 254. 0, ZT_ERR_IMAGE_FILE, or a code of the job functions. */
ZT_EXPORT int32_t ZTPrintFile(const char *printer, ZT_POINT topLeft, ZT_POINT bottomRight, const char *path,
                              uint8_t mapWhite, _ZTQ510_OPTION opt);

/* 1 when the path ends in ".png" (any case) and the file starts like a PNG. */
ZT_EXPORT int32_t CheckPNG(const char *path);
/* Reads a PNG (8 bits per sample, palettes expanded) into `img`; 1 or 0. */
ZT_EXPORT int32_t LoadPNG(const char *path, BITMAP_DATA *img);
/* Writes `img` (8 bits per sample, 1 to 4 channels) as a PNG; 1 or 0. */
ZT_EXPORT int32_t SavePNG(const char *path, const BITMAP_DATA *img);
/* Scales `src` into `dst`, whose size, channels and pixels the caller has
 * set, corner to corner; 1, or 0 for a record that cannot be scaled. */
ZT_EXPORT int32_t ResizeImage(const BITMAP_DATA *src, BITMAP_DATA *dst);

/* Sends a finished print file to the queue; 0, -1407 when the queue is a
 * file-output queue without its viewer, else the sending code - 1800. */
ZT_EXPORT int32_t ZTPrintData(const char *printer, const char *path, const char *docName);
ZT_EXPORT int32_t ZTPrintData_YPL(const char *printer, const char *path, int32_t value);
/* Lists the queues of this model (file output, local and network); 0, or -4
 * when the callback stopped the listing. */
ZT_EXPORT int32_t ZTEnumPrinters(ZT_PRINTER_CALLBACK callback);
/* The listing's adapter: the callback's answer for `printer`. */
ZT_EXPORT bool printerProc(int64_t type, const char *printer, void *callback);
/* Checks the options and gives the print time for display and the
 * whiteness; a failing check's code is returned and nothing written. */
ZT_EXPORT int32_t ZTCalcOption(int32_t *printTime, int32_t *whiteness, _ZTQ510_OPTION opt);

ZT_END_C

#endif
