/* Line setter lifecycle and the two line operations. */
#include <climits>
#include <initializer_list>
#include <cstdlib>
#include <cstring>

#include "XVSetNLineInternal.h"

using namespace xvset;

namespace {

// Slots 0..3 are the colours and 4..5 the white planes. Each slot owns three dot counters, so the
// setter uses dots[0..17].
constexpr int32_t kSlots = 6;
/* Plane-mask bit that keeps each colour slot (K, Y, C, M). */
constexpr int32_t kPlaneMaskBit[4] = {8, 4, 1, 2};

// Each byte holds four two-bit pixels, and a nonzero value v survives only when bit v-1 of mask is
// set. With mask 5, 0xE4 becomes 0xC4 because the value-2 pixel is dropped.
void BuildSizeMaskTable(int32_t mask, uint8_t table[256])
{
    for (int b = 0; b < 256; ++b) {
        uint8_t kept = 0;
        for (int k = 0; k < 8; k += 2) {
            int v = (b >> k) & 3;
            if (v != 0 && (mask >> (v - 1)) & 1)
                kept = uint8_t(kept | (v << k));
        }
        table[b] = kept;
    }
}

/* Plane of the halftoned line that a slot reads, -1 when the layer does not
 * print it. Slot 5 for counting falls back to the first white plane: a
 * white plane printed twice is counted twice. */
int32_t WritePlane(const LAYER_INFO &l, int32_t slot)
{
    // Colour slots read the plane of the same index. Slot 5 writes the second white plane only
    // when a first one exists.
    if (slot < 4)
        return l.bColor ? slot : -1;
    return slot == 4 ? l.iWhitePlane1 : (l.iWhitePlane1 == -1 ? -1 : l.iWhitePlane2);
}

int32_t CountPlane(const LAYER_INFO &l, int32_t slot)
{
    if (slot < 5)
        return WritePlane(l, slot);
    if (l.iWhitePasses == 0)
        return -1;
    return l.iWhitePlane2 != -1 ? l.iWhitePlane2 : l.iWhitePlane1;
}

// Under type 5 the white slots are one bit per pixel while colours are two, so the same pixels
// take half the bytes: 100 colour bytes give 50.
int32_t SlotBytes(const _SET_NLINE_PARAM *s, int32_t slot, int32_t n)
{
    return slot >= 4 && s->type == 5 ? n / 2 : n;
}

/* Every plane the setter will touch exists and fits its buffer. */
bool LineFits(const _SET_NLINE_PARAM *s, const _LINE_ORDERING_DATA *line)
{
    if (line == nullptr || line->ppByteData == nullptr || line->b16bit || line->iDataSize < 0 ||
        line->iDataSize > s->bytesPerLine)
        return false;
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        // Both planes are checked because slot 5 may count a different plane from the one it
        // writes.
        for (int32_t plane : {WritePlane(s->layer, slot), CountPlane(s->layer, slot)}) {
            if (plane == -1)
                continue;
            if (plane < 0 || plane >= line->iColorNum || line->ppByteData[plane] == nullptr)
                return false;
        }
    }
    return true;
}

// Runs after the write loop, so the dots reflect the size mask and the planes the plane mask
// cleared.
void CountLine(_SET_NLINE_PARAM *s, const _LINE_ORDERING_DATA *line)
{
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        int32_t plane = CountPlane(s->layer, slot);
        if (plane == -1)
            continue;
        bool twoBit = slot < 4 ? (s->type == 3 || s->type == 4 || s->type == 5) : (s->type == 3 || s->type == 4);
        CountDots(line->ppByteData[plane], SlotBytes(s, slot, line->iDataSize), twoBit, s->dots + 3 * slot);
    }
}

} // namespace

// Failure returns the all-ones sentinel rather than null; IsNone treats both as no setter.
// compression must be 0 (none), 1 (PackBits) or 2 (zlib).
_SET_NLINE_PARAM *OpenXVSetNLineParam(LAYER_INFO layer, int32_t bytesPerLine, BINARIZATION_TYPE type,
                                      COMPRESSION_TYPE compression, int32_t ratio, WHITEDATA_TYPE white,
                                      int32_t planeMask, int32_t sizeMask, void *writer, int32_t *rc)
{
    auto *none = reinterpret_cast<_SET_NLINE_PARAM *>(intptr_t(-1));
    const int32_t comp = int32_t(compression);
    if (bytesPerLine < 0 || bytesPerLine == INT32_MAX || comp < 0 || comp > 2) {
        if (rc)
            *rc = XV_ERR_SET_OPEN;
        return none;
    }
    // calloc zeroes the counters, lineCount and zReady, so cleanup and counting start from a known
    // state.
    auto *s = static_cast<_SET_NLINE_PARAM *>(std::calloc(1, sizeof(_SET_NLINE_PARAM)));
    if (s)
        s->buffer = static_cast<uint8_t *>(std::malloc(size_t(bytesPerLine) + 1));
    if (s && s->buffer && comp == 2)
        s->zReady = deflateInit(&s->z, Z_DEFAULT_COMPRESSION) == Z_OK;
    if (!s || !s->buffer || (comp == 2 && !s->zReady)) {
        if (s)
            std::free(s->buffer);
        std::free(s);
        if (rc)
            *rc = XV_ERR_SET_OPEN;
        return none;
    }
    s->writer = static_cast<_SENDCMD_PARAM *>(writer);
    s->type = int32_t(type);
    s->compression = comp;
    s->ratio = ratio;
    s->bytesPerLine = bytesPerLine;
    s->inForce = 1; /* the layer's first commands announce the configured type */
    s->planeMask = planeMask;
    s->sizeMask = sizeMask;
    s->layer = layer;
    s->white = white;
    // Extremes, so the first line sent sets both. XVSet_N_EmpryLineData reads them to see whether
    // anything was sent.
    s->firstLine = INT32_MAX;
    s->lastLine = INT32_MIN;
    BuildSizeMaskTable(sizeMask, s->sizeMaskTable);
    if (rc)
        *rc = 0;
    return s;
}

