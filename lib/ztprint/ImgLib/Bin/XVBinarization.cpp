/*
 * Opens one of several halftoning methods by type and routes 16-bit line entries through it. A
 * line can go through whole (XVBinarization), as three plane groups KY, CM and W that may run on
 * separate threads, or, for the two sequence kernels, plane by plane after XVBinarization_Starts
 * has drawn the start indices of that line. The handle keeps per-group and per-plane done flags. A
 * run of blank lines therefore resets the method's state only once, and any written line clears
 * the flags again. A failed open returns the -1 sentinel rather than null.
 */
#include "XVBinarization.h"

#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "Case_KQ13v4.h"
#include "Errdiff_KQ13.h"
#include "Errdiff_KQ13Internal.h"
#include "Errdiff_Norvalis.h"
#include "Errdiff_Variable.h"
#include "XVBinarizationInternal.h"
#include "XVDither.h"

using namespace xvbin;

namespace {

// -1 is the value Failed hands out, so the entries treat both it and null as no handle and return
// quietly.
bool IsHandle(const void *h)
{
    return h != nullptr && h != reinterpret_cast<const void *>(intptr_t(-1));
}

// The sentinel, not null, is what a failed open returns, so callers must test for both values.
_BINARIZATION_PARAM *Failed(int32_t *rc, int32_t code)
{
    if (rc)
        *rc = code;
    return reinterpret_cast<_BINARIZATION_PARAM *>(intptr_t(-1));
}

// Only these types have their line length bounded by the width given at open; the dither and the
// direct quantiser are bounded by the output size alone.
bool IsErrorDiffusion(int32_t type)
{
    return type == XV_BINARIZATION_NORVALIS || type == XV_BINARIZATION_KQ13V2 || type == XV_BINARIZATION_KQ13V4 ||
           type == XV_BINARIZATION_KQ13V4_WHITE_V2 || type == XV_BINARIZATION_VARIABLE;
}

// Bits per pixel that a group's writer puts out, before the doubling.
int BitsOf(const _BINARIZATION_PARAM &b, Group g)
{
    // The KQ13V4_WHITE_V2 case matches WritersOf, which gives that type the two-bit colour writers
    // and the one-bit white writer.
    switch (b.type) {
    case XV_BINARIZATION_DITHER:
        return b.twoBitDither ? 2 : 1;
    case XV_BINARIZATION_KQ13V4:
    case XV_BINARIZATION_CASE_KQ13V4:
        return 2;
    case XV_BINARIZATION_KQ13V4_WHITE_V2:
        return g == kW ? 1 : 2;
    default:
        return 1;
    }
}

int64_t BytesNeeded(const _BINARIZATION_PARAM &b, Group g, int32_t count)
{
    // The dither is never doubled by hr. Example: 1000 pixels, hr 1, two bits gives 2000 pixels
    // and (4000 + 7) / 8 = 500 bytes; 1001 pixels at one bit and hr 0 gives 126 bytes.
    int64_t pixels = b.type == XV_BINARIZATION_DITHER ? count : int64_t(count) << b.hr;
    return (pixels * BitsOf(b, g) + 7) / 8;
}

// The input must carry 16-bit planes, the output byte planes.
int32_t CheckEntries(const _LINE_ORDERING_DATA *in, const _LINE_ORDERING_DATA *out, int32_t planes)
{
    // A missing 16-bit input is reported before any shape problem; both entries need at least as
    // many planes as asked for.
    if (!in || !in->b16bit || !in->pp16bitData)
        return XV_ERR_BIN_NO_16BIT;
    if (in->iColorNum < planes || !out || out->b16bit || !out->ppByteData || out->iColorNum < planes)
        return XV_ERR_BIN_SHAPE;
    return 0;
}

// The line must fit what the method was opened for and what the output holds.
int32_t CheckSizes(const _BINARIZATION_PARAM &b, const _LINE_ORDERING_DATA *in, const _LINE_ORDERING_DATA *out,
                   std::initializer_list<Group> groups)
{
    // A negative size is refused. Every listed group is checked against the same single output
    // size.
    if (in->iDataSize < 0 || (IsErrorDiffusion(b.type) && in->iDataSize > b.width))
        return XV_ERR_BIN_SHAPE;
    for (Group g : groups)
        if (BytesNeeded(b, g, in->iDataSize) > out->iDataSize)
            return XV_ERR_BIN_SHAPE;
    return 0;
}

// Relaxed order only stores the flag itself; it orders none of the plane data written around it.
void SetBlank(_LINE_ORDERING_DATA *out, bool blank)
{
    // The three group entries mark the same line from different threads.
    __atomic_store_n(&out->bNULL, uint8_t(blank ? 1 : 0), __ATOMIC_RELAXED);
}

// Restarts the part of the method that a group halftones.
void ResetGroup(_BINARIZATION_PARAM &b, Group g)
{
    // The plane ranges KY 0..2, CM 2..4 and W 4..5 match kGroupFirst and kGroupEnd below.
    switch (b.type) {
    case XV_BINARIZATION_NORVALIS:
        ResetErrdiff_Norvalis_Planes(b.method, g == kKY ? 0 : g == kCM ? 2 : 4, g == kKY ? 2 : g == kCM ? 4 : 5);
        break;
    case XV_BINARIZATION_VARIABLE:
        ResetErrdiff_Variable_Planes(b.method, g == kKY ? 0 : g == kCM ? 2 : 4, g == kKY ? 2 : g == kCM ? 4 : 5);
        break;
    case XV_BINARIZATION_KQ13V2:
    case XV_BINARIZATION_KQ13V4:
    case XV_BINARIZATION_KQ13V4_WHITE_V2: {
        // The KQ13 groups are K with C and M with Y.
        static const unsigned kMask[kGroups] = {(1u << KQ13_K) | (1u << KQ13_C), (1u << KQ13_M) | (1u << KQ13_Y),
                                                1u << KQ13_W};
        // For KY the mask is bits 0 and 1, that is 3; for W it is bit 4 alone.
        ResetErrdiff_KQ13_Records(b.method, kMask[g]);
        break;
    }
    default:
        break; // the dither and the direct quantiser keep no state
    }
}

void ResetMethod(_BINARIZATION_PARAM &b)
{
    // Resets the whole method and marks every group and plane as done, so blank lines that follow
    // skip the reset until some line is written.
    switch (b.type) {
    case XV_BINARIZATION_NORVALIS:
        ResetErrdiff_Norvalis(b.method);
        break;
    case XV_BINARIZATION_KQ13V2:
        ResetErrdiff_KQ13v2(b.method);
        break;
    case XV_BINARIZATION_KQ13V4:
    case XV_BINARIZATION_KQ13V4_WHITE_V2:
        ResetErrdiff_KQ13v4(b.method);
        break;
    case XV_BINARIZATION_CASE_KQ13V4:
        ResetCase_KQ13v4(b.method);
        break;
    case XV_BINARIZATION_VARIABLE:
        ResetErrdiff_Variable(b.method);
        break;
    default:
        break;
    }
    for (uint8_t &done : b.resetDone)
        done = 1;
    for (uint8_t &done : b.planeResetDone)
        done = 1;
}

bool AllResetDone(const _BINARIZATION_PARAM &b)
{
    return b.resetDone[kKY] && b.resetDone[kCM] && b.resetDone[kW];
}

using Writer = void (*)(void *, uint16_t **, uint8_t **, int32_t);

// Writer of each type per group entry (dither excepted).
struct GroupWriters {
    Writer ky, cm, w;
};

// The table is indexed straight by type, with no bound check here, so its rows must follow the
// type values in order; that order rests on the range check in OpenXVBinarizationParam.
const GroupWriters *WritersOf(int32_t type)
{
    static const GroupWriters kTable[] = {
        {nullptr, nullptr, nullptr}, // dither: planes through XVDither16
        {WriteErrdiff_From2_Norvalis_InFF00_KY, WriteErrdiff_From2_Norvalis_InFF00_CM,
         WriteErrdiff_From2_Norvalis_InFF00_WHITE},
        {WriteErrdiff_From_KQ13v2_InFF00_KC, WriteErrdiff_From_KQ13v2_InFF00_MY, WriteErrdiff_From_KQ13v2_InFF00_W},
        {WriteErrdiff_From_KQ13v4_InFF00_KC, WriteErrdiff_From_KQ13v4_InFF00_MY, WriteErrdiff_From_KQ13v4_InFF00_W},
        {WriteCase_KQ13v4_KY, WriteCase_KQ13v4_CM, WriteCase_KQ13v4_WHITE},
        {WriteErrdiff_From_KQ13v4_InFF00_KC, WriteErrdiff_From_KQ13v4_InFF00_MY, WriteErrdiff_From_KQ13v2_InFF00_W},
        {WriteErrdiff_From2_Variable_InFF00_KY, WriteErrdiff_From2_Variable_InFF00_CM,
         WriteErrdiff_From2_Variable_InFF00_WHITE},
    };
    return &kTable[type];
}

// A blank line marks the output blank and resets this group's state at most once per blank run.
// Otherwise the group's writer runs and its done flag is cleared. Only the dither reports a code,
// because the other writers return nothing.
int32_t GroupEntry(_BINARIZATION_PARAM *b, _LINE_ORDERING_DATA *in, _LINE_ORDERING_DATA *out, int32_t lineNo, Group g)
{
    if (!IsHandle(b))
        return 0;
    // The white group needs five planes in both entries, the colour groups four.
    if (int32_t rc = CheckEntries(in, out, g == kW ? 5 : 4))
        return rc;
    if (in->bNULL) {
        SetBlank(out, true);
        if (!b->resetDone[g]) {
            ResetGroup(*b, g);
            b->resetDone[g] = 1;
        }
        return 0;
    }
    if (int32_t rc = CheckSizes(*b, in, out, {g}))
        return rc;
    const int32_t count = in->iDataSize;
    int32_t rc = 0;
    if (b->type == XV_BINARIZATION_DITHER) {
        auto *d = static_cast<XV_DITHER_PARAM *>(b->method);
        rc = g == kKY   ? XVDither16(d, in->pp16bitData, out->ppByteData, count, lineNo, 0, 2)
             : g == kCM ? XVDither16(d, in->pp16bitData, out->ppByteData, count, lineNo, 2, 4)
                        : XVDither16(d, in->pp16bitData, out->ppByteData, count, lineNo, 4, 5);
    } else {
        const GroupWriters *w = WritersOf(b->type);
        (g == kKY ? w->ky : g == kCM ? w->cm : w->w)(b->method, in->pp16bitData, out->ppByteData, count);
    }
    SetBlank(out, false);
    b->resetDone[g] = 0;
    return rc;
}

// Colour and white writers of the all-planes entry.
void WriteAllPlanes(_BINARIZATION_PARAM &b, uint16_t **src, uint8_t **dst, int32_t count)
{
    // The two table KQ13 types take one combined call when colour and white are both present; the
    // other types run colour and white as separate calls. With neither flag set nothing is
    // written, yet XVBinarization still marks the line as not blank.
    const bool colour = b.colourPresent, white = b.whitePresent;
    void *m = b.method;
    switch (b.type) {
    case XV_BINARIZATION_NORVALIS:
        if (colour)
            WriteErrdiff_From2_Norvalis_InFF00_CMYK(m, src, dst, count);
        if (white)
            WriteErrdiff_From2_Norvalis_InFF00_WHITE(m, src, dst, count);
        break;
    case XV_BINARIZATION_KQ13V2:
        if (colour)
            (white ? WriteErrdiff_From_KQ13v2_InFF00_CMYKW : WriteErrdiff_From_KQ13v2_InFF00_CMYK)(m, src, dst, count);
        else if (white)
            WriteErrdiff_From_KQ13v2_InFF00_W(m, src, dst, count);
        break;
    case XV_BINARIZATION_KQ13V4:
        if (colour)
            (white ? WriteErrdiff_From_KQ13v4_InFF00_CMYKW : WriteErrdiff_From_KQ13v4_InFF00_CMYK)(m, src, dst, count);
        else if (white)
            WriteErrdiff_From_KQ13v4_InFF00_W(m, src, dst, count);
        break;
    case XV_BINARIZATION_CASE_KQ13V4:
        if (colour)
            WriteCase_KQ13v4_CMYK(m, src, dst, count);
        if (white)
            WriteCase_KQ13v4_WHITE(m, src, dst, count);
        break;
    case XV_BINARIZATION_KQ13V4_WHITE_V2:
        if (colour)
            WriteErrdiff_From_KQ13v4_InFF00_CMYK(m, src, dst, count);
        if (white)
            WriteErrdiff_From_KQ13v2_InFF00_W(m, src, dst, count);
        break;
    case XV_BINARIZATION_VARIABLE:
        if (colour)
            WriteErrdiff_From2_Variable_InFF00_CMYK(m, src, dst, count);
        if (white)
            WriteErrdiff_From2_Variable_InFF00_WHITE(m, src, dst, count);
        break;
    default:
        break;
    }
}

} // namespace

