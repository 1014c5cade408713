/* Four-level direct quantiser: each pixel prints at the level of the top two
 * bits of its 16-bit value, without error diffusion. The handle is the
 * high-resolution flag itself (0 or 1), so 0 is a valid handle. */
#ifndef CASE_KQ13V4_H
#define CASE_KQ13V4_H

#include <stdint.h>

#include "zt_export.h"

ZT_BEGIN_C

ZT_EXPORT void *OpenCase_KQ13v4(uint8_t hr);
ZT_EXPORT void ResetCase_KQ13v4(void *handle);
ZT_EXPORT void CloseCase_KQ13v4(void *handle);

/* src and dst are indexed by plane (0 K, 1 Y, 2 C, 3 M, 4 W); width is in
 * input pixels. Each plane gets (2 * width + 7) / 8 bytes, doubled with the
 * high-resolution handle; the leftmost pixel is in the top bits. */
ZT_EXPORT void WriteCase_KQ13v4_CMYK(void *handle, uint16_t **src, uint8_t **dst, int32_t width);
ZT_EXPORT void WriteCase_KQ13v4_KY(void *handle, uint16_t **src, uint8_t **dst, int32_t width);
ZT_EXPORT void WriteCase_KQ13v4_CM(void *handle, uint16_t **src, uint8_t **dst, int32_t width);
ZT_EXPORT void WriteCase_KQ13v4_WHITE(void *handle, uint16_t **src, uint8_t **dst, int32_t width);

ZT_END_C

#endif