int32_t CloseXVSetNLineParam(_SET_NLINE_PARAM *s)
{
    if (IsNone(s))
        return XV_ERR_SET_CLOSE_NULL;
    // deflateEnd only when deflateInit succeeded.
    if (s->zReady)
        deflateEnd(&s->z);
    std::free(s->buffer);
    std::free(s);
    return 0;
}

// Points into the setter and stays valid until CloseXVSetNLineParam.
int32_t *XVGetDotNum(_SET_NLINE_PARAM *s)
{
    return IsNone(s) ? nullptr : s->dots;
}

int32_t XVSet_N_LineData(_SET_NLINE_PARAM *s, _LINE_ORDERING_DATA *line, int8_t whiteChannels)
{
    if (IsNone(s) || line == nullptr)
        return XV_ERR_SET_LINE;
    if (line->bNULL) {
        /* Prints nothing; its planes may hold an older line, so no dots. */
        s->lineCount += 1;
        return 0;
    }
    if (!LineFits(s, line))
        return XV_ERR_SET_LINE;
    const int32_t n = line->iDataSize;
    // Shared by all slots of this line, so the line number goes out once, before the first raster
    // record.
    int8_t lineSent = 0;
    int32_t result = 0;
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        const int32_t plane = WritePlane(s->layer, slot);
        if (plane == -1) {
            if (slot < 4)
                continue;
            break; /* no first white plane, or no second */
        }
        uint8_t *bytes = line->ppByteData[plane];
        const int32_t count = SlotBytes(s, slot, n);
        // A planeMask of 0 keeps every colour. Otherwise a slot without its bit (K 8, Y 4, C 1, M
        // 2) is cleared in the caller's line and sends nothing.
        if (slot < 4 && s->planeMask != 0 && !(s->planeMask & kPlaneMaskBit[slot])) {
            std::memset(bytes, 0, size_t(count));
            continue;
        }
        // Applied in place, colour slots only, so CountLine later counts the masked dots.
        if (slot < 4 && s->sizeMask != 0)
            for (int32_t i = 0; i < count; ++i)
                bytes[i] = s->sizeMaskTable[bytes[i]];
        int32_t left = 0, right = 0;
        AnalyzeOffset(slot, bytes, count, BINARIZATION_TYPE(s->type), &left, &right);
        // An all-zero plane sends no record. If every slot is blank, no line number is sent and
        // firstLine and lastLine stay unchanged.
        if (left == count)
            continue;
        result = TiffAndSend(s, &lineSent, bytes, count, slot, left, right, whiteChannels);
        if (result < 0)
            break;
    }
    CountLine(s, line);
    // Advances for every line, blank or not, so it is the line number TiffAndSend announces.
    s->lineCount += 1;
    return result;
}

int32_t XVSet_N_EmpryLineData(_SET_NLINE_PARAM *s, _LINE_ORDERING_DATA *line, int8_t whiteChannels)
{
    if (IsNone(s) || line == nullptr)
        return XV_ERR_SET_LINE;
    // Any sent line sets both bounds, so this returns once the layer has output.
    if (s->firstLine != INT32_MAX && s->lastLine != INT32_MIN)
        return 0;
    const LAYER_INFO &l = s->layer;
    int32_t slot;
    // Only a colour-only layer (slot 0) or a white-only layer (slot 4) gets the empty record;
    // mixed layers return 0.
    if (l.bColor && l.iWhitePlane1 == -1 && l.iWhitePlane2 == -1)
        slot = 0;
    else if (!l.bColor && (l.iWhitePlane1 != -1 || l.iWhitePlane2 != -1))
        slot = 4;
    else
        return 0;
    if (line->ppByteData == nullptr || line->b16bit || line->iColorNum < 1 || line->ppByteData[0] == nullptr ||
        line->iDataSize < 0 || line->iDataSize > s->bytesPerLine)
        return XV_ERR_SET_LINE;
    std::memset(line->ppByteData[0], 0, size_t(line->iDataSize));
    const int32_t count = SlotBytes(s, slot, line->iDataSize);
    int32_t left = 0, right = 0;
    AnalyzeOffset(0, line->ppByteData[0], count, BINARIZATION_TYPE(s->type), &left, &right);
    // Resets lineCount so the announced line is 0. The cleared plane gives left equal to count, so
    // the raster record carries no data.
    s->lineCount = 0;
    int8_t lineSent = 0;
    return TiffAndSend(s, &lineSent, line->ppByteData[0], count, slot, left, right, whiteChannels);
}