// The type must fall in the DITHER..VARIABLE range. calloc leaves the colour and white flags at 0
// until a layer sets them: any colour layer sets colour, and any white plane index other than -1
// sets white. The KQ13 opens get the layer-derived white flag, not the white argument, which only
// chooses 4 or 5 planes.
_BINARIZATION_PARAM *OpenXVBinarizationParam(BINARIZATION_TYPE type, RESOLUTION res, int8_t cmykInput, int32_t width,
                                             int8_t white, int8_t, int8_t useTableFile, char *tablePath,
                                             int32_t layerCount, LAYER_INFO *layers, int32_t *rc)
{
    const int32_t t = static_cast<int32_t>(type);
    if (rc)
        *rc = 0;
    if (t < XV_BINARIZATION_DITHER || t > XV_BINARIZATION_VARIABLE)
        return Failed(rc, XV_ERR_BIN_TYPE);
    if (width < 0)
        return Failed(rc, XV_ERR_BIN_OPEN);
    auto *b = static_cast<_BINARIZATION_PARAM *>(std::calloc(1, sizeof(_BINARIZATION_PARAM)));
    if (!b)
        return Failed(rc, XV_ERR_BIN_OPEN);
    b->type = t;
    b->width = width;
    for (int32_t i = 0; layers && i < layerCount; ++i) {
        if (layers[i].bColor)
            b->colourPresent = 1;
        if (layers[i].iWhitePlane1 != -1)
            b->whitePresent = 1;
    }
    b->planes = white ? 5 : 4;
    // Doubling applies only at horizontal resolution 3 with non-CMYK input, while the two-bit
    // dither follows that resolution alone.
    b->hr = res.iResolutionH == 3 && cmykInput == 0 ? 1 : 0;
    b->twoBitDither = res.iResolutionH == 3 ? 1 : 0;
    switch (t) {
    case XV_BINARIZATION_DITHER:
        b->method = OpenXVDitherParam(res);
        break;
    case XV_BINARIZATION_NORVALIS:
        b->method = OpenErrdiff_Norvalis(width, b->planes, layerCount, layers, b->hr);
        break;
    case XV_BINARIZATION_KQ13V2:
        b->method = OpenErrdiff_KQ13v2(useTableFile, tablePath, res, b->hr, int8_t(b->whitePresent), width, b->planes,
                                       layerCount, layers);
        break;
    case XV_BINARIZATION_KQ13V4:
    case XV_BINARIZATION_KQ13V4_WHITE_V2:
        b->method = OpenErrdiff_KQ13v4(useTableFile, tablePath, res, b->hr, int8_t(b->whitePresent), width, b->planes,
                                       layerCount, layers);
        break;
    case XV_BINARIZATION_CASE_KQ13V4:
        b->method = OpenCase_KQ13v4(b->hr);
        break;
    case XV_BINARIZATION_VARIABLE:
        b->method = OpenErrdiff_Variable(width, b->planes, layerCount, layers, b->hr);
        break;
    }
    for (uint8_t &done : b->resetDone)
        done = 1;
    for (uint8_t &done : b->planeResetDone)
        done = 1;
    // The direct quantiser's handle is its high-resolution flag, so 0 is valid there.
    const bool failed = b->method == reinterpret_cast<void *>(intptr_t(-1)) ||
                        (b->method == nullptr && t != XV_BINARIZATION_CASE_KQ13V4);
    if (failed) {
        // Only the handle is freed; a method that returned the sentinel has nothing to close.
        std::free(b);
        return Failed(rc, XV_ERR_BIN_OPEN);
    }
    return b;
}

