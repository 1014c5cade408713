/* The MatQuickColor family: ink densities to display colour, one row at a
 * time, by tone curves, the black fold and the colour cube, relative to the
 * white ink (or to the strongest colour when there is none). */
#include "MatQuickColor.h"

#include <algorithm>
#include <cmath>

using namespace xvpcolor;

namespace {

// This is the top of the density range. Fold and At treat indexes above it as saturated and
// WhiteByte clamps white to it, so the 65-entry curves are never read past their end.
constexpr int kMax = 64;

// Black is folded into each colour as a quarter of its curve value; for example, curveK[K] of 200
// adds 50. A K above 64 adds the full 64.
inline int Fold(const uint8_t *curveK, uint8_t K)
{
    return K > kMax ? kMax : curveK[K] / 4;
}

/* Curve value at a folded index; `saturated` beyond the curve. */
inline int At(const uint8_t *curve, int s, int saturated)
{
    // A density plus the fold can pass 64, hence the check.
    return s > kMax ? saturated : curve[s];
}

inline int WhiteByte(const uint8_t *white, int i)
{
    return std::min<int>(white[i], kMax);
}

/* Index into the white curve of a white density (0 .. kMax). */
inline int WhiteLevel(int W)
{
    // The table is built once, on first use, as (w/64)^0.333 x 64, truncated and capped. This
    // lifts low densities: 1 gives 16, 8 gives 32 and 64 gives 64.
    static const struct Levels {
        uint8_t at[kMax + 1];
        Levels()
        {
            for (int w = 0; w <= kMax; ++w)
                at[w] = uint8_t(std::min(int(std::pow(w * 0.015625, 0.333) * 64), kMax));
        }
    } levels;
    return levels.at[W];
}

inline const uint8_t *Entry(int c, int m, int y)
{
    // Each of c, m and y must be 0 to 32. For example, (1, 2, 3) is entry 1158, at byte 3474.
    return ViewerColorTable() + ((c * kCubeLevels + m) * kCubeLevels + y) * 3;
}

inline int Level(int value)
{
    // The value is clamped to 255 and scaled by 1/8 with rounding onto the 0 to 32 cube levels:
    // 100 gives 13 and 255 gives 32.
    return int(std::min(value, 255) * 0.125 + 0.5);
}

inline uint8_t Normalise(int e, int A)
{
    // The darkness 255 - e is made relative to A, which must not be 0. A scaled darkness of 256 or
    // more gives 0. Example: e of 205 and A of 100 give x of 127 and a result of 128.
    const int x = (255 - e) * 255 / A;
    return x >= 256 ? 0 : uint8_t(255 - x);
}

inline uint8_t Lighten(int b, int t)
{
    // b moves toward 255 by t/255: b of 100 and t of 51 give 131.
    return uint8_t(b + (255 - b) * t / 255);
}

inline void Put(uint8_t *o, int b, int g, int r, int a)
{
    o[0] = uint8_t(b), o[1] = uint8_t(g), o[2] = uint8_t(r), o[3] = uint8_t(a);
}

/* Background lightened by t: blue, green, red. */
inline void Background(uint8_t *o, uint32_t bg, int t)
{
    o[0] = Lighten(int(bg >> 16 & 0xFF), t);
    o[1] = Lighten(int(bg >> 8 & 0xFF), t);
    o[2] = Lighten(int(bg & 0xFF), t);
}

/* The colour values of a member: C, M, Y before the cube. */
struct Values {
    int c, m, y;
    bool zero;
};

using ValuesOf = Values (*)(const uint8_t *px);

Values ValuesAdvanced(const uint8_t *px)
{
    const int k = Fold(CalK2, px[3]);
    const int sc = px[0] + k, sm = px[1] + k, sy = px[2] + k;
    // C and M both go through CalM2. A sum past 64 gives 255, and zero needs every sum to be 0.
    return {At(CalM2, sc, 255), At(CalM2, sm, 255), At(CalY2, sy, 255), sc == 0 && sm == 0 && sy == 0};
}

Values ValuesNoBKS(const uint8_t *px)
{
    const int k = Fold(CalK2, px[3]);
    const int sc = px[0] + k, sm = px[1] + k, sy = px[2] + k;
    // M and Y are cut to 90% before the zero test, so a curve value of 1 truncates to 0 and can
    // count as no ink.
    Values v{At(CalM2, sc, 255), int(At(CalM2, sm, 255) * 0.9), int(At(CalY2, sy, 255) * 0.9), false};
    v.zero = v.c == 0 && v.m == 0 && v.y == 0;
    return v;
}

Values ValuesHR(const uint8_t *px)
{
    const int k = Fold(CalK3, px[3]);
    const int sc = px[0] + k, sm = px[1] + k, sy = px[2] + k;
    const uint8_t *pow = Pow105Table();
    // C and M mix the C3 and Y3 curves 2 to 1, and Y averages Y4 and C3, each through the 1.05
    // power table. The zero test lets the Y sum reach 3.
    auto cm = [pow](int s) { return s > kMax ? 255 : pow[(2 * CalC3[s] + CalY3[s]) / 3]; };
    const int ySum = sy > kMax ? 510 : CalY4[sy] + CalC3[sy];
    Values v{cm(sc), cm(sm), sy > kMax ? 255 : pow[ySum / 2], false};
    v.zero = v.c == 0 && v.m == 0 && ySum <= 3;
    return v;
}

/* Colour on white: the cube entry relative to the white's opacity. */
void OnWhite(uint8_t *out, const uint8_t *cmyk, const uint8_t *white, int n, ValuesOf values)
{
    for (int i = 0; i < n; ++i, out += 4) {
        const int W = WhiteByte(white, i);
        const Values v = values(cmyk + 4 * i);
        // A pixel with no ink shows white at the opacity of the raw white density. The inked case
        // below uses the opacity of the lifted level.
        if (v.zero) {
            Put(out, 255, 255, 255, CalW[W]);
            continue;
        }
        const int level = WhiteLevel(W);
        const int wv = CalW[level];
        if (level == 0) {
            Put(out, 255, 255, 255, wv);
            continue;
        }
        // The cube holds red, green and blue, so the entry is written in reverse.
        const uint8_t *e = Entry(Level(v.c), Level(v.m), Level(v.y));
        Put(out, Normalise(e[2], wv), Normalise(e[1], wv), Normalise(e[0], wv), wv);
    }
}

/* Colour mixed with the white: each value pulled toward white by what the
 * white does not cover, the cube entry as it is. */
void WithWhite(uint8_t *out, const uint8_t *cmyk, const uint8_t *white, int n, ValuesOf values)
{
    for (int i = 0; i < n; ++i, out += 4) {
        const int W = WhiteByte(white, i);
        const Values v = values(cmyk + 4 * i);
        if (v.zero) {
            Put(out, 255, 255, 255, CalW[W]);
            continue;
        }
        const int wv = CalW[WhiteLevel(W)];
        // Each value is first lowered by the white coverage. For example, wv of 200 and a value of
        // 50 leave 150, so the index is (255 - 150) / 8, rounded to 13. A value at or above wv
        // gives 32.
        auto level = [wv](int value) { return int((255 - std::max(wv - std::min(value, 255), 0)) * 0.125 + 0.5); };
        const uint8_t *e = Entry(level(v.c), level(v.m), level(v.y));
        Put(out, e[2], e[1], e[0], wv);
    }
}

void WhiteOnly(uint8_t *out, const uint8_t *white, int n, uint32_t background)
{
    for (int i = 0; i < n; ++i, out += 3)
        Background(out, background, CalW[WhiteByte(white, i)]);
}

/* Colour without white: relative to the strongest of the three colours. */
void NoWhite(uint8_t *out, const uint8_t *cmyk, int n, bool whiteOnly, const uint8_t *curveK, const uint8_t *curveC,
             const uint8_t *curveM, const uint8_t *curveY)
{
    if (whiteOnly) {
        std::fill(out, out + 3 * n, 0);
        return;
    }
    for (int i = 0; i < n; ++i, out += 4) {
        const uint8_t *px = cmyk + 4 * i;
        const int k = Fold(curveK, px[3]);
        // A saturated sum gives 256 / 8 = 32, the top cube level.
        const uint8_t *e =
            Entry(At(curveC, px[0] + k, 256) / 8, At(curveM, px[1] + k, 256) / 8, At(curveY, px[2] + k, 256) / 8);
        // The opacity is the entry's strongest darkness, and the colours are rescaled to it. For
        // example, e of (55, 155, 255) gives A of 200, with blue 255, green 128 and red 0. A white
        // entry comes out transparent.
        const int A = std::max({255 - e[0], 255 - e[1], 255 - e[2]});
        if (A == 0)
            Put(out, 255, 255, 255, 0);
        else
            Put(out, Normalise(e[2], A), Normalise(e[1], A), Normalise(e[0], A), A);
    }
}

} // namespace

