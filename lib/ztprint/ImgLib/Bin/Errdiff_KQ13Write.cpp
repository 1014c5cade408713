// The per-line writers of the table-driven error diffusion.
//
// The planes of a writer do not influence each other and all walk the same
// matrix positions, so each plane runs its whole line on its own: the same
// result as pixel by pixel across the planes, with one plane's data hot.
#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "Errdiff_KQ13.h"
#include "Errdiff_KQ13Internal.h"

namespace {

constexpr uint32_t kTop = 65280; // the pipeline's full ink value; the scale table ends there

// Position of one line, taken from its controlling record.
struct LineSetup {
    int32_t base, A, B, x, y;
    bool forward;
};

LineSetup BeginLine(_EDDATA &ctl)
{
    static const int32_t kBase[3] = {6, 8, 7};
    int phase = ctl.phase;
    ctl.base = kBase[phase];
    ctl.A = tableB0[phase];
    ctl.B = tableC0[phase];
    return {ctl.base, ctl.A, ctl.B, ctl.x, ctl.y, (ctl.counter & 1) == 0};
}

void EndLine(_EDDATA &ctl, int32_t outWidth, bool forward)
{
    ctl.x = (ctl.x + (forward ? outWidth : -outWidth)) & 255;
    ctl.y = (ctl.y + 1) & 255;
    ctl.phase += table_errline[ctl.phase];
    ctl.counter += 1;
}

inline int Forced(int c, int e1, int eb, int &level)
{
    if (c < -(eb / 4)) {
        level = 1;
        return int16_t(c - eb);
    }
    if (c < -(eb / 16)) {
        level = 1;
        return int16_t(c - e1);
    }
    level = 0;
    return c;
}

// One output pixel of one plane: the pulled error c plus the input against
// the modulated threshold t4; forced dots where the blue-noise threshold is
// at its lowest values break up the worms of deep negative error.
template <bool TwoBit> inline int Quantise(int c, int in, int t4, int thr, const _EDDATA &r, int &level)
{
    if (TwoBit && t4 < 3)
        t4 = 2;
    if (in == 0) {
        level = 0;
        c = int16_t(c + 1);
        if (c >= r.TB + t4)
            c = int16_t(c - r.EB);
        return c;
    }
    if (TwoBit) {
        if (c >= r.T3 + t4) {
            level = 3;
            c = int16_t(c - r.E3);
        } else if (c >= r.T2 + t4) {
            level = 2;
            c = int16_t(c - r.E2);
        } else if (c >= r.T1 + t4) {
            level = 1;
            c = int16_t(c - r.E1);
        } else if (thr <= 0) {
            c = Forced(c, r.E1, r.EB, level);
        } else {
            level = 0;
        }
    } else {
        if (c >= r.T3 + t4) {
            level = 1;
            c = int16_t(c - r.E3);
        } else if (thr <= 1) {
            c = Forced(c, r.E1, r.EB, level);
        } else {
            level = 0;
        }
    }
    return std::min(c, in);
}

// One line of one plane. Output pixel p goes to its own place in the line
// (byte p / perByte, from the top) in both directions, so a line whose
// pixels do not fill its last byte still lines up and gets that byte.
template <bool TwoBit, bool Forward, bool Double>
void RunPlane(_DEVDATA &d, int record, const LineSetup &ls, const uint16_t *src, uint8_t *dst, int32_t width)
{
    _EDDATA &r = d.rec[record];
    const int32_t outWidth = width << (Double ? 1 : 0);
    constexpr int kBits = TwoBit ? 2 : 1, kMask = TwoBit ? 3 : 7, kShift = TwoBit ? 2 : 3;
    const int16_t *t4 = r.t4, *thr = r.threshold;
    const int A = ls.A, B = ls.B;
    const int rowBase = ls.y << 8;
    int16_t *E = d.errline[record] + ls.base;
    int x = ls.x;
    unsigned acc = 0;
    if (!Forward)
        E += 3 * (outWidth - 1);
    for (int32_t n = 0; n < outWidth; ++n) {
        const int32_t p = Forward ? n : outWidth - 1 - n;
        const int in = BN_in1023[std::min<uint32_t>(src[Double ? p >> 1 : p], kTop)];
        const int m1 = rowBase | x;
        constexpr int kBack = Forward ? -3 : 3;
        int s = int16_t(E[A - 3] + E[B] + E[A + 3] + E[2 * kBack] + 2 * E[kBack] + 2 * E[A]) >> 3;
        int level;
        int c = Quantise<TwoBit>(int16_t(s + in), in, t4[m1], thr[m1], r, level);
        *E = int16_t(c);
        if (Forward) {
            acc = (acc << kBits) | unsigned(level);
            if ((p & kMask) == kMask) {
                dst[p >> kShift] = uint8_t(acc);
                acc = 0;
            }
            E += 3;
            x = (x + 1) & 255;
        } else {
            acc = (acc >> kBits) | (unsigned(level) << (8 - kBits));
            if ((p & kMask) == 0) {
                dst[p >> kShift] = uint8_t(acc);
                acc = 0;
            }
            E -= 3;
            x = (x - 1) & 255;
        }
    }
    if (Forward && (outWidth & kMask))
        dst[(outWidth - 1) >> kShift] = uint8_t(acc << (8 - (outWidth & kMask) * kBits));
    r.cursor = E;
}

template <bool TwoBit>
void RunPlaneAny(_DEVDATA &d, int record, const LineSetup &ls, const uint16_t *src, uint8_t *dst, int32_t width)
{
    if (d.hr)
        ls.forward ? RunPlane<TwoBit, true, true>(d, record, ls, src, dst, width)
                   : RunPlane<TwoBit, false, true>(d, record, ls, src, dst, width);
    else
        ls.forward ? RunPlane<TwoBit, true, false>(d, record, ls, src, dst, width)
                   : RunPlane<TwoBit, false, false>(d, record, ls, src, dst, width);
}

// One line of the records in `records` (record order), positioned by the
// control record. whiteOneBit: the W record gets one bit while the others
// get `twoBit` (the combined writer).
void WriteLine(void *handle, uint16_t **src, uint8_t **dst, int32_t width, std::initializer_list<int> records,
               int control, bool twoBit, bool whiteOneBit = false)
{
    if (!handle || handle == reinterpret_cast<void *>(intptr_t(-1)))
        return;
    _DEVDATA &d = *static_cast<_DEVDATA *>(handle);
    width = std::min(std::max(width, 0), d.outWidth >> d.hr);
    _EDDATA &ctl = d.rec[control];
    LineSetup ls = BeginLine(ctl);
    for (int rec : records) {
        const int plane = kKQ13Plane[rec];
        d.rec[rec].cursor = d.errline[rec] + ls.base;
        if (width == 0)
            continue;
        if (twoBit && !(whiteOneBit && rec == KQ13_W))
            RunPlaneAny<true>(d, rec, ls, src[plane], dst[plane], width);
        else
            RunPlaneAny<false>(d, rec, ls, src[plane], dst[plane], width);
    }
    EndLine(ctl, width << d.hr, ls.forward);
}

constexpr std::initializer_list<int> kCMYKW = {KQ13_K, KQ13_C, KQ13_M, KQ13_Y, KQ13_W};
constexpr std::initializer_list<int> kCMYK = {KQ13_K, KQ13_C, KQ13_M, KQ13_Y};
constexpr std::initializer_list<int> kKC = {KQ13_K, KQ13_C};
constexpr std::initializer_list<int> kMY = {KQ13_M, KQ13_Y};
constexpr std::initializer_list<int> kW = {KQ13_W};

} // namespace

