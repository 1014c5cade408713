// The shared body of the two one-bit error-diffusion families with a
// threshold sequence (variable-coefficient and threshold-sequence). They
// share the state, the open/reset/close, the writers, their generators and
// scan directions; only the per-pixel step differs, given by the Kernel.
//
// Each family keeps its own generator states and white rotation counters for
// the whole process. They are atomics: two pages halftoning at once in one
// process interleave their sequences but never race.
#ifndef ERRDIFF_FST_H
#define ERRDIFF_FST_H

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "XVHalftoneTables.h"

// One plane: the error line holds two rows interleaved (row a or b at output
// pixel p is element a + 2p); two pixels of margin lie on the left.
struct errdiff_f_st_tag {
    int32_t *buffer;
    int32_t a, b;
    int32_t n;
    int32_t direction; // colour: set = next line left to right; white: the other way
    int32_t k;         // running index into INITERR
};

struct ErrdiffFSTHandle {
    errdiff_f_st_tag rec[10];
    int32_t planes;
    uint8_t hr;
};

namespace errdiff_fst {

constexpr int32_t kFull = 0xFF0000; // one full dot on the 8.16 fixed-point scale
constexpr uint32_t kTop = 65280;    // the pipeline's full ink value

inline uint32_t Clamp(uint32_t v)
{
    return v < kTop ? v : kTop;
}

// The dot of a pixel and its error left over. Errors and thresholds lie
// within +-2^30, so the sign of c - threshold decides: a mask instead of a
// branch, which dots falling at random would mispredict half the time.
inline int32_t Decide(int32_t c, int32_t threshold, bool &dot)
{
    const int32_t below = (c - threshold) >> 31;
    dot = below == 0;
    return (c - kFull) + (below & kFull);
}

inline int32_t InitErr(int32_t k)
{
    return int32_t(INITERR[k & 255]) * 65536;
}

template <class Kernel> struct Statics {
    static std::atomic<uint32_t> holdrand[3];
    static std::atomic<uint32_t> rotation[2][3]; // [reverse][dots - 1] of the four-plane white writer
};
template <class Kernel> std::atomic<uint32_t> Statics<Kernel>::holdrand[3];
template <class Kernel> std::atomic<uint32_t> Statics<Kernel>::rotation[2][3];

// One step of the family generator; returns the new state.
inline uint32_t StepGenerator(std::atomic<uint32_t> &state)
{
    uint32_t old = state.load(std::memory_order_relaxed), next;
    do {
        next = old * 214013u + 2531011u;
    } while (!state.compare_exchange_weak(old, next, std::memory_order_relaxed));
    return next;
}

inline int32_t StartIndex(uint32_t state)
{
    return int32_t((state >> 19) & 4095);
}

inline int32_t OutWidth(const ErrdiffFSTHandle &h, const errdiff_f_st_tag &r)
{
    return (r.n - 16) / 2; // output pixels the buffer was made for
}

inline void FillRecord(errdiff_f_st_tag &r)
{
    for (int32_t j = 0; j < r.n; ++j)
        r.buffer[j] = InitErr(j);
    r.a = 4;
    r.b = 5;
    r.direction = 1;
    r.k = 0;
}

template <class Kernel> ErrdiffFSTHandle *Open(int32_t width, int32_t planes, uint8_t hr)
{
    if (width < 0 || planes < 0 || planes > 10)
        return nullptr;
    int64_t outWidth = int64_t(width) << (hr ? 1 : 0);
    int64_t n = 2 * outWidth + 16;
    if (n > INT32_MAX)
        return nullptr;
    auto *h = static_cast<ErrdiffFSTHandle *>(std::calloc(1, sizeof(ErrdiffFSTHandle)));
    if (!h)
        return nullptr;
    h->planes = planes;
    h->hr = hr ? 1 : 0;
    for (int32_t p = 0; p < planes; ++p) {
        errdiff_f_st_tag &r = h->rec[p];
        r.buffer = static_cast<int32_t *>(std::malloc(size_t(n) * sizeof(int32_t)));
        if (!r.buffer) {
            for (int32_t q = 0; q < p; ++q)
                std::free(h->rec[q].buffer);
            std::free(h);
            return nullptr;
        }
        r.n = int32_t(n);
        FillRecord(r);
    }
    for (auto &s : Statics<Kernel>::holdrand)
        s.store(1, std::memory_order_relaxed);
    return h;
}

inline void ResetPlanes(ErrdiffFSTHandle *h, int32_t first, int32_t end)
{
    if (!h)
        return;
    end = std::min(end, h->planes);
    for (int32_t p = first; p < end; ++p)
        if (h->rec[p].buffer)
            FillRecord(h->rec[p]);
}

inline void Close(ErrdiffFSTHandle *h)
{
    if (!h)
        return;
    for (auto &r : h->rec)
        std::free(r.buffer);
    std::free(h);
}

// One line of one plane. Output pixel p takes input pixel p >> Double; its
// dot goes to bit 7 - p % 8 of byte p / 8 whatever the direction, and a byte
// the line does not fill keeps zeros below its pixels. The error of the
// pixel before stays in a register: it is the chain every pixel waits on.
template <class Kernel, bool Forward, bool Double>
void RunLine(errdiff_f_st_tag &r, const uint16_t *src, uint8_t *dst, int32_t width, int32_t j)
{
    int32_t *const out = r.buffer + r.a;
    const int32_t *const up = r.buffer + r.b;
    const int32_t outWidth = width << (Double ? 1 : 0);
    int32_t k = r.k;
    unsigned acc = 0;
    if constexpr (Double) {
        // The two pixels of an input pixel in one turn, so that what the
        // input gives them is worked out once.
        if (Forward) {
            int32_t L = out[-2];
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t v = Clamp(src[x]);
                bool d0, d1;
                L = out[4 * x] = Kernel::Step(L, up[4 * x], v, j, k, d0);
                L = out[4 * x + 2] = Kernel::Step(L, up[4 * x + 2], v, j, k, d1);
                acc = acc << 2 | unsigned(d0) << 1 | unsigned(d1);
                if ((x & 3) == 3) {
                    dst[x >> 2] = uint8_t(acc);
                    acc = 0;
                }
            }
            if (outWidth & 7)
                dst[(outWidth - 1) >> 3] = uint8_t(acc << (8 - (outWidth & 7)));
        } else {
            int32_t L = out[2 * outWidth];
            for (int32_t x = width - 1; x >= 0; --x) {
                const uint32_t v = Clamp(src[x]);
                bool d0, d1;
                L = out[4 * x + 2] = Kernel::Step(L, up[4 * x + 2], v, j, k, d1);
                L = out[4 * x] = Kernel::Step(L, up[4 * x], v, j, k, d0);
                acc = acc >> 2 | unsigned(d0) << 7 | unsigned(d1) << 6;
                if ((x & 3) == 0) {
                    dst[x >> 2] = uint8_t(acc);
                    acc = 0;
                }
            }
        }
    } else if (Forward) {
        // A byte's eight pixels a turn, then the pixels of a last part byte.
        int32_t L = out[-2];
        const int32_t whole = outWidth & ~7;
        for (int32_t p = 0; p < whole; p += 8) {
            for (int32_t q = p; q < p + 8; ++q) {
                bool dot;
                L = out[2 * q] = Kernel::Step(L, up[2 * q], Clamp(src[q]), j, k, dot);
                acc = acc << 1 | unsigned(dot);
            }
            dst[p >> 3] = uint8_t(acc);
            acc = 0;
        }
        for (int32_t p = whole; p < outWidth; ++p) {
            bool dot;
            L = out[2 * p] = Kernel::Step(L, up[2 * p], Clamp(src[p]), j, k, dot);
            acc = acc << 1 | unsigned(dot);
        }
        if (outWidth & 7)
            dst[whole >> 3] = uint8_t(acc << (8 - (outWidth & 7)));
    } else {
        // The pixels of a last part byte first, then a byte's eight a turn.
        int32_t L = out[2 * outWidth];
        const int32_t whole = outWidth & ~7;
        for (int32_t p = outWidth - 1; p >= whole; --p) {
            bool dot;
            L = out[2 * p] = Kernel::Step(L, up[2 * p], Clamp(src[p]), j, k, dot);
            acc = acc >> 1 | unsigned(dot) << 7;
        }
        if (outWidth & 7)
            dst[whole >> 3] = uint8_t(acc);
        for (int32_t p = whole - 8; p >= 0; p -= 8) {
            acc = 0;
            for (int32_t q = p + 7; q >= p; --q) {
                bool dot;
                L = out[2 * q] = Kernel::Step(L, up[2 * q], Clamp(src[q]), j, k, dot);
                acc = acc >> 1 | unsigned(dot) << 7;
            }
            dst[p >> 3] = uint8_t(acc);
        }
    }
    r.k = k;
    std::swap(r.a, r.b);
}

