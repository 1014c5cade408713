// RGB, XYZ, L*a*b* and HSV conversions.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Colour.h"
#include "GridTable.h"
#include "Tintsheet.h"

using namespace tintsheet;

namespace {

constexpr double kWhiteD50[3] = {0.96425, 1.0, 0.82512};
constexpr double kXyzLimit = 1.999969482421875;
constexpr double kLinearLimit = 0.008856;

// RGB to XYZ under D50, rows X, Y, Z, columns red, green, blue: space 0
// sRGB primaries, space 1 Adobe RGB (1998) primaries.
constexpr double kRgbToXyz[2][3][3] = {
    {{0.436066, 0.385147, 0.143066}, {0.222488, 0.716873, 0.060608}, {0.013916, 0.097076, 0.714096}},
    {{0.6097, 0.2053, 0.1492}, {0.3111, 0.6257, 0.0632}, {0.0195, 0.0609, 0.7446}},
};

double LabF(double t)
{
    return t > kLinearLimit ? std::pow(t, 0.3333333333333333) : 7.787 * t + 0.13793103448275862;
}

// Maps table bytes back to Lab: an L byte of 255 gives L 100, an a byte of 0 gives a = -128, and
// an a byte of 153.6 would give a = 0.
void DecodeDisplayBytes(const int bytes[3], double *L, double *a, double *b)
{
    *L = bytes[0] / 255.0 * 100.0;
    *a = bytes[1] / 1.2 - 128.0;
    *b = bytes[2] / 1.05 - 128.0;
}

} // namespace

// Each component is clamped to 0..kXyzLimit, then divided by the white. The fixed factors are
// LabF's straight-line branch folded in: 903.29 is about 116 × 7.787, 3893.5 is 500 × 7.787 and
// 1557.4 is 200 × 7.787, with the constant offset cancelling. a and b use the straight-line form
// only when both ratios they subtract are at or below the limit. Always returns 0.
int XYZToLab(double *xyz, double *lab, double *white)
{
    double r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = std::max(0.0, std::min(xyz[i], kXyzLimit)) / white[i];
    const double x = r[0], y = r[1], z = r[2];
    lab[0] = y <= kLinearLimit ? 903.29 * y : 116.0 * std::pow(y, 0.3333333333333333) - 16.0;
    lab[1] = x <= kLinearLimit && y <= kLinearLimit ? 3893.5 * (x - y) : 500.0 * (LabF(x) - LabF(y));
    lab[2] = y <= kLinearLimit && z <= kLinearLimit ? 1557.4 * (y - z) : 200.0 * (LabF(y) - LabF(z));
    return 0;
}

int conv_RGBtoLab_pix(double *rgb, double *lab, int space)
{
    // A space below 0 is taken as 0 and any above 1 as 1.
    const auto &m = kRgbToXyz[std::max(0, std::min(space, 1))];
    double lin[3], xyz[3];
    for (int c = 0; c < 3; ++c)
        lin[c] = std::pow(rgb[c] / 255.0, 2.2);
    for (int i = 0; i < 3; ++i)
        xyz[i] = std::max(0.0, std::min(1.0, (m[i][0] * lin[0] + m[i][1] * lin[1]) + m[i][2] * lin[2]));
    double white[3] = {kWhiteD50[0], kWhiteD50[1], kWhiteD50[2]};
    return XYZToLab(xyz, lab, white);
}

extern "C" void RGB2Lab(double *L, double *a, double *b, int red, int green, int blue, int displayProfile)
{
    // Profile 0 takes the matrix path, and the results are truncated toward zero, so a = -12.7
    // becomes -12.
    if (displayProfile == 0) {
        double rgb[3] = {static_cast<double>(red), static_cast<double>(green), static_cast<double>(blue)}, lab[3];
        conv_RGBtoLab_pix(rgb, lab, 0);
        *L = std::trunc(lab[0]);
        *a = std::trunc(lab[1]);
        *b = std::trunc(lab[2]);
        return;
    }
    // A profile outside 0..2 has no slot, so the bytes stay zero and decode to L 0, a -128, b
    // -128.
    int bytes[3] = {0, 0, 0};
    if (uint16_t **slot = DisplaySlot(displayProfile)) {
        // The display table is built on first use; if building fails, L, a and b are left
        // unwritten.
        if (!*slot && Calc17GridTableIn(displayProfile) != 0)
            return;
        ReadThroughTable(*slot, red, green, blue, bytes);
    }
    DecodeDisplayBytes(bytes, L, a, b);
}

