/* Colour-match stage: after the lookup, per line, the transparent colour,
 * calibration, white volume, white scaling with its ceiling and floor, the
 * trans-file mask and the ink limit, in that order. One handle per page,
 * shared by the three colour-conversion threads (each with its own
 * transparent-colour handle). */
#ifndef XV_COLOR_MATCH_H
#define XV_COLOR_MATCH_H

#include <stdint.h>

#include "XVRecords.h"
#include "ZTQ510PrintInfo.h"

enum {
    XV_ERR_COLOR_MATCH_CLOSE = -61,
    XV_ERR_COLOR_MATCH_LINE = -62, /* line too short, not 16-bit or too few planes; bad thread */
    XV_ERR_COLOR_MATCH_MEMORY = -63,
    XV_ERR_COLOR_MATCH = -65,
    XV_ERR_COLOR_MATCH_CMYK = -66,
    XV_ERR_COLOR_MATCH_SET_RGB = -69,
};

typedef struct _COLOR_MATCH_PARAM _COLOR_MATCH_PARAM;
#define XV_INVALID_COLOR_MATCH ((_COLOR_MATCH_PARAM *)(intptr_t)-1)

/* width pixels from plane index start; ownCopy when the line maker turns
 * lines grey in place. The all-ones handle and the failing code in *err. */
_COLOR_MATCH_PARAM *OpenXVColorMatchParam(OUTPUT_INFO oi, PRINT_INFO pi, int32_t width, int8_t ownCopy, int32_t *err,
                                          int32_t start, int8_t *spare);
int32_t CloseXVColorMatchParam(_COLOR_MATCH_PARAM *h);
/* The line before any grey conversion, for thread 0, 1 or 2. */
int32_t XVSetRGBData_ForTransColor(_COLOR_MATCH_PARAM *h, const uint8_t *rgb, int32_t thread);

/* White chain over count pixels from start; the ink limit (unless cmykFlag)
 * runs over the whole line. mask: trans-file or alpha bytes, or null. */
int32_t XVColorMatch_OnlyTR_Cal_InKLimit(_COLOR_MATCH_PARAM *h, const uint8_t *rgb, const uint8_t *mask, int32_t count,
                                         _LINE_ORDERING_DATA *line, int32_t start, int32_t lineNo, int8_t cmykFlag,
                                         int32_t thread);
/* Colour chain. */
int32_t XVColorMatch_Only_Cal_InKLimit(_COLOR_MATCH_PARAM *h, const uint8_t *rgb, const uint8_t *mask, int32_t count,
                                       _LINE_ORDERING_DATA *line, int32_t start, int32_t lineNo, int8_t cmykFlag);
/* The white chain's first steps and the ink limit for planes[0..4][0]. */
int32_t XVColorMatch_OnlyTR_Cal_InKLimit_MakeWhiteVolPatch(_COLOR_MATCH_PARAM *h, const uint8_t *rgb,
                                                           uint16_t **planes);
/* C, M, Y, K bytes per pixel (255: no ink); null marks the line blank. */
int32_t XVColorMatch_CMYKInput(_COLOR_MATCH_PARAM *h, const uint8_t *cmyk, int32_t count, _LINE_ORDERING_DATA *line,
                               int32_t start);

/* For tests and the line maker. */
double XVColorMatchWhiteScale(const _COLOR_MATCH_PARAM *h);
int32_t XVColorMatchWhiteCeiling(const _COLOR_MATCH_PARAM *h);
int32_t XVColorMatchWhiteFloor(const _COLOR_MATCH_PARAM *h);
int XVColorMatchHasWhiteVolume(const _COLOR_MATCH_PARAM *h);
int XVColorMatchHasTransColor(const _COLOR_MATCH_PARAM *h);

#endif
