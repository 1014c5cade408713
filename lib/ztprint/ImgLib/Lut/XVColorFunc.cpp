/*
 * Two colour models for the saturation adjustment. The CIE pair linearises 8-bit sRGB with gamma
 * 2.2 and goes through XYZ, scaled by the white's X and Z, to Lab and then lightness, chroma and
 * hue; its inverse returns 8-bit values times 4. The hue model is a hexagon: chroma is max - min,
 * hue runs linearly between the six primaries and secondaries, and LCHtoRGB rebuilds the channels
 * from the weighted lightness sum.
 */
#include "XVColorFunc.h"

#include <math.h>

namespace {

constexpr double kPi = 3.14159265358979;

double Clamp(double v, double lo, double hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

double LabF(double t)
{
    // Cube root above the 0.008856 threshold, the linear segment below it.
    return t > 0.008856 ? cbrt(t) : 7.787 * t + 16.0 / 116.0;
}

double LabFInv(double f)
{
    double c = f * f * f;
    return c <= 0.008856 ? (f - 16.0 / 116.0) / 7.787 : c;
}

/* Linear light to an 8-bit sRGB value (gamma 2.2), negative light as 0. */
int Encode(double v)
{
    // Also catches NaN, which fails the comparison.
    if (!(v > 0))
        return 0;
    double e = pow(v, 1 / 2.2) * 255 + 0.5;
    return e >= 255 ? 255 : int(e);
}

} // namespace

void sRGB2LCH(double r, double g, double b, double *L, double *C, double *H)
{
    double R = pow(r / 255, 2.2), G = pow(g / 255, 2.2), B = pow(b / 255, 2.2);
    double Y = 0.222488 * R + 0.716873 * G + 0.060608 * B;
    double X = (0.436066 * R + 0.385147 * G + 0.143066 * B) / 0.96422;
    double Z = (0.013916 * R + 0.097076 * G + 0.714096 * B) / 0.82521;
    double l = Y > 0.008856 ? 116 * LabF(Y) - 16 : 903.29 * Y;
    double a = 500 * (LabF(X) - LabF(Y));
    double bb = 200 * (LabF(Y) - LabF(Z));
    l = Clamp(l, 0, 100);
    // a and b are limited to -128..128 before the chroma, so C stays at most about 181.
    a = Clamp(a, -128, 128);
    bb = Clamp(bb, -128, 128);
    *L = l;
    *C = sqrt(a * a + bb * bb);
    double h = atan2(bb, a) * 180 / kPi;
    *H = h < 0 ? h + 360 : h;
}

void LCH2sRGB10(double L, double C, double H, int *r, int *g, int *b)
{
    L = Clamp(L, 0, 100);
    // Inverse of the L formula: 1560896 is 116 cubed, so Y = ((L + 16) / 116)^3; dark values use
    // the linear segment.
    double Y = L > 7.99954 ? (L + 16) * (L + 16) * (L + 16) / 1560896 : L / 903.29;
    double fy = LabF(Y);
    double a = Clamp(C * cos(H * kPi / 180), -128, 128);
    double bb = Clamp(C * sin(H * kPi / 180), -128, 128);
    double X = LabFInv(fy + a / 500) * 0.96422;
    double Z = LabFInv(fy - bb / 200) * 0.82521;
    double R = 3.134107157 * X - 1.617390402 * Y - 0.490630639 * Z;
    double G = -0.978784152 * X + 1.916278419 * Y + 0.033453389 * Z;
    double B = 0.07198222 * X - 0.228984673 * Y + 1.405385403 * Z;
    *r = Encode(R) * 4;
    *g = Encode(G) * 4;
    *b = Encode(B) * 4;
}

void RGBtoLCH(double r, double g, double b, double *L, double *C, double *H)
{
    *L = (60 * r + 30 * g + 10 * b) / 255;
    double c, h;
    // Greys get zero chroma and hue, which also keeps c from being a zero divisor in the branches
    // below.
    if (r == g && g == b) {
        c = 0;
        h = 0;
    } else if (r >= g && g >= b) {
        c = r - b;
        // Example: r 255, g 128, b 0 give c 255 and h = 45 + 60 x 128 / 255, about 75.1.
        h = 45 + 60 * (g - b) / c;
    } else if (g > r && r >= b) {
        c = g - b;
        h = 165 - 60 * (r - b) / c;
    } else if (g > b && b > r) {
        c = g - r;
        h = 165 + 60 * (b - r) / c;
    } else if (b >= g && g > r) {
        c = b - r;
        h = 285 - 60 * (g - r) / c;
    } else if (b >= r && r >= g) {
        c = b - g;
        h = 285 + 60 * (r - g) / c;
    } else { /* r > b > g */
        c = r - g;
        // The red-magenta side ends at 405 and wraps back past 360.
        h = 405 - 60 * (b - g) / c;
        if (h > 360)
            h -= 360;
    }
    *C = c;
    *H = h;
}

void LCHtoRGB(double L, double C, double H, int *r, int *g, int *b)
{
    // Hues below 45 are moved above 360 so the last sextant covers 345..405 without a break.
    if (H < 45)
        H += 360;
    // S equals 60 R + 30 G + 10 B. In each sextant max = m, min = m - C and mid = min + d, so S is
    // 100 m plus multiples of C and d; e solves for m, e.g. red-yellow: S = 100 m - 40 C + 30 d.
    double S = 255 * L, d, e;
    int *mx, *md, *mn;
    if (H <= 105) {
        d = (H - 45) * C / 60;
        e = S + 40 * C - 30 * d;
        mx = r, md = g, mn = b;
    } else if (H <= 165) {
        d = (165 - H) * C / 60;
        e = S + 70 * C - 60 * d;
        mx = g, md = r, mn = b;
    } else if (H <= 225) {
        d = (H - 165) * C / 60;
        e = S + 70 * C - 10 * d;
        mx = g, md = b, mn = r;
    } else if (H <= 285) {
        d = (285 - H) * C / 60;
        e = S + 90 * C - 30 * d;
        mx = b, md = g, mn = r;
    } else if (H <= 345) {
        d = (H - 285) * C / 60;
        e = S + 90 * C - 60 * d;
        mx = b, md = r, mn = g;
    } else {
        d = (405 - H) * C / 60;
        e = S + 40 * C - 10 * d;
        mx = r, md = b, mn = g;
    }
    double m = e / 100 + 0.5;
    *mx = int(Clamp(m, 0, 255));
    *mn = int(Clamp(m - C + 0.5, 0, 255));
    *md = int(Clamp(d + m - C + 1, 0, 255));
}