// Exhaustive: every RGB value read through the display table. The search
// starts from an infinite difference so that a target far from every
// reading still gets the nearest one.
extern "C" void Lab2RGB(int *red, int *green, int *blue, int displayProfile, double L, double a, double b)
{
    uint16_t **slot = DisplaySlot(displayProfile);
    // Same lazy build as RGB2Lab; a failed build returns with red, green and blue unwritten.
    if (slot && !*slot && Calc17GridTableIn(displayProfile) != 0)
        return;
    double best = std::numeric_limits<double>::infinity();
    int found[3] = {0, 0, 0};
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int bl = 0; bl < 256; ++bl) {
                int bytes[3] = {0, 0, 0};
                if (slot)
                    ReadThroughTable(*slot, r, g, bl, bytes);
                double cL, ca, cb;
                DecodeDisplayBytes(bytes, &cL, &ca, &cb);
                const double d = DeltaE(cL, ca, cb, L, a, b);
                // Strict less keeps the first reading among equal distances; with no slot every
                // reading is zero, so the answer is 0, 0, 0.
                if (d < best) {
                    best = d;
                    found[0] = r;
                    found[1] = g;
                    found[2] = bl;
                }
            }
    *red = found[0];
    *green = found[1];
    *blue = found[2];
}

void RGB2HSV(int red, int green, int blue, int &h, int &s, int &v)
{
    enum { kRed, kGreen, kBlue };
    // Ties keep the earlier channel, red before green before blue, because only a strictly larger
    // or smaller value replaces it.
    int max = red, maxCh = kRed, min = red, minCh = kRed;
    if (green > max)
        max = green, maxCh = kGreen;
    if (blue > max)
        max = blue, maxCh = kBlue;
    if (green < min)
        min = green, minCh = kGreen;
    if (blue < min)
        min = blue, minCh = kBlue;
    const int d = max - min;
    double hue = 0;
    if (d != 0) {
        const double dd = d;
        switch (maxCh) {
        case kRed:
            // The max and min channels pick the 60-degree sector. For example, (255, 128, 0) has
            // max red and min blue, giving hue 128 / 255 × 60 = 30.1, stored as 30.
            hue = minCh == kBlue ? (green - min) / dd * 60 : (max - blue) / dd * 60 + 300;
            break;
        case kGreen:
            hue = minCh == kBlue ? (max - red) / dd * 60 + 60 : (blue - min) / dd * 60 + 120;
            break;
        default:
            hue = minCh == kRed ? (max - green) / dd * 60 + 180 : (red - min) / dd * 60 + 240;
            break;
        }
    }
    h = static_cast<int>(hue);
    // Saturation is the share of max on 0..255; black gives 0 instead of dividing by zero.
    s = max == 0 ? 0 : static_cast<int>(static_cast<double>(d) / max * 255);
    v = max;
}

void HSV2RGB(int &red, int &green, int &blue, int h, int s, int v)
{
    const double V = v;
    // m is the smallest channel. For h 30, s 255, v 255, m is 0, span 255 and green 30 × 255 / 60
    // = 127.5, truncated to 127, so (255, 128, 0) comes back as (255, 127, 0).
    const int m = static_cast<int>(V - s * V / 255);
    const double span = V - m;
    auto t = [](double x) { return static_cast<int>(x); };
    // Hues below 0 fall into this first sector, and any of 300 or more fall into the last.
    if (h < 60) {
        red = v, green = t(m + h * span / 60), blue = m;
    } else if (h < 120) {
        red = t(V - (h - 60) * span / 60), green = v, blue = m;
    } else if (h < 180) {
        red = m, green = v, blue = t(m + (h - 120) * span / 60);
    } else if (h < 240) {
        red = m, green = t(V - (h - 180) * span / 60), blue = v;
    } else if (h < 300) {
        red = t(m + (h - 240) * span / 60), green = m, blue = v;
    } else {
        red = v, green = m, blue = t(V - (h - 300) * span / 60);
    }
}

double cal_h(double a, double b)
{
    // A zero a becomes a tiny positive value so the division is defined; a = 0, b = -5 then gives
    // about 270.
    if (a == 0)
        a = 0.000001;
    const double c = std::atan(b / a) * 57.29577951308232;
    // Results land in 0..360: with a > 0 a negative angle is raised by 360, and with a < 0 it is
    // shifted by 180, so a = -1, b = 1 gives -45 + 180 = 135.
    if (c < 0 && a > 0)
        return c + 360;
    if (a < 0)
        return c + 180;
    return c;
}
