/*
 * Caps the total ink of each pixel across the first four planes, taken as K, Y, C and M, on 16-bit
 * or byte planes. OpenXVINKLimitParam turns a percentage into a limit in plane units and fixes the
 * black factor. XVINKLimit16 and XVINKLimit then rewrite the planes in place, one pixel at a time,
 * and CloseXVINKLimitParam frees the handle. When black alone exceeds the limit it is cut to the
 * limit and the colours are cleared. Otherwise the colours shrink by one common ratio, and with a
 * black factor black then takes what remains.
 */
#include "XVInkLimit.h"

#include <math.h>
#include <stdlib.h>

namespace {

bool Valid(XV_INKLIMIT_HANDLE lim)
{
    return lim && lim != XV_INVALID_INKLIMIT;
}

/* Results are stored in 16-bit planes: never wrap, saturate. */
inline uint16_t Sat16(int64_t v)
{
    return uint16_t(v < 0 ? 0 : v > 65535 ? 65535 : v);
}

} // namespace

XV_INKLIMIT_HANDLE OpenXVINKLimitParam(int percent, int *err, int8_t sixteenBit, float factor)
{
    if (err)
        *err = 0;
    // Writing the range test as a negation also rejects a NaN factor, because every comparison
    // with NaN is false.
    if (!(factor >= 1.0f && factor <= 1000.0f) || percent < 0 || percent > 400) {
        if (err)
            *err = XV_ERR_INKLIMIT_OPEN;
        return XV_INVALID_INKLIMIT;
    }
    auto *lim = static_cast<_XV_INKLIMIT_PARAM *>(malloc(sizeof(_XV_INKLIMIT_PARAM)));
    if (!lim) {
        if (err)
            *err = XV_ERR_INKLIMIT_OPEN;
        return XV_INVALID_INKLIMIT;
    }
    if (sixteenBit) {
        // One full layer is 65280 on the 16-bit scale, so 250 percent gives 250 * 65280 / 100 =
        // 163200. On bytes a layer is 255, so the same 250 percent gives 637, and the byte path
        // ignores the factor.
        lim->iLimit = percent * 65280 / 100;
        lim->fFactor = factor;
    } else {
        lim->iLimit = percent * 255 / 100;
        lim->fFactor = 1.0f;
    }
    return lim;
}

int CloseXVINKLimitParam(XV_INKLIMIT_HANDLE lim)
{
    if (!Valid(lim))
        return XV_ERR_INKLIMIT_CLOSE;
    free(lim);
    return 0;
}

int XVINKLimit16(XV_INKLIMIT_HANDLE lim, uint16_t **planes, int count)
{
    if (!Valid(lim))
        return XV_ERR_INKLIMIT_APPLY16;
    if (count <= 0)
        return 0;
    if (!planes || !planes[0] || !planes[1] || !planes[2] || !planes[3])
        return XV_ERR_INKLIMIT_APPLY16;
    uint16_t *K = planes[0], *Y = planes[1], *C = planes[2], *M = planes[3];
    const int32_t limit = lim->iLimit;
    const float f = lim->fFactor;
    // With factor 1 black counts in full. Example at limit 65280: K 20000 with Y, C and M at 30000
    // each sums to 110000, so s = 45280 / 90000 and each colour becomes 15093. The new total is
    // 65279, because truncation keeps the sum at or under the limit.
    if (f == 1.0f) {
        if (limit >= 262140)
            return 0;
        for (int x = 0; x < count; ++x) {
            int32_t k = K[x], ycm = int32_t(Y[x]) + C[x] + M[x];
            if (k > limit) {
                K[x] = Sat16(limit);
                Y[x] = C[x] = M[x] = 0;
            } else if (k + ycm > limit) {
                float s = float(limit - k) / float(ycm);
                Y[x] = Sat16(int32_t(Y[x] * s));
                C[x] = Sat16(int32_t(C[x] * s));
                M[x] = Sat16(int32_t(M[x] * s));
            }
        }
        return 0;
    }
    // At 400 percent (4 * 65280) this path returns without touching the planes.
    if (limit >= 261120)
        return 0;
    for (int x = 0; x < count; ++x) {
        int32_t t = int32_t(K[x]) + Y[x] + C[x] + M[x];
        // With a factor, black is tested alone as K / f, but the pixel total t still adds K in
        // full.
        float kf = K[x] / f;
        if (int32_t(kf) > limit) {
            K[x] = Sat16(limit);
            Y[x] = C[x] = M[x] = 0;
        } else if (t > limit) {
            // Example with f 2 and limit 65280: K 40000 with Y, C and M at 30000 gives kf 20000
            // and t 130000, so s = 45280 / 110000. The colours become 12349 each, and K is
            // rewritten to 65280 - 37047 = 28233, so the new total equals the limit.
            float s = (limit - kf) / (t - kf);
            int32_t y = int32_t(Y[x] * s), c = int32_t(C[x] * s), m = int32_t(M[x] * s);
            /* K slightly above the limit after the factor gives a negative
             * share; the colours then go to 0, never below. */
            y = y < 0 ? 0 : y;
            c = c < 0 ? 0 : c;
            m = m < 0 ? 0 : m;
            Y[x] = Sat16(y);
            C[x] = Sat16(c);
            M[x] = Sat16(m);
            K[x] = Sat16(int64_t(limit) - y - c - m);
        }
    }
    return 0;
}

int XVINKLimit(XV_INKLIMIT_HANDLE lim, uint8_t **planes, int count)
{
    if (!Valid(lim))
        return XV_ERR_INKLIMIT_APPLY8;
    // A byte limit of 1020 or more can never be exceeded, since four bytes sum to at most 1020, so
    // the loop is skipped.
    if (count <= 0 || lim->iLimit > 1019)
        return 0;
    if (!planes || !planes[0] || !planes[1] || !planes[2] || !planes[3])
        return XV_ERR_INKLIMIT_APPLY8;
    uint8_t *K = planes[0], *Y = planes[1], *C = planes[2], *M = planes[3];
    const int32_t limit = lim->iLimit;
    for (int x = 0; x < count; ++x) {
        int32_t k = K[x], ycm = int32_t(Y[x]) + C[x] + M[x];
        if (k > limit) {
            K[x] = uint8_t(limit);
            Y[x] = C[x] = M[x] = 0;
        } else if (k + ycm > limit) {
            float s = float(limit - k) / float(ycm);
            Y[x] = uint8_t(Y[x] * s);
            C[x] = uint8_t(C[x] * s);
            M[x] = uint8_t(M[x] * s);
        }
    }
    return 0;
}