// Closes the method by its type, then frees the handle. Only the dither's close result is passed
// back.
int32_t CloseXVBinarizationParam(_BINARIZATION_PARAM *handle)
{
    if (!IsHandle(handle))
        return XV_ERR_BIN_CLOSE;
    int32_t rc = 0;
    switch (handle->type) {
    case XV_BINARIZATION_DITHER:
        rc = CloseXVDitherParam(static_cast<XV_DITHER_PARAM *>(handle->method));
        break;
    case XV_BINARIZATION_NORVALIS:
        CloseErrdiff_Norvalis(handle->method);
        break;
    case XV_BINARIZATION_KQ13V2:
        CloseErrdiff_KQ13v2(handle->method);
        break;
    case XV_BINARIZATION_KQ13V4:
    case XV_BINARIZATION_KQ13V4_WHITE_V2:
        CloseErrdiff_KQ13v4(handle->method);
        break;
    case XV_BINARIZATION_CASE_KQ13V4:
        CloseCase_KQ13v4(handle->method);
        break;
    case XV_BINARIZATION_VARIABLE:
        CloseErrdiff_Variable(handle->method);
        break;
    }
    std::free(handle);
    return rc;
}

// Skips the reset when all three groups are already done; the plane flags are not checked. The
// call then resolves to the typed overload because b has that type.
int32_t XVResetBinarizationParam(void *handle)
{
    if (!IsHandle(handle))
        return XV_ERR_BIN_RESET;
    auto *b = static_cast<_BINARIZATION_PARAM *>(handle);
    if (AllResetDone(*b))
        return 0;
    return XVResetBinarizationParam(b);
}

