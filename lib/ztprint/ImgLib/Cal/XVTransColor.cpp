/*
 * Holds one thread's transparent-colour state and applies its per-pixel passes to the 16-bit K, Y,
 * C, M and W planes. A handle is opened with the colour, the tolerance and a pixel range, then
 * given its white calibration table. Each line's RGB bytes are set before XVTransColor,
 * XVTransColor_White and XVTransColor_Only255Whtie read that line over the handle's range. Near
 * the transparent colour all four inks are faded by a table factor indexed by squared RGB
 * distance. W is cleared under pure white and is otherwise calibrated or set to full. With ownCopy
 * the line is copied, so later in-place changes to the caller's buffer do not reach these passes.
 */
#include "XVTransColor.h"

#include <cstdlib>
#include <cstring>

struct _TRANS_COLOR_PARAM {
    int32_t transOn;
    int32_t r, g, b; /* the transparent colour */
    int64_t toleranceSq;
    int64_t whiteRadiusSq; /* (3 x tolerance) squared */
    const uint8_t *rgb;    /* current line, or null */
    int32_t start;
    int32_t count;
    int8_t ownCopy;
    uint8_t *copy; /* count x 3 bytes when ownCopy */
    int32_t whiteIn;
    const uint16_t *forTrans;
    const uint16_t *whiteCal; /* 4081 entries */
};

namespace {

// The all-ones pointer marks a failed open, and Valid rejects it along with null.
_TRANS_COLOR_PARAM *const kInvalid = reinterpret_cast<_TRANS_COLOR_PARAM *>(~uintptr_t{0});

bool Valid(const _TRANS_COLOR_PARAM *h)
{
    return h && h != kInvalid;
}

inline bool PureWhite(const uint8_t *p)
{
    return p[0] == 255 && p[1] == 255 && p[2] == 255;
}

inline int64_t DistSq(const _TRANS_COLOR_PARAM *h, const uint8_t *p)
{
    // This is the squared distance in RGB, at most 3 * 255 * 255 = 195075, held in 64 bits.
    const int64_t dr = p[0] - h->r, dg = p[1] - h->g, db = p[2] - h->b;
    return dr * dr + dg * dg + db * db;
}

inline bool WithColour(int32_t whiteIn)
{
    return whiteIn == 1 || whiteIn == 2;
}

// The calibration tables have 4081 entries; lookup values never pass 4080.
inline uint16_t Cal(const uint16_t *t, uint16_t v)
{
    return t[v > 4080 ? 4080 : v];
}

} // namespace

_TRANS_COLOR_PARAM *OpenXVTransColorParam(int8_t transOn, uint32_t colour, int32_t tolerance, int32_t start,
                                          int32_t count, int8_t ownCopy, int32_t whiteIn, int32_t *err)
{
    int32_t dummy;
    if (!err)
        err = &dummy;
    auto *h = static_cast<_TRANS_COLOR_PARAM *>(std::calloc(1, sizeof(_TRANS_COLOR_PARAM)));
    // The copy buffer is sized once from count, and every later set copies exactly count pixels,
    // so each line passed in must hold at least that many.
    if (h && ownCopy && count > 0) {
        h->copy = static_cast<uint8_t *>(std::malloc(static_cast<size_t>(count) * 3));
        if (!h->copy) {
            std::free(h);
            h = nullptr;
        }
    }
    if (!h) {
        *err = XV_ERR_TRANS_COLOR_MEMORY;
        return kInvalid;
    }
    h->transOn = transOn ? 1 : 0;
    // colour packs R in the low byte, then G, then B: 0xFF8040 gives r 64, g 128 and b 255.
    h->r = static_cast<int32_t>(colour & 0xFF);
    h->g = static_cast<int32_t>((colour >> 8) & 0xFF);
    h->b = static_cast<int32_t>((colour >> 16) & 0xFF);
    h->toleranceSq = static_cast<int64_t>(tolerance) * tolerance;
    // Tolerance 10 gives toleranceSq 100 and a radius of 30.5, truncated to 30, so whiteRadiusSq
    // is 900. Tolerance 0 gives 0 for both, and the strict d < test then matches no pixel, so no
    // division by zero can occur.
    const int64_t radius = static_cast<int64_t>(tolerance * 3.0 + 0.5);
    h->whiteRadiusSq = radius * radius;
    h->start = start;
    h->count = count < 0 ? 0 : count;
    h->ownCopy = ownCopy ? 1 : 0;
    h->whiteIn = whiteIn;
    *err = 0;
    return h;
}

int32_t CloseXVTransColorParam(_TRANS_COLOR_PARAM *h)
{
    if (!Valid(h))
        return XV_ERR_TRANS_COLOR_CLOSE;
    std::free(h->copy);
    std::free(h);
    return 0;
}

int32_t SetWhiteCalibrationTable(_TRANS_COLOR_PARAM *h, const uint16_t *forTrans, const uint16_t *noTrans)
{
    if (!Valid(h))
        return XV_ERR_TRANS_COLOR_TABLE;
    h->forTrans = forTrans;
    h->whiteCal = noTrans;
    return 0;
}