template <class Kernel>
void RunKernel(const ErrdiffFSTHandle &h, errdiff_f_st_tag &r, const uint16_t *src, uint8_t *dst, int32_t width,
               int32_t j0, bool forward, bool dbl)
{
    width = std::max(0, std::min(width, OutWidth(h, r) >> (dbl ? 1 : 0)));
    if (dbl)
        forward ? RunLine<Kernel, true, true>(r, src, dst, width, j0)
                : RunLine<Kernel, false, true>(r, src, dst, width, j0);
    else
        forward ? RunLine<Kernel, true, false>(r, src, dst, width, j0)
                : RunLine<Kernel, false, false>(r, src, dst, width, j0);
}

// Colour planes: a set flag means left to right (and is cleared).
inline bool ColourForward(errdiff_f_st_tag &r)
{
    bool forward = r.direction != 0;
    r.direction = forward ? 0 : 1;
    return forward;
}

// The white plane runs the other way round.
inline bool WhiteForward(errdiff_f_st_tag &r)
{
    bool reverse = r.direction != 0;
    r.direction = reverse ? 0 : 1;
    return !reverse;
}

// The dispatch writers: each plane in order draws its own start index from
// the writer's generator.
template <class Kernel>
void WriteColour(ErrdiffFSTHandle *h, uint16_t **src, uint8_t **dst, int32_t width, int first, int end, int gen)
{
    if (!h)
        return;
    for (int p = first; p < end && p < h->planes; ++p) {
        errdiff_f_st_tag &r = h->rec[p];
        int32_t j0 = StartIndex(StepGenerator(Statics<Kernel>::holdrand[gen]));
        if (r.buffer)
            RunKernel<Kernel>(*h, r, src[p], dst[p], width, j0, ColourForward(r), h->hr != 0);
    }
}