// Resets regardless of the done flags and sets them all.
int32_t XVResetBinarizationParam(_BINARIZATION_PARAM *param)
{
    if (!param)
        return XV_ERR_BIN_RESET_NULL;
    ResetMethod(*param);
    return 0;
}

// Needs five planes only when a white layer is present. The entries and their sizes are kept on
// the handle. Sizes are checked for all three groups, even a group that will not be written.
int32_t XVBinarization(_BINARIZATION_PARAM *b, _LINE_ORDERING_DATA *in, _LINE_ORDERING_DATA *out, int32_t lineNo)
{
    if (!IsHandle(b))
        return 0;
    if (int32_t rc = CheckEntries(in, out, b->whitePresent ? 5 : 4))
        return rc;
    b->in = in;
    b->out = out;
    b->inSize = in->iDataSize;
    b->outSize = out->iDataSize;
    if (in->bNULL) {
        SetBlank(out, true);
        if (!AllResetDone(*b))
            ResetMethod(*b);
        return 0;
    }
    if (int32_t rc = CheckSizes(*b, in, out, {kKY, kCM, kW}))
        return rc;
    const int32_t count = in->iDataSize;
    int32_t rc = 0;
    if (b->type == XV_BINARIZATION_DITHER) {
        auto *d = static_cast<XV_DITHER_PARAM *>(b->method);
        if (b->colourPresent)
            rc = XVDither16(d, in->pp16bitData, out->ppByteData, count, lineNo, 0, 4);
        if (b->whitePresent && rc == 0)
            rc = XVDither16(d, in->pp16bitData, out->ppByteData, count, lineNo, 4, 5);
    } else {
        WriteAllPlanes(*b, in->pp16bitData, out->ppByteData, count);
    }
    SetBlank(out, false);
    // Every group and plane flag is cleared, so the next blank line resets everything once.
    for (uint8_t &done : b->resetDone)
        done = 0;
    for (uint8_t &done : b->planeResetDone)
        done = 0;
    return rc;
}