int32_t XVSetRGBData_TransColor(_TRANS_COLOR_PARAM *h, const uint8_t *rgb)
{
    if (!Valid(h))
        return XV_ERR_TRANS_COLOR_SET;
    // Without a copy buffer (ownCopy off or count 0) the caller's pointer itself is kept, so it
    // must stay valid until the passes run.
    if (rgb && h->copy) {
        // The line maker may turn the line into grey in place later.
        std::memcpy(h->copy, rgb, static_cast<size_t>(h->count) * 3);
        h->rgb = h->copy;
    } else {
        h->rgb = rgb;
    }
    return 0;
}

namespace {

int32_t TransColor(const _TRANS_COLOR_PARAM *h, const uint8_t *px, uint16_t **planes, int32_t start, int32_t count)
{
    uint16_t *k = planes[0] + start, *y = planes[1] + start, *c = planes[2] + start, *m = planes[3] + start,
             *w = planes[4] + start;
    const bool colour = WithColour(h->whiteIn);
    // With transparency off only W changes: it becomes 0 under pure white and, in layouts without
    // colour, 4080 under every other pixel. K, Y, C and M and the calibration table are not
    // touched.
    if (!h->transOn) {
        for (int32_t i = 0; i < count; ++i, px += 3) {
            if (PureWhite(px))
                w[i] = 0;
            else if (!colour)
                w[i] = 4080;
        }
        return 0;
    }
    const uint16_t *cal = h->whiteCal;
    for (int32_t i = 0; i < count; ++i, px += 3) {
        const int64_t d = DistSq(h, px);
        if (d < h->toleranceSq) {
            // The d < toleranceSq test keeps the index d * 255 / toleranceSq within 0..254. With
            // toleranceSq 100 and d 50 the index is 127, and each ink becomes ink *
            // iTRANS_TABLE[127] / 255.
            const uint32_t f = static_cast<uint32_t>(iTRANS_TABLE[d * 255 / h->toleranceSq]);
            k[i] = static_cast<uint16_t>(k[i] * f / 255);
            y[i] = static_cast<uint16_t>(y[i] * f / 255);
            c[i] = static_cast<uint16_t>(c[i] * f / 255);
            m[i] = static_cast<uint16_t>(m[i] * f / 255);
        }
        if (!cal)
            continue; // the colour match always sets it with the colour on
        // Colour layouts pass the existing W through the table. Other layouts set W to the table's
        // first entry under pure white and to its last entry elsewhere.
        if (colour)
            w[i] = PureWhite(px) ? 0 : Cal(cal, w[i]);
        else
            w[i] = PureWhite(px) ? cal[0] : cal[4080];
    }
    return 0;
}

} // namespace

int32_t XVTransColor(_TRANS_COLOR_PARAM *h, uint16_t **planes)
{
    if (!Valid(h) || !planes)
        return XV_ERR_TRANS_COLOR;
    if (!h->rgb)
        return 0;
    // This runs over the handle's own range, reading the line from pixel 0 and writing the planes
    // from start.
    return TransColor(h, h->rgb, planes, h->start, h->count);
}

int32_t XVTransColorRange(_TRANS_COLOR_PARAM *h, const uint8_t *rgb, uint16_t **planes, int32_t start, int32_t count)
{
    if (!Valid(h) || !planes)
        return XV_ERR_TRANS_COLOR;
    // rgb must point at the first pixel of the range, and a null line leaves the planes unchanged.
    if (!rgb)
        return 0;
    return TransColor(h, rgb, planes, start, count);
}

int32_t XVTransColor_White(_TRANS_COLOR_PARAM *h, uint16_t **planes)
{
    if (!Valid(h) || !planes)
        return XV_ERR_TRANS_COLOR;
    if (!h->transOn || !h->rgb)
        return 0;
    const uint8_t *px = h->rgb;
    uint16_t *w = planes[4] + h->start;
    for (int32_t i = 0; i < h->count; ++i, px += 3) {
        const int64_t d = DistSq(h, px);
        // This is the same fade as for the inks, but over the wider radius and with rounding. For
        // example, W 4080 with table factor f becomes 16 * f, since 4080 / 255 = 16.
        if (d < h->whiteRadiusSq)
            w[i] = static_cast<uint16_t>(
                static_cast<int32_t>(iTRANS_TABLE[d * 255 / h->whiteRadiusSq] * (w[i] / 255.0) + 0.5));
    }
    return 0;
}

int32_t XVTransColor_Only255Whtie(_TRANS_COLOR_PARAM *h, uint16_t **planes)
{
    if (!Valid(h) || !planes)
        return XV_ERR_TRANS_COLOR_255;
    if (!h->rgb)
        return 0;
    const uint8_t *px = h->rgb;
    uint16_t *w = planes[4] + h->start;
    // Unlike the other passes, this one runs whether or not transparency is on.
    for (int32_t i = 0; i < h->count; ++i, px += 3)
        if (PureWhite(px))
            w[i] = 0;
    return 0;
}
