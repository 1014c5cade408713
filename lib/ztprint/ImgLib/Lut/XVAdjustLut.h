/* Lookup-table adjustments for contrast, saturation and brightness: each
 * rebuilds every grid point from the unchanged table at an adjusted input
 * colour, once, when the colour conversion opens. */
#ifndef XV_ADJUST_LUT_H
#define XV_ADJUST_LUT_H

#include <stdint.h>

#include "XVImproveColor.h"
#include "XVLut.h"
#include "zt_export.h"

enum {
    XV_ERR_BRIGHTNESS = -716, /* level outside 1..40, invalid or mismatched table */
};

ZT_BEGIN_C

/* Contrast through a tone curve (256 values on the 10-bit scale); 0 or
 * -708 (invalid handle, or a table of another channel count). */
int XVAdjustLUT_KYCM(XV_LUT_HANDLE lut, const uint16_t *curve);
int XVAdjustLUT_KYCMW(XV_LUT_HANDLE lut, const uint16_t *curve);

/* Saturation level 0..40 with the chroma curves of the driver folder; 0,
 * -711, or the codes of OpenXvcpFile. */
int AdjustChroma(XV_LUT_HANDLE lut, int level);

/* Brightness level 1..40; five names the table layout; 0 or -716. */
int AdjustBrightness(XV_LUT_HANDLE lut, int8_t five, int level);

/* The saturation with its curves given: curve of the level, and for
 * five-channel colour-off tables the curve of level 15 first. */
int XVAdjustChromaWithCurves(XV_LUT_HANDLE lut, const uint16_t *curve, const uint16_t *curve15);

ZT_END_C

#ifdef __cplusplus
/* One colour (8-bit) through a chroma curve, results on the 10-bit scale. */
void AdjustChroma(int r, int g, int b, int *ro, int *go, int *bo, const uint16_t *curve);
#endif

#endif
