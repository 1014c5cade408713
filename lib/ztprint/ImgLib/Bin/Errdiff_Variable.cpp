/*
 * Plugs a second per-pixel step into the shared error-diffusion templates. Every export forwards
 * to the template of the same role, instantiated with VariableKernel, so only the pull weights and
 * the threshold differ from the other kernel. The second index the framework hands to Step is
 * ignored here, so this kernel never reseeds from a pattern. Colour writers pass the same plane
 * ranges as the other kernel.
 */
#include "Errdiff_Variable.h"

#include "ErrdiffFST.h"

namespace {

using namespace errdiff_fst;

// One output pixel. Light tones lean on the pixel before (longer worms are
// hidden at low coverage), and the threshold rises with the level.
struct VariableKernel {
    // The weight on L grows as the input falls. For L 800 and U 0: at v 20 the pull is 5600 >> 3 =
    // 700, at v 100 it is 2400 >> 2 = 600, and above 512 it is the plain mean, 400.
    static inline int32_t Step(int32_t L, int32_t U, uint32_t v, int32_t &j, int32_t &, bool &dot)
    {
        int32_t pull = v > 512 ? (L + U) >> 1 : v >= 33 ? (3 * L + U) >> 2 : (7 * L + U) >> 3;
        int32_t c = pull + int32_t(v << 8);
        if (v == 0) {
            // Blank: drain the error by 149 steps, or let it climb back by 4
            // once it lies below -3 steps.
            dot = false;
            return c < -0x30000 ? c + 0x40000 : c - 0x950000;
        }
        // Full ink always prints, without a step of the sequence.
        int32_t threshold = -0x40000000;
        if (v != kTop) {
            // (v * 52429) >> 24 is close to v / 320: v 32000 adds 100 and v 65279 adds 203. For v
            // up to 65279 the unsigned product stays below 2^32. Unlike NorvalisKernel, neither
            // blank nor full pixels advance j here.
            threshold = (int32_t(xvht::THREOK[j]) + int32_t((v * 52429u) >> 24)) * 65536;
            j = (j + 1) & 4095;
        }
        return Decide(c, threshold, dot);
    }
};

ErrdiffFSTHandle *H(void *handle)
{
    return static_cast<ErrdiffFSTHandle *>(handle);
}

} // namespace

void *OpenErrdiff_Variable(int32_t width, int32_t planes, int32_t, LAYER_INFO *, uint8_t hr)
{
    return Open<VariableKernel>(width, planes, hr);
}

void ResetErrdiff_Variable(void *handle)
{
    // Asks for planes 0..10, wider than the five source planes, through the same call that the
    // per-group reset uses.
    ResetPlanes(H(handle), 0, 10);
}

void ResetErrdiff_Variable_Planes(void *handle, int32_t first, int32_t end)
{
    ResetPlanes(H(handle), first, end);
}

void CloseErrdiff_Variable(void *handle)
{
    Close(H(handle));
}

void WriteErrdiff_From2_Variable_InFF00_KY(void *handle, uint16_t **src, uint8_t **dst, int32_t width)
{
    WriteColour<VariableKernel>(H(handle), src, dst, width, 0, 2, 0);
}

void WriteErrdiff_From2_Variable_InFF00_CM(void *handle, uint16_t **src, uint8_t **dst, int32_t width)
{
    WriteColour<VariableKernel>(H(handle), src, dst, width, 2, 4, 1);
}

void WriteErrdiff_From2_Variable_InFF00_CMYK(void *handle, uint16_t **src, uint8_t **dst, int32_t width)
{
    WriteColour<VariableKernel>(H(handle), src, dst, width, 0, 4, 1);
}

void WriteErrdiff_From2_Variable_InFF00_WHITE(void *handle, uint16_t **src, uint8_t **dst, int32_t width)
{
    WriteWhite<VariableKernel>(H(handle), src, dst, width);
}

void WriteErrdiff_From2_Variable_InFF00(void *handle, uint16_t **src, uint8_t **dst, int32_t width)
{
    WriteAll<VariableKernel>(H(handle), src, dst, width);
}

void WriteErrdiff_From2_Variable_W800_InFF00(void *handle, uint16_t **src, uint8_t **dst, int32_t width)
{
    WriteW800<VariableKernel>(H(handle), src, dst, width);
}

void WriteErrdiff_From2_Variable_TatiW4_InFF00(void *handle, uint16_t **src, uint8_t **dst, int32_t width)
{
    WriteTatiW4<VariableKernel>(H(handle), src, dst, width);
}

void WriteErrdiff_From2_Variable_In16bit(void *handle, uint16_t **src, uint32_t **dst, int32_t width, int32_t stride,
                                         int32_t lines)
{
    WriteIn16bit<VariableKernel>(H(handle), src, dst, width, stride, lines);
}

int32_t DrawErrdiff_Variable_Starts(void *handle, int32_t first, int32_t end, int32_t gen, int32_t *starts)
{
    return DrawStarts<VariableKernel>(H(handle), first, end, gen, starts);
}

void WriteErrdiff_Variable_Plane(void *handle, uint16_t *src, uint8_t *dst, int32_t width, int32_t plane, int32_t start)
{
    WritePlane<VariableKernel>(H(handle), src, dst, width, plane, start);
}
