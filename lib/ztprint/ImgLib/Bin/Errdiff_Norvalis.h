/* Threshold-sequence error diffusion: one bit per pixel, equal weights for
 * the two neighbours, a threshold from a pseudo-random sequence, and blank
 * pixels that reseed the error from a fixed pattern.
 *
 * Planes are indexed 0 K, 1 Y, 2 C, 3 M, 4 W; source lines are 16-bit
 * (0..65280), destination lines packed bits from the top, (width + 7) / 8
 * bytes ((2 * width + 7) / 8 in the high-resolution doubling). The KY, CM
 * and WHITE writers may run at the same time on one handle. */
#ifndef ERRDIFF_NORVALIS_H
#define ERRDIFF_NORVALIS_H

#include <stdint.h>

#include "XVRecords.h"
#include "zt_export.h"

ZT_BEGIN_C

/* Null when memory runs out. planes is 4, or 5 with a white plane. */
ZT_EXPORT void *OpenErrdiff_Norvalis(int32_t width, int32_t planes, int32_t layerCount, LAYER_INFO *layers, uint8_t hr);
ZT_EXPORT void ResetErrdiff_Norvalis(void *handle);
ZT_EXPORT void CloseErrdiff_Norvalis(void *handle);

ZT_EXPORT void WriteErrdiff_From2_Norvalis_InFF00_KY(void *handle, uint16_t **src, uint8_t **dst, int32_t width);
ZT_EXPORT void WriteErrdiff_From2_Norvalis_InFF00_CM(void *handle, uint16_t **src, uint8_t **dst, int32_t width);
ZT_EXPORT void WriteErrdiff_From2_Norvalis_InFF00_CMYK(void *handle, uint16_t **src, uint8_t **dst, int32_t width);
ZT_EXPORT void WriteErrdiff_From2_Norvalis_InFF00_WHITE(void *handle, uint16_t **src, uint8_t **dst, int32_t width);
ZT_EXPORT void WriteErrdiff_From2_Norvalis_InFF00(void *handle, uint16_t **src, uint8_t **dst, int32_t width);
/* White plane 4 spread over destination planes 4 and 5, or 4 to 7. */
ZT_EXPORT void WriteErrdiff_From2_Norvalis_W800_InFF00(void *handle, uint16_t **src, uint8_t **dst, int32_t width);
ZT_EXPORT void WriteErrdiff_From2_Norvalis_TatiW4_InFF00(void *handle, uint16_t **src, uint8_t **dst, int32_t width);
/* Whole bands of full-range 16-bit planes into 32-bit words (most
 * significant byte first); stride in bytes between destination lines. */
ZT_EXPORT void WriteErrdiff_From2_Norvalis_In16bit(void *handle, uint16_t **src, uint32_t **dst, int32_t width,
                                                   int32_t stride, int32_t lines);

ZT_END_C

#ifdef __cplusplus
/* Resets planes first..end-1 only, so that one plane group can start afresh
 * while another group is still halftoning. */
void ResetErrdiff_Norvalis_Planes(void *handle, int32_t first, int32_t end);
/* A plane group's planes on separate threads: the start indices of one
 * line of planes first..end-1 (gen as the group's writer), their count; then
 * each plane with its start, which gives the group writer's dots. */
int32_t DrawErrdiff_Norvalis_Starts(void *handle, int32_t first, int32_t end, int32_t gen, int32_t *starts);
void WriteErrdiff_Norvalis_Plane(void *handle, uint16_t *src, uint8_t *dst, int32_t width, int32_t plane,
                                 int32_t start);
#endif

#endif
