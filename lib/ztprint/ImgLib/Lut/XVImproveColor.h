/* Colour improvement (contrast): tone curves of "ZTQ510R.xvia" blended by
 * level, and the chroma curves of "ZTQ510.xvcp" for the saturation. */
#ifndef XV_IMPROVE_COLOR_H
#define XV_IMPROVE_COLOR_H

#include <stdint.h>

#include "zt_export.h"

enum {
    XV_ERR_IMPROVE_OPEN = -501,
    XV_ERR_IMPROVE_HEADER = -502,
    XV_ERR_IMPROVE_SHORT = -503,
    XV_ERR_IMPROVE_CONVERT = -504,
    XV_ERR_IMPROVE_CLOSE = -505,
    XV_ERR_IMPROVE_TABLE = -506,
    XV_ERR_CHROMA_LEVEL = -711, /* AdjustChroma: level above 40 or invalid table */
    XV_ERR_CHROMA_OPEN = -712,
    XV_ERR_CHROMA_HEADER = -713,
    XV_ERR_CHROMA_SHORT = -714,
};

/* The handle is the blended curve itself: 256 values on the 10-bit scale. */
typedef uint16_t *XV_IMPROVE_HANDLE;
#define XV_INVALID_IMPROVE ((XV_IMPROVE_HANDLE)(intptr_t)-1)

ZT_BEGIN_C

XV_IMPROVE_HANDLE OpenXVImproveColorParam(const char *path, int level, int *err);
int CloseXVImproveColorParam(XV_IMPROVE_HANDLE h);
const uint16_t *GetTable(XV_IMPROVE_HANDLE h, int *err);
/* Maps each of the 3 x count bytes through the curve. */
int XVImproveColor(XV_IMPROVE_HANDLE h, const uint8_t *rgb, uint16_t *out, int count);

/* Level 0, 10, .. 40 takes that curve; between two of them the integer
 * blend ((hi - L) lo + (L - lo) hi) / 10. Levels outside 0..40 are held
 * at the nearest end. */
void MakeVividTable(const uint16_t *c0, const uint16_t *c10, const uint16_t *c20, const uint16_t *c30,
                    const uint16_t *c40, int level, uint16_t *out);

/* Chroma curve of level 0..40 from the driver folder's "ZTQ510.xvcp"
 * (level 0 is the identity 4 i); 0, -711 (level), -712, -713, -714. */
int OpenXvcpFile(uint16_t *curve, int level);
int OpenXvcpFileAt(const char *path, uint16_t *curve, int level);

ZT_END_C

#endif