void MatQuickColor_NoWhite(uint8_t *out, const uint8_t *cmyk, int n, bool whiteOnly)
{
    NoWhite(out, cmyk, n, whiteOnly, CalK2, CalC, CalM, CalY);
}

void MatQuickColor_NoWhite_HR(uint8_t *out, const uint8_t *cmyk, int n, bool whiteOnly)
{
    NoWhite(out, cmyk, n, whiteOnly, CalK_HR, CalM_HR, CalM_HR, CalY_HR);
}

void MatQuickColor_AdvancedCM(uint8_t *out, const uint8_t *cmyk, const uint8_t *white, int n, bool whiteOnly,
                              uint32_t background)
{
    // Without a white row the no-white mix is used. In white-only mode only the white is drawn,
    // three bytes a pixel.
    if (white == nullptr)
        return MatQuickColor_NoWhite(out, cmyk, n, whiteOnly);
    if (whiteOnly)
        return WhiteOnly(out, white, n, background);
    OnWhite(out, cmyk, white, n, ValuesAdvanced);
}

void MatQuickColor_AdvancedCM_HR(uint8_t *out, const uint8_t *cmyk, const uint8_t *white, int n, bool whiteOnly,
                                 uint32_t background)
{
    if (white == nullptr)
        return MatQuickColor_NoWhite_HR(out, cmyk, n, whiteOnly);
    if (whiteOnly)
        return WhiteOnly(out, white, n, background);
    OnWhite(out, cmyk, white, n, ValuesHR);
}