int32_t XVBinarization_KY(_BINARIZATION_PARAM *handle, _LINE_ORDERING_DATA *in, _LINE_ORDERING_DATA *out,
                          int32_t lineNo)
{
    return GroupEntry(handle, in, out, lineNo, kKY);
}

int32_t XVBinarization_CM(_BINARIZATION_PARAM *handle, _LINE_ORDERING_DATA *in, _LINE_ORDERING_DATA *out,
                          int32_t lineNo)
{
    return GroupEntry(handle, in, out, lineNo, kCM);
}

int32_t XVBinarization_W(_BINARIZATION_PARAM *handle, _LINE_ORDERING_DATA *in, _LINE_ORDERING_DATA *out, int32_t lineNo)
{
    return GroupEntry(handle, in, out, lineNo, kW);
}

// Returns the first negative result in array order. Positive results are ignored, and a null array
// or a count of zero gives 0.
int32_t XVFirstFailure(const int32_t *results, int32_t count)
{
    for (int32_t i = 0; results && i < count; ++i)
        if (results[i] < 0)
            return results[i];
    return 0;
}

namespace {

bool SplitsPlanes(int32_t type)
{
    // Only these two types have the start-drawing and per-plane entries that the split path needs.
    return type == XV_BINARIZATION_VARIABLE || type == XV_BINARIZATION_NORVALIS;
}

// First plane, end plane and generator of each group's writer.
constexpr int32_t kGroupFirst[kGroups] = {0, 2, 4}, kGroupEnd[kGroups] = {2, 4, 5}, kGroupGen[kGroups] = {0, 1, 2};

} // namespace