void WriteErrdiff_From_KQ13v2_InFF00_CMYKW(void *h, uint16_t **src, uint8_t **dst, int32_t width)
{
    WriteLine(h, src, dst, width, kCMYKW, KQ13_K, false);
}

void WriteErrdiff_From_KQ13v2_InFF00_CMYK(void *h, uint16_t **src, uint8_t **dst, int32_t width)
{
    WriteLine(h, src, dst, width, kCMYK, KQ13_K, false);
}

void WriteErrdiff_From_KQ13v2_InFF00_KC(void *h, uint16_t **src, uint8_t **dst, int32_t width)
{
    WriteLine(h, src, dst, width, kKC, KQ13_K, false);
}

void WriteErrdiff_From_KQ13v2_InFF00_MY(void *h, uint16_t **src, uint8_t **dst, int32_t width)
{
    WriteLine(h, src, dst, width, kMY, KQ13_M, false);
}

void WriteErrdiff_From_KQ13v2_InFF00_W(void *h, uint16_t **src, uint8_t **dst, int32_t width)
{
    WriteLine(h, src, dst, width, kW, KQ13_W, false);
}

void WriteErrdiff_From_KQ13v4_InFF00_CMYKW(void *h, uint16_t **src, uint8_t **dst, int32_t width)
{
    WriteLine(h, src, dst, width, kCMYKW, KQ13_K, true);
}

void WriteErrdiff_From_KQ13v4_InFF00_CMYK(void *h, uint16_t **src, uint8_t **dst, int32_t width)
{
    WriteLine(h, src, dst, width, kCMYK, KQ13_K, true);
}

void WriteErrdiff_From_KQ13v4_InFF00_KC(void *h, uint16_t **src, uint8_t **dst, int32_t width)
{
    WriteLine(h, src, dst, width, kKC, KQ13_K, true);
}

void WriteErrdiff_From_KQ13v4_InFF00_MY(void *h, uint16_t **src, uint8_t **dst, int32_t width)
{
    WriteLine(h, src, dst, width, kMY, KQ13_M, true);
}

void WriteErrdiff_From_KQ13v4_InFF00_W(void *h, uint16_t **src, uint8_t **dst, int32_t width)
{
    WriteLine(h, src, dst, width, kW, KQ13_W, true);
}

void WriteErrdiff_From_KQ13v4v2_InFF00_CMYKW(void *h, uint16_t **src, uint8_t **dst, int32_t width)
{
    WriteLine(h, src, dst, width, kCMYKW, KQ13_K, true, true);
}
