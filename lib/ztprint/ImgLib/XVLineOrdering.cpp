/*
 * Keeps arrays of line entries, where each entry holds one separately allocated plane per colour
 * of iDataSize samples, as bytes or as 16-bit values according to b16bit. Allocation builds every
 * plane zeroed, and a failure part-way frees everything built so far, so a caller gets back either
 * a full array or null. The free must be given the same count as the allocation. Copies need the
 * same shape on both sides, except that a blank source only passes on its flag. Point entries
 * instead hold a single buffer of size times colours bytes.
 */
#include "XVLineOrdering.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Length of one plane in bytes: 100 samples take 200 bytes as 16-bit and 100 as bytes.
size_t PlaneBytes(const _LINE_ORDERING_DATA &e)
{
    return static_cast<size_t>(e.iDataSize) * (e.b16bit ? 2u : 1u);
}

void *PlaneOf(const _LINE_ORDERING_DATA &e, int32_t i)
{
    return e.b16bit ? static_cast<void *>(e.pp16bitData[i]) : static_cast<void *>(e.ppByteData[i]);
}

void FreeEntry(_LINE_ORDERING_DATA &e)
{
    // Only the pointer array chosen by b16bit is set, and slots that were never filled are still
    // null from calloc, so a partly built entry frees without harm.
    void **planes = e.b16bit ? reinterpret_cast<void **>(e.pp16bitData) : reinterpret_cast<void **>(e.ppByteData);
    if (planes) {
        for (int32_t i = 0; i < e.iColorNum; ++i)
            std::free(planes[i]);
        std::free(planes);
    }
    e.ppByteData = nullptr;
    e.pp16bitData = nullptr;
}

bool AllocEntry(_LINE_ORDERING_DATA &e, int32_t size, int32_t colors, bool is16bit)
{
    e.iColorNum = colors;
    e.iDataSize = size;
    e.b16bit = is16bit ? 1 : 0;
    // At least one slot is requested, so even zero colours yield a non-null array.
    void **planes = static_cast<void **>(std::calloc(colors > 0 ? colors : 1, sizeof(void *)));
    if (!planes)
        return false;
    if (is16bit)
        e.pp16bitData = reinterpret_cast<uint16_t **>(planes);
    else
        e.ppByteData = reinterpret_cast<uint8_t **>(planes);
    size_t bytes = PlaneBytes(e);
    for (int32_t i = 0; i < colors; ++i) {
        // A zero-length plane still gets one byte, so a null result can only mean memory ran out.
        planes[i] = std::calloc(bytes ? bytes : 1, 1);
        if (!planes[i])
            return false;
    }
    return true;
}

} // namespace

_LINE_ORDERING_DATA *XVAlloc_N_LineOrderingData(int32_t count, int32_t size, int32_t colors, int8_t is16bit)
{
    if (count < 0 || size < 0 || colors < 0)
        return nullptr;
    // A count of zero still returns one zeroed entry rather than null.
    auto *array = static_cast<_LINE_ORDERING_DATA *>(std::calloc(count > 0 ? count : 1, sizeof(_LINE_ORDERING_DATA)));
    if (!array)
        return nullptr;
    for (int32_t n = 0; n < count; ++n) {
        if (!AllocEntry(array[n], size, colors, is16bit != 0)) {
            // n + 1 includes the entry that failed part-way, while entries after it are untouched
            // zeroes.
            XVFree_N_LineOrderingData(array, n + 1);
            return nullptr;
        }
    }
    return array;
}

int32_t XVFree_N_LineOrderingData(_LINE_ORDERING_DATA *array, int32_t count)
{
    if (!array)
        return XV_ERR_LINE_FREE_NULL;
    for (int32_t n = 0; n < count; ++n)
        FreeEntry(array[n]);
    std::free(array);
    return 0;
}

uint8_t **XVGetByteData_LineOrdering(_LINE_ORDERING_DATA *entry)
{
    return entry->ppByteData;
}
uint16_t **XVGet16bitData_LineOrdering(_LINE_ORDERING_DATA *entry)
{
    return entry->pp16bitData;
}
int32_t XVGetDataSize_LineOrdering(const _LINE_ORDERING_DATA *entry)
{
    return entry->iDataSize;
}
int32_t XVGetColorNum_LineOrdering(const _LINE_ORDERING_DATA *entry)
{
    return entry->iColorNum;
}
int8_t XVGetBNULL_LineOrderingData(const _LINE_ORDERING_DATA *entry)
{
    return static_cast<int8_t>(entry->bNULL);
}
void XVSetBNULL_LineOrderingData(_LINE_ORDERING_DATA *entry, int8_t blank)
{
    entry->bNULL = static_cast<uint8_t>(blank);
}
int8_t XVGetInvalid_LineOrderingData(const _LINE_ORDERING_DATA *entry)
{
    return static_cast<int8_t>(entry->bInvalid);
}
void XVSetInvalid_LineOrderingData(_LINE_ORDERING_DATA *entry, int8_t invalid)
{
    entry->bInvalid = static_cast<uint8_t>(invalid);
}
int8_t XVGetB16bit_LineOrderingData(const _LINE_ORDERING_DATA *entry)
{
    return static_cast<int8_t>(entry->b16bit);
}

