/* Multi-level error diffusion with halftone tables: threshold modulation by
 * two 256 x 256 blue-noise matrices, per-plane parameters from a halftone
 * table (".xvbh" file or built in), serpentine scan, and a horizontal
 * doubling mode for 1200 dpi.
 *
 * Source and destination lines are indexed by plane 0 K, 1 Y, 2 C, 3 M, 4 W.
 * KQ13v2 writers give one bit per pixel, KQ13v4 writers two; both opens
 * build the same state, so any writer may run on either handle. The KC, MY
 * and W writers may run at the same time on one handle. */
#ifndef ERRDIFF_KQ13_H
#define ERRDIFF_KQ13_H

#include <stdint.h>

#include "XVRecords.h"
#include "XVHalftoneTables.h"
#include "XVResolution.h"
#include "zt_export.h"

ZT_BEGIN_C

/* Null when the halftone table cannot be read or memory runs out. width is
 * in input pixels; hr 1 doubles every pixel. resolution, planes and the
 * layers are not used. */
ZT_EXPORT void *OpenErrdiff_KQ13v2(int8_t useFile, char *path, RESOLUTION res, uint8_t hr, int8_t whitePresent,
                                   int32_t width, int32_t planes, int32_t layerCount, LAYER_INFO *layers);
ZT_EXPORT void *OpenErrdiff_KQ13v4(int8_t useFile, char *path, RESOLUTION res, uint8_t hr, int8_t whitePresent,
                                   int32_t width, int32_t planes, int32_t layerCount, LAYER_INFO *layers);
ZT_EXPORT void ResetErrdiff_KQ13v2(void *handle);
ZT_EXPORT void ResetErrdiff_KQ13v4(void *handle);
ZT_EXPORT void CloseErrdiff_KQ13v2(void *handle);
ZT_EXPORT void CloseErrdiff_KQ13v4(void *handle);

ZT_EXPORT void WriteErrdiff_From_KQ13v2_InFF00_CMYKW(void *handle, uint16_t **src, uint8_t **dst, int32_t width);
ZT_EXPORT void WriteErrdiff_From_KQ13v2_InFF00_CMYK(void *handle, uint16_t **src, uint8_t **dst, int32_t width);
ZT_EXPORT void WriteErrdiff_From_KQ13v2_InFF00_KC(void *handle, uint16_t **src, uint8_t **dst, int32_t width);
ZT_EXPORT void WriteErrdiff_From_KQ13v2_InFF00_MY(void *handle, uint16_t **src, uint8_t **dst, int32_t width);
ZT_EXPORT void WriteErrdiff_From_KQ13v2_InFF00_W(void *handle, uint16_t **src, uint8_t **dst, int32_t width);
ZT_EXPORT void WriteErrdiff_From_KQ13v4_InFF00_CMYKW(void *handle, uint16_t **src, uint8_t **dst, int32_t width);
ZT_EXPORT void WriteErrdiff_From_KQ13v4_InFF00_CMYK(void *handle, uint16_t **src, uint8_t **dst, int32_t width);
ZT_EXPORT void WriteErrdiff_From_KQ13v4_InFF00_KC(void *handle, uint16_t **src, uint8_t **dst, int32_t width);
ZT_EXPORT void WriteErrdiff_From_KQ13v4_InFF00_MY(void *handle, uint16_t **src, uint8_t **dst, int32_t width);
ZT_EXPORT void WriteErrdiff_From_KQ13v4_InFF00_W(void *handle, uint16_t **src, uint8_t **dst, int32_t width);
/* Two bits for the colours and one for white, all on the K record's position. */
ZT_EXPORT void WriteErrdiff_From_KQ13v4v2_InFF00_CMYKW(void *handle, uint16_t **src, uint8_t **dst, int32_t width);

/* Static tables, read-only. */
ZT_EXPORT extern const int32_t tableB0[3];
ZT_EXPORT extern const int32_t tableC0[3];
ZT_EXPORT extern const int32_t table_errline[3];

ZT_END_C

#endif