template <class Kernel> void WriteWhite(ErrdiffFSTHandle *h, uint16_t **src, uint8_t **dst, int32_t width)
{
    if (!h || h->planes < 5 || !h->rec[4].buffer)
        return;
    errdiff_f_st_tag &r = h->rec[4];
    int32_t j0 = StartIndex(StepGenerator(Statics<Kernel>::holdrand[2]));
    RunKernel<Kernel>(*h, r, src[4], dst[4], width, j0, WhiteForward(r), h->hr != 0);
}

// A group's planes on separate threads: the start indices of one line,
// drawn as WriteColour (colour planes first..end-1) or WriteWhite (end 5)
// draws them, then each plane with its start. Gives the writers' dots.
template <class Kernel> int32_t DrawStarts(ErrdiffFSTHandle *h, int first, int end, int gen, int32_t *starts)
{
    if (!h)
        return 0;
    if (first == 4) {
        if (h->planes < 5 || !h->rec[4].buffer)
            return 0;
        starts[0] = StartIndex(StepGenerator(Statics<Kernel>::holdrand[2]));
        return 1;
    }
    int32_t n = 0;
    for (int p = first; p < end && p < h->planes; ++p)
        starts[n++] = StartIndex(StepGenerator(Statics<Kernel>::holdrand[gen]));
    return n;
}