// The blank flag is copied first; a blank source leaves dst's planes as they were and skips the
// shape check.
int32_t XVCopyLineOrderingData(_LINE_ORDERING_DATA *dst, const _LINE_ORDERING_DATA *src)
{
    if (!src)
        return XV_ERR_LINE_COPY_NULL;
    dst->bNULL = src->bNULL;
    if (src->bNULL)
        return 0;
    if (dst->b16bit != src->b16bit || dst->iColorNum != src->iColorNum || dst->iDataSize != src->iDataSize)
        return XV_ERR_LINE_COPY_SHAPE;
    size_t bytes = PlaneBytes(*src);
    for (int32_t i = 0; i < src->iColorNum; ++i)
        std::memcpy(PlaneOf(*dst, i), PlaneOf(*src, i), bytes);
    return 0;
}

// Copies source planes first..last into dst planes from 0 on; with a five-plane source, first =
// last = 4 fills the only plane of a one-plane dst.
int32_t XVCopyLineOrderingData(_LINE_ORDERING_DATA *dst, const _LINE_ORDERING_DATA *src, int32_t first, int32_t last)
{
    if (!src)
        return XV_ERR_LINE_RANGE_NULL;
    dst->bNULL = src->bNULL;
    if (src->bNULL)
        return 0;
    if (dst->b16bit != src->b16bit || dst->iDataSize != src->iDataSize || first < 0 || last < first ||
        last >= src->iColorNum || dst->iColorNum != last - first + 1)
        return XV_ERR_LINE_RANGE_SHAPE;
    size_t bytes = PlaneBytes(*src);
    for (int32_t i = first; i <= last; ++i)
        std::memcpy(PlaneOf(*dst, i - first), PlaneOf(*src, i), bytes);
    return 0;
}

// Clears both flags and zeroes every plane, while the shape and the buffers stay as they are.
int32_t XVReset_N_LineOrderingData(_LINE_ORDERING_DATA *array, int32_t count)
{
    if (!array)
        return XV_ERR_LINE_RESET_NULL;
    for (int32_t n = 0; n < count; ++n) {
        _LINE_ORDERING_DATA &e = array[n];
        e.bNULL = 0;
        e.bInvalid = 0;
        size_t bytes = PlaneBytes(e);
        for (int32_t i = 0; i < e.iColorNum; ++i)
            std::memset(PlaneOf(e, i), 0, bytes);
    }
    return 0;
}

_POINT_ORDERING_DATA *XVAlloc_NLine_PointOrderingData(int32_t count, int32_t size, int32_t colors)
{
    if (count < 0 || size < 0 || colors < 0)
        return nullptr;
    // size times colours in 64 bits: 100 by 4 is 400 bytes. Anything above INT32_MAX is refused
    // because iByteSize is 32-bit.
    int64_t bytes = static_cast<int64_t>(size) * colors;
    if (bytes > INT32_MAX)
        return nullptr;
    auto *array = static_cast<_POINT_ORDERING_DATA *>(std::calloc(count > 0 ? count : 1, sizeof(_POINT_ORDERING_DATA)));
    if (!array)
        return nullptr;
    for (int32_t n = 0; n < count; ++n) {
        array[n].pByteData = static_cast<uint8_t *>(std::calloc(bytes ? bytes : 1, 1));
        if (!array[n].pByteData) {
            // Only the n buffers already allocated are passed, since the failed entry has no
            // buffer.
            XVFree_NLine_PointOrderingData(array, n);
            return nullptr;
        }
        array[n].iByteSize = static_cast<int32_t>(bytes);
        array[n].iColorNum = colors;
    }
    return array;
}

int32_t XVFree_NLine_PointOrderingData(_POINT_ORDERING_DATA *array, int32_t count)
{
    if (!array)
        return XV_ERR_POINT_FREE_NULL;
    for (int32_t n = 0; n < count; ++n) {
        // A null buffer ends the loop early: the array is freed and an error is returned.
        if (!array[n].pByteData) {
            std::free(array);
            return XV_ERR_POINT_FREE_NO_BUFFER;
        }
        std::free(array[n].pByteData);
    }
    std::free(array);
    return 0;
}

uint8_t *XVGetByteData_PointOrdering(_POINT_ORDERING_DATA *entry)
{
    return entry->pByteData;
}
int32_t XVGetByteSize_PointOrdering(const _POINT_ORDERING_DATA *entry)
{
    return entry->iByteSize;
}
int8_t XVGetBNULL_PointOrderingData(const _POINT_ORDERING_DATA *entry)
{
    return static_cast<int8_t>(entry->bNULL);
}
