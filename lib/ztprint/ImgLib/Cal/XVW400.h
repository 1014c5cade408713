/* White volume: scales the white amount of a pixel by a factor that depends
 * on its lightness, chroma and hue, read from a ".xvw" table. One handle per
 * page, shared by the colour-conversion threads. */
#ifndef XV_W400_H
#define XV_W400_H

#include <stdint.h>

enum {
    XV_ERR_W400_CLOSE = -551,
    XV_ERR_W400 = -552,
    XV_ERR_W400_OPEN = -553, /* file missing, unreadable or without rows */
    XV_ERR_W400_ENHANCE = -554,
};

typedef struct _XVW400_PARAM _XVW400_PARAM;

#ifdef __cplusplus
extern "C" {
#endif

/* Name of the table in the driver folder for the resolution (3 is high),
 * eco mode and white-volume index 1..13; null for another index. */
const char *XVW400FileName(int32_t res, int8_t eco, int32_t index);

/* Opens the table of the driver folder; the all-ones handle and -553 when
 * it cannot be read. film is iPrintMethod (0 garment). */
_XVW400_PARAM *OpenXVW400Param(int32_t count, int32_t start, int32_t index, int32_t res, int8_t eco, int32_t film,
                               int32_t *err);
/* The same from a given file. */
_XVW400_PARAM *OpenXVW400ParamFile(const char *path, int32_t count, int32_t start, int32_t index, int32_t res,
                                   int8_t eco, int32_t film, int32_t *err);
int32_t CloseXVW400Param(_XVW400_PARAM *h);
int32_t ModifyXVW400ToWhiteEnhance(_XVW400_PARAM *h, int32_t enhance, int32_t whiteness);
/* Scales the W plane (from start) of one line by each pixel's factor. */
int32_t XVW400(_XVW400_PARAM *h, const uint8_t *rgb, uint16_t *w);
/* The same over an explicit pixel range (for single-pixel patches). */
int32_t XVW400Range(_XVW400_PARAM *h, const uint8_t *rgb, uint16_t *w, int32_t start, int32_t count);
/* The factor (percent) of one colour; what XVW400 applies. */
int32_t XVW400Factor(_XVW400_PARAM *h, uint8_t r, uint8_t g, uint8_t b);
int32_t XVW400Rows(const _XVW400_PARAM *h);

#ifdef __cplusplus
}
#endif

#endif