// Gives 2, 2 or 1 for KY, CM or W, and 0 for an unsplittable type, a bad group or no handle; the
// two split entries use 0 as their refusal.
int32_t XVBinarizationGroupPlanes(const _BINARIZATION_PARAM *b, int32_t group)
{
    if (!IsHandle(b) || group < 0 || group >= kGroups || !SplitsPlanes(b->type))
        return 0;
    return kGroupEnd[group] - kGroupFirst[group];
}

// Must run before XVBinarization_Plane for the same line, since it fills starts and sets the
// line's blank flag. starts needs room for two entries, because both are set to -1 before anything
// is drawn. A null starts gives the type error too.
int32_t XVBinarization_Starts(_BINARIZATION_PARAM *b, _LINE_ORDERING_DATA *in, _LINE_ORDERING_DATA *out, int32_t group,
                              int32_t *starts)
{
    if (XVBinarizationGroupPlanes(b, group) == 0 || !starts)
        return XV_ERR_BIN_TYPE;
    const Group g = Group(group);
    if (int32_t rc = CheckEntries(in, out, g == kW ? 5 : 4))
        return rc;
    starts[0] = starts[1] = -1; // a plane the writer would not draw for is not written
    if (in->bNULL) {
        SetBlank(out, true);
        b->resetDone[g] = 1; // the planes restart on their own threads
        return 0;
    }
    if (int32_t rc = CheckSizes(*b, in, out, {g}))
        return rc;
    (b->type == XV_BINARIZATION_VARIABLE ? DrawErrdiff_Variable_Starts : DrawErrdiff_Norvalis_Starts)(
        b->method, kGroupFirst[g], kGroupEnd[g], kGroupGen[g], starts);
    SetBlank(out, false);
    b->resetDone[g] = 0;
    return 0;
}

// The plane is first plus index, so CM with index 1 is plane 3. On a blank line only this plane is
// reset, once per blank run, through its own flag. A start below 0 writes nothing, but the plane's
// flag is still cleared. The output's blank flag is left to XVBinarization_Starts.
int32_t XVBinarization_Plane(_BINARIZATION_PARAM *b, _LINE_ORDERING_DATA *in, _LINE_ORDERING_DATA *out, int32_t group,
                             int32_t index, const int32_t *starts)
{
    const int32_t planes = XVBinarizationGroupPlanes(b, group);
    if (planes == 0 || index < 0 || index >= planes || !starts)
        return XV_ERR_BIN_TYPE;
    const Group g = Group(group);
    if (int32_t rc = CheckEntries(in, out, g == kW ? 5 : 4))
        return rc;
    // Sizes are checked only for a line that will be drawn.
    if (!in->bNULL)
        if (int32_t rc = CheckSizes(*b, in, out, {g}))
            return rc;
    const int32_t plane = kGroupFirst[group] + index;
    const bool variable = b->type == XV_BINARIZATION_VARIABLE;
    if (in->bNULL) {
        if (!b->planeResetDone[plane]) {
            (variable ? ResetErrdiff_Variable_Planes : ResetErrdiff_Norvalis_Planes)(b->method, plane, plane + 1);
            b->planeResetDone[plane] = 1;
        }
        return 0;
    }
    if (starts[index] >= 0)
        (variable ? WriteErrdiff_Variable_Plane : WriteErrdiff_Norvalis_Plane)(
            b->method, in->pp16bitData[plane], out->ppByteData[plane], in->iDataSize, plane, starts[index]);
    b->planeResetDone[plane] = 0;
    return 0;
}
