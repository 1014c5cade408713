/* Ordered dither with fixed clustered-dot threshold matrices. */
#ifndef XV_DITHER_H
#define XV_DITHER_H

#include <stdint.h>

#include "XVResolution.h"
#include "zt_export.h"

enum {
    XV_ERR_DITHER_CLOSE = -160, /* null or -1 handle */
    XV_ERR_DITHER_LINE = -161,  /* null or -1 handle, or planes outside 0..4 */
};

typedef struct XV_DITHER_PARAM XV_DITHER_PARAM;

ZT_BEGIN_C

/* Null when memory runs out. With iResolutionH 3 every sample gives two dots
 * side by side. */
ZT_EXPORT XV_DITHER_PARAM *OpenXVDitherParam(RESOLUTION res);
ZT_EXPORT int32_t CloseXVDitherParam(XV_DITHER_PARAM *handle);
/* Planes first..end-1 of one line: `count` samples each into packed bits,
 * from the top bit. */
ZT_EXPORT int32_t XVDither16(XV_DITHER_PARAM *handle, uint16_t **in, uint8_t **out, int32_t count, int32_t lineNo,
                             int32_t first, int32_t end);

ZT_END_C

#endif
