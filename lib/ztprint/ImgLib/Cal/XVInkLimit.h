/* Ink limit: caps the total of K, Y, C and M per pixel; black may count for
 * less than the colours (the black factor). W is never limited. */
#ifndef XV_INK_LIMIT_H
#define XV_INK_LIMIT_H

#include <stdint.h>

#include "zt_export.h"

enum {
    XV_ERR_INKLIMIT_CLOSE = -120,
    XV_ERR_INKLIMIT_APPLY8 = -121,
    XV_ERR_INKLIMIT_APPLY16 = -123,
    XV_ERR_INKLIMIT_OPEN = -124, /* percent or factor out of range */
};

typedef struct _XV_INKLIMIT_PARAM {
    int32_t iLimit; /* in the units of the planes it works on */
    float fFactor;  /* black factor, 1 .. 1000 */
} _XV_INKLIMIT_PARAM;

typedef _XV_INKLIMIT_PARAM *XV_INKLIMIT_HANDLE;
#define XV_INVALID_INKLIMIT ((XV_INKLIMIT_HANDLE)(intptr_t)-1)

ZT_BEGIN_C

/* percent 0..400 of one full ink layer; sixteenBit: planes on the 16-bit
 * scale with the given factor, else byte planes with factor 1. */
XV_INKLIMIT_HANDLE OpenXVINKLimitParam(int percent, int *err, int8_t sixteenBit, float factor);
int CloseXVINKLimitParam(XV_INKLIMIT_HANDLE lim);
/* Planes K, Y, C, M from index 0 to count - 1. */
int XVINKLimit16(XV_INKLIMIT_HANDLE lim, uint16_t **planes, int count);
int XVINKLimit(XV_INKLIMIT_HANDLE lim, uint8_t **planes, int count);

ZT_END_C

#endif
