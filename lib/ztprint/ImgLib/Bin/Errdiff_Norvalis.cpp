/*
 * Plugs a per-pixel step into the shared error-diffusion templates. Each exported entry casts the
 * handle and forwards to the template of the same role, instantiated with NorvalisKernel, so Step
 * is the only behaviour this file adds. The colour writers pass their plane range (KY 0..2, CM
 * 2..4, CMYK 0..4), the same ranges XVBinarization uses when it resets one group.
 */
#include "Errdiff_Norvalis.h"

#include "ErrdiffFST.h"

namespace {

using namespace errdiff_fst;

// One output pixel: equal weights, the threshold from the sequence alone,
// and blank pixels reseeding the error from the fixed pattern.
struct NorvalisKernel {
    // The pull is the plain mean of L and U added to the input scaled by 256: for v 100, L 200 and
    // U 400 this gives 25600 + 300 = 25900. Full ink returns before j moves, but a blank pixel
    // still uses one sequence entry before it reseeds, so the two extremes step the sequence
    // differently.
    static inline int32_t Step(int32_t L, int32_t U, uint32_t v, int32_t &j, int32_t &k, bool &dot)
    {
        int32_t c = int32_t(v << 8) + ((L + U) >> 1);
        if (v == kTop) {
            dot = true;
            return c - kFull;
        }
        int32_t threshold = int32_t(xvht::THREOK[j]) * 65536;
        // The sequence index wraps at 4096 entries and the reseed index k wraps at 256.
        j = (j + 1) & 4095;
        if (v == 0) {
            dot = false;
            int32_t e = InitErr(k);
            k = (k + 1) & 255;
            return e;
        }
        return Decide(c, threshold, dot);
    }
};

// Casts the opaque handle back to the framework's type with no check, so whatever the caller
// passed reaches the templates as it is.
ErrdiffFSTHandle *H(void *handle)
{
    return static_cast<ErrdiffFSTHandle *>(handle);
}

} // namespace

void *OpenErrdiff_Norvalis(int32_t width, int32_t planes, int32_t, LAYER_INFO *, uint8_t hr)
{
    return Open<NorvalisKernel>(width, planes, hr);
}

void ResetErrdiff_Norvalis(void *handle)
{
    // Asks for planes 0..10, a range wider than the five planes the header names, through the same
    // call that the per-group reset uses.
    ResetPlanes(H(handle), 0, 10);
}

void ResetErrdiff_Norvalis_Planes(void *handle, int32_t first, int32_t end)
{
    ResetPlanes(H(handle), first, end);
}

void CloseErrdiff_Norvalis(void *handle)
{
    Close(H(handle));
}

void WriteErrdiff_From2_Norvalis_InFF00_KY(void *handle, uint16_t **src, uint8_t **dst, int32_t width)
{
    WriteColour<NorvalisKernel>(H(handle), src, dst, width, 0, 2, 0);
}

void WriteErrdiff_From2_Norvalis_InFF00_CM(void *handle, uint16_t **src, uint8_t **dst, int32_t width)
{
    WriteColour<NorvalisKernel>(H(handle), src, dst, width, 2, 4, 1);
}

void WriteErrdiff_From2_Norvalis_InFF00_CMYK(void *handle, uint16_t **src, uint8_t **dst, int32_t width)
{
    WriteColour<NorvalisKernel>(H(handle), src, dst, width, 0, 4, 1);
}

void WriteErrdiff_From2_Norvalis_InFF00_WHITE(void *handle, uint16_t **src, uint8_t **dst, int32_t width)
{
    WriteWhite<NorvalisKernel>(H(handle), src, dst, width);
}

void WriteErrdiff_From2_Norvalis_InFF00(void *handle, uint16_t **src, uint8_t **dst, int32_t width)
{
    WriteAll<NorvalisKernel>(H(handle), src, dst, width);
}

void WriteErrdiff_From2_Norvalis_W800_InFF00(void *handle, uint16_t **src, uint8_t **dst, int32_t width)
{
    WriteW800<NorvalisKernel>(H(handle), src, dst, width);
}

void WriteErrdiff_From2_Norvalis_TatiW4_InFF00(void *handle, uint16_t **src, uint8_t **dst, int32_t width)
{
    WriteTatiW4<NorvalisKernel>(H(handle), src, dst, width);
}

void WriteErrdiff_From2_Norvalis_In16bit(void *handle, uint16_t **src, uint32_t **dst, int32_t width, int32_t stride,
                                         int32_t lines)
{
    WriteIn16bit<NorvalisKernel>(H(handle), src, dst, width, stride, lines);
}

int32_t DrawErrdiff_Norvalis_Starts(void *handle, int32_t first, int32_t end, int32_t gen, int32_t *starts)
{
    return DrawStarts<NorvalisKernel>(H(handle), first, end, gen, starts);
}

void WriteErrdiff_Norvalis_Plane(void *handle, uint16_t *src, uint8_t *dst, int32_t width, int32_t plane, int32_t start)
{
    WritePlane<NorvalisKernel>(H(handle), src, dst, width, plane, start);
}