template <class Kernel>
void WritePlane(ErrdiffFSTHandle *h, uint16_t *src, uint8_t *dst, int32_t width, int plane, int32_t j0)
{
    if (!h || plane >= h->planes || !h->rec[plane].buffer)
        return;
    errdiff_f_st_tag &r = h->rec[plane];
    RunKernel<Kernel>(*h, r, src, dst, width, j0, plane == 4 ? WhiteForward(r) : ColourForward(r), h->hr != 0);
}

// Every plane on one thread, each from the start of the sequence.
template <class Kernel> void WriteAll(ErrdiffFSTHandle *h, uint16_t **src, uint8_t **dst, int32_t width)
{
    if (!h)
        return;
    for (int32_t p = 0; p < h->planes; ++p) {
        StepGenerator(Statics<Kernel>::holdrand[0]);
        errdiff_f_st_tag &r = h->rec[p];
        if (r.buffer)
            RunKernel<Kernel>(*h, r, src[p], dst[p], width, 0, ColourForward(r), false);
    }
}

// Walks one line of record 4 in its direction, calling pixel(x, L, U) for
// each input pixel and storing the error it returns.
template <class Pixel> void WalkWhiteLine(ErrdiffFSTHandle &h, int32_t width, Pixel pixel)
{
    errdiff_f_st_tag &r = h.rec[4];
    width = std::max(0, std::min(width, OutWidth(h, r)));
    int32_t *E = r.buffer;
    if (ColourForward(r)) {
        for (int32_t x = 0; x < width; ++x)
            E[r.a + 2 * x] = pixel(x, E[r.a + 2 * x - 2], E[r.b + 2 * x], true);
    } else {
        for (int32_t x = width - 1; x >= 0; --x)
            E[r.a + 2 * x] = pixel(x, E[r.a + 2 * x + 2], E[r.b + 2 * x], false);
    }
    std::swap(r.a, r.b);
}

inline void PutBit(uint8_t *plane, int32_t x, bool dot)
{
    uint8_t mask = uint8_t(0x80u >> (x & 7));
    plane[x >> 3] = dot ? uint8_t(plane[x >> 3] | mask) : uint8_t(plane[x >> 3] & ~mask);
}

inline void ClearTail(uint8_t *plane, int32_t width)
{
    if (width & 7)
        plane[width >> 3] = uint8_t(plane[width >> 3] & (0xFF00u >> (width & 7)));
}

// One white plane over two output planes (4 and 5): values up to half ink
// print on plane 4, the rest on plane 5 as well.
template <class Kernel> void WriteW800(ErrdiffFSTHandle *h, uint16_t **src, uint8_t **dst, int32_t width)
{
    if (!h || h->planes < 5 || !h->rec[4].buffer)
        return;
    StepGenerator(Statics<Kernel>::holdrand[0]);
    const uint16_t *s = src[4];
    int32_t j = 0, &k = h->rec[4].k;
    WalkWhiteLine(*h, width, [&](int32_t x, int32_t L, int32_t U, bool) {
        uint32_t v = Clamp(s[x]);
        int32_t base = v >= 32641 ? 1 : 0;
        int32_t f = int32_t(base ? v - 32640 : v);
        int32_t c = f * 512 + ((L + U) >> 1);
        int32_t level, e;
        if (f == 32640) {
            level = base + 1;
            e = c - kFull;
        } else {
            int32_t t = xvht::THREOK[j];
            j = (j + 1) & 4095;
            if (f == 0) {
                level = base;
                e = InitErr(k);
                k = (k + 1) & 255;
            } else if (c >= t * 65536) {
                level = base + 1;
                e = c - kFull;
            } else {
                level = base;
                e = c;
            }
        }
        PutBit(dst[4], x, level >= 1);
        PutBit(dst[5], x, level == 2);
        return e;
    });
    width = std::max(0, std::min(width, OutWidth(*h, h->rec[4])));
    ClearTail(dst[4], width);
    ClearTail(dst[5], width);
}

