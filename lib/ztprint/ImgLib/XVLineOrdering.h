/* Line-ordering entries: one image line split into planes, the unit every
 * pipeline stage passes on, and the smaller point buffers. */
#ifndef XV_LINE_ORDERING_H
#define XV_LINE_ORDERING_H

#include <stdint.h>

#include "XVRecords.h"
#include "zt_export.h"

enum {
    XV_ERR_LINE_FREE_NULL = -221,
    XV_ERR_POINT_FREE_NO_BUFFER = -222,
    XV_ERR_POINT_FREE_NULL = -223,
    XV_ERR_LINE_COPY_NULL = -225,
    XV_ERR_LINE_RESET_NULL = -226,
    XV_ERR_LINE_COPY_SHAPE = -228,
    XV_ERR_LINE_RANGE_SHAPE = -229,
    XV_ERR_LINE_RANGE_NULL = -230,
};

ZT_BEGIN_C

/* `count` entries of `colors` zeroed planes of `size` samples (16-bit) or
 * bytes. Null when `count` or `size` is negative or memory runs out. */
ZT_EXPORT _LINE_ORDERING_DATA *XVAlloc_N_LineOrderingData(int32_t count, int32_t size, int32_t colors, int8_t is16bit);
ZT_EXPORT int32_t XVFree_N_LineOrderingData(_LINE_ORDERING_DATA *array, int32_t count);
ZT_EXPORT uint8_t **XVGetByteData_LineOrdering(_LINE_ORDERING_DATA *entry);
ZT_EXPORT uint16_t **XVGet16bitData_LineOrdering(_LINE_ORDERING_DATA *entry);
ZT_EXPORT int32_t XVGetDataSize_LineOrdering(const _LINE_ORDERING_DATA *entry);
ZT_EXPORT int32_t XVGetColorNum_LineOrdering(const _LINE_ORDERING_DATA *entry);
ZT_EXPORT int8_t XVGetBNULL_LineOrderingData(const _LINE_ORDERING_DATA *entry);
ZT_EXPORT void XVSetBNULL_LineOrderingData(_LINE_ORDERING_DATA *entry, int8_t blank);
ZT_EXPORT int8_t XVGetInvalid_LineOrderingData(const _LINE_ORDERING_DATA *entry);
ZT_EXPORT void XVSetInvalid_LineOrderingData(_LINE_ORDERING_DATA *entry, int8_t invalid);
ZT_EXPORT int8_t XVGetB16bit_LineOrderingData(const _LINE_ORDERING_DATA *entry);
ZT_EXPORT int32_t XVReset_N_LineOrderingData(_LINE_ORDERING_DATA *array, int32_t count);

ZT_EXPORT _POINT_ORDERING_DATA *XVAlloc_NLine_PointOrderingData(int32_t count, int32_t size, int32_t colors);
ZT_EXPORT int32_t XVFree_NLine_PointOrderingData(_POINT_ORDERING_DATA *array, int32_t count);
ZT_EXPORT uint8_t *XVGetByteData_PointOrdering(_POINT_ORDERING_DATA *entry);
ZT_EXPORT int32_t XVGetByteSize_PointOrdering(const _POINT_ORDERING_DATA *entry);
ZT_EXPORT int8_t XVGetBNULL_PointOrderingData(const _POINT_ORDERING_DATA *entry);

ZT_END_C

#ifdef __cplusplus
/* Whole-entry copy: the blank flag always; the planes unless the source is
 * blank. The invalid flag is never copied. */
ZT_EXPORT int32_t XVCopyLineOrderingData(_LINE_ORDERING_DATA *dst, const _LINE_ORDERING_DATA *src);
/* Copies source planes first..last into destination planes 0..last-first. */
ZT_EXPORT int32_t XVCopyLineOrderingData(_LINE_ORDERING_DATA *dst, const _LINE_ORDERING_DATA *src, int32_t first,
                                         int32_t last);
#endif

#endif