void MatQuickColor_AdvancedCM_WCMY(uint8_t *out, const uint8_t *cmyk, const uint8_t *white, int n, bool whiteOnly,
                                   uint32_t background)
{
    if (white == nullptr)
        return MatQuickColor_NoWhite(out, cmyk, n, whiteOnly);
    if (whiteOnly)
        return WhiteOnly(out, white, n, background);
    WithWhite(out, cmyk, white, n, ValuesAdvanced);
}

void MatQuickColor_AdvancedCM_NoBKS(uint8_t *out, const uint8_t *cmyk, const uint8_t *white, int n, bool whiteOnly,
                                    uint32_t background)
{
    if (white == nullptr)
        return MatQuickColor_NoWhite(out, cmyk, n, whiteOnly);
    if (whiteOnly)
        return WhiteOnly(out, white, n, background);
    WithWhite(out, cmyk, white, n, ValuesNoBKS);
}

void MatQuickColor_AdvancedCM_WCMY_HR(uint8_t *out, const uint8_t *cmyk, const uint8_t *white, int n, bool whiteOnly,
                                      uint32_t background)
{
    if (white == nullptr)
        return MatQuickColor_NoWhite_HR(out, cmyk, n, whiteOnly);
    if (whiteOnly)
        return WhiteOnly(out, white, n, background);
    WithWhite(out, cmyk, white, n, ValuesHR);
}

void MatQuickColor_WCMY_HR(uint8_t *out, const uint8_t *cmyk, const uint8_t *white, int n, bool whiteOnly,
                           uint32_t background)
{
    if (white == nullptr)
        return; /* chosen only with a white row */
    for (int i = 0; i < n; ++i) {
        const int W = WhiteByte(white, i);
        // The white's tint is the mean of the two white curves at its density.
        const int t = (CalW2[W] + CalW[W]) / 2;
        uint8_t fgh[3];
        Background(fgh, background, t);
        if (whiteOnly) {
            std::copy(fgh, fgh + 3, out + 3 * i);
            continue;
        }
        uint8_t *o = out + 4 * i;
        const uint8_t *px = cmyk + 4 * i;
        const int k = Fold(CalK_HR, px[3]);
        auto sum = [](int s) { return s > kMax ? -1 : CalY3[s] + CalY4[s]; };
        auto mix = [](int s) { return s > kMax ? -1 : 2 * CalY3[s] + CalY4[s]; };
        const int sc = sum(px[0] + k), sm = mix(px[1] + k), sy = sum(px[2] + k);
        // C and Y take CalY3 + CalY4 over 16 at 90%, and M takes 2 x CalY3 + CalY4 over 24 at 80%.
        // Past 64, each is level 32. A sum of 100 gives 6, then 5.
        const int c = sc < 0 ? 32 : int((sc / 16) * 0.9);
        const int m = sm < 0 ? 32 : int((sm / 24) * 0.8);
        const int y = sy < 0 ? 32 : int((sy / 16) * 0.9);
        const uint8_t *e = Entry(c, m, y);
        if (e[0] == 255 && e[1] == 255 && e[2] == 255) {
            Put(o, 255, 255, 255, t);
            continue;
        }
        const int level = WhiteLevel(W);
        // The opacity B is the mean of both white curves at the lifted level. When B is 0, the
        // colour stays white and no division by 0 takes place.
        const int A = CalW[level] + CalW2[level], B = A / 2;
        int fb = 255, fg = 255, fr = 255;
        if (A < -1 || A > 1)
            fb = Normalise(e[2], B), fg = Normalise(e[1], B), fr = Normalise(e[0], B);
        // The colour is multiplied onto the lightened background and rounded: 200 times 128 gives
        // 100.
        Put(o, int(fgh[0] * fb / 255.0 + 0.5), int(fgh[1] * fg / 255.0 + 0.5), int(fgh[2] * fr / 255.0 + 0.5), B);
    }
}