// One white plane over four output planes W1..W4 (4..7); where fewer than
// four dots fall, a counter per dot count and direction rotates the planes.
template <class Kernel> void WriteTatiW4(ErrdiffFSTHandle *h, uint16_t **src, uint8_t **dst, int32_t width)
{
    if (!h || h->planes < 5 || !h->rec[4].buffer)
        return;
    StepGenerator(Statics<Kernel>::holdrand[0]);
    const uint16_t *s = src[4];
    int32_t j = 0, &k = h->rec[4].k;
    static const int32_t kLess[4] = {0, 0x3FC000, 0x7F8000, 0xBF4000};
    WalkWhiteLine(*h, width, [&](int32_t x, int32_t L, int32_t U, bool forward) {
        uint32_t v = Clamp(s[x]);
        int32_t c = int32_t(v << 8) + ((L + U) >> 1);
        int dots, e;
        if (v == kTop) {
            dots = 4;
            e = c - kFull;
        } else {
            int32_t jb = j;
            j = (j + 1) & 4095;
            if (v == 0) {
                dots = 0;
                e = InitErr(k);
                k = (k + 1) & 255;
            } else {
                const uint8_t *t[4] = {xvht::THREOK1, xvht::THREOK2, xvht::THREOK3, xvht::THREOK4};
                dots = 0;
                while (dots < 4 && c >= int32_t(t[dots][jb]) * 65536)
                    ++dots;
                e = dots == 4 ? c - kFull : dots ? c - kLess[dots] : c;
            }
        }
        unsigned mask = dots == 4 ? 0xFu : 0u;
        if (dots >= 1 && dots <= 3) {
            unsigned first = Statics<Kernel>::rotation[forward ? 0 : 1][dots - 1].fetch_add(1) & 3;
            for (int d = 0; d < dots; ++d)
                mask |= 1u << ((first + d) & 3);
        }
        for (int w = 0; w < 4; ++w)
            PutBit(dst[4 + w], x, (mask >> w) & 1);
        return e;
    });
    width = std::max(0, std::min(width, OutWidth(*h, h->rec[4])));
    for (int w = 0; w < 4; ++w)
        ClearTail(dst[4 + w], width);
}

// Whole bands of full-range 16-bit planes; the sequence runs on across the
// plane's lines. Output words hold 32 pixels, most significant byte first.
template <class Kernel>
void WriteIn16bit(ErrdiffFSTHandle *h, uint16_t **src, uint32_t **dst, int32_t width, int32_t stride, int32_t lines)
{
    if (!h)
        return;
    for (int32_t p = 0; p < h->planes; ++p) {
        errdiff_f_st_tag &r = h->rec[p];
        if (!r.buffer)
            continue;
        const int32_t w = std::max(0, std::min(width, OutWidth(*h, r)));
        const int32_t words = (w + 31) / 32;
        const uint16_t *s = src[p];
        uint8_t *d = reinterpret_cast<uint8_t *>(dst[p]);
        int32_t j = 0;
        for (int32_t line = 0; line < lines; ++line, s += width, d += stride) {
            int32_t *E = r.buffer;
            bool forward = ColourForward(r);
            for (int32_t i = 0; i < words * 4; ++i)
                d[i] = 0;
            for (int32_t n = 0; n < w; ++n) {
                int32_t x = forward ? n : w - 1 - n;
                int32_t L = E[r.a + 2 * x + (forward ? -2 : 2)], U = E[r.b + 2 * x];
                uint32_t v = s[x];
                int32_t c = int32_t(v << 8) + ((L + U) >> 1), e;
                bool dot = false;
                if (v == 65535) {
                    dot = true;
                    e = c - kFull;
                } else {
                    int32_t jb = j;
                    j = (j + 1) & 4095;
                    if (c >= int32_t(xvht::THREOK[jb]) * 65536) {
                        e = c - kFull;
                        dot = v != 0;
                    } else if (v == 0) {
                        e = InitErr(r.k);
                        r.k = (r.k + 1) & 255;
                    } else {
                        e = c;
                    }
                }
                E[r.a + 2 * x] = e;
                if (dot)
                    d[x >> 3] = uint8_t(d[x >> 3] | (0x80u >> (x & 7)));
            }
            std::swap(r.a, r.b);
        }
        StepGenerator(Statics<Kernel>::holdrand[0]);
    }
}

} // namespace errdiff_fst

#endif
