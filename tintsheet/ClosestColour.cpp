// The RGB value whose print in the selected mode comes closest to a target
// L*a*b* colour: a pass over the table nodes, then every RGB value within
// 16 steps of the best node.
#include <cmath>
#include <initializer_list>

#include "Colour.h"
#include "GridTable.h"
#include "Tintsheet.h"

using namespace tintsheet;

namespace {

// Any other mode value gets no extra condition and accepts purely on the smallest difference.
enum MatchRule { kChroma = 0, kHue = 2, kLightness = 3 };

struct Position {
    // -1 in any channel means no position has been recorded.
    int r = -1, g = -1, b = -1;
    bool Recorded() const { return r >= 0 && g >= 0 && b >= 0; }
};

// A candidate recorded for a fallback, with its difference.
struct Extreme {
    double value;
    Position at;
    double deltaE = 1000;
    void Take(double v, const Position &p, double d) { value = v, at = p, deltaE = d; }
};

struct Search {
    MatchRule rule;
    int mode;
    double tL, ta, tb, tC, tH;
    // 10000 lets the coarse pass accept its first candidate. The fine pass restarts at 1000, which
    // then also marks that nothing was accepted.
    double best = 10000;
    Position at;
    double bestDH = 0;
    Extreme maxC{0, {}}, minC{100, {}}, maxL{0, {}}, minL{100, {}};
    double gamutC = 0;

    double HueDifference(double h) const
    {
        // The difference wraps around 360, for example h=355 against tH=5 gives min(350, 10) = 10.
        const double d = std::fabs(h - tH);
        return std::fmin(d, std::fabs(d - 360));
    }

    // One candidate of either pass. The coarse pass keeps the lightness
    // fallbacks' differences as well, so a fallback the fine pass never
    // revisits still reports its own difference.
    void Consider(double L, double a, double b, const Position &p, bool fine)
    {
        const double dE = DeltaE(L, a, b, tL, ta, tb);
        bool accept = dE < best;
        if (mode == kLightness) {
            // The lightness extremes are recorded for every candidate, accepted or not, so a
            // fallback always exists.
            if (L > maxL.value)
                maxL.Take(L, p, dE);
            if (L < minL.value)
                minL.Take(L, p, dE);
            accept = accept && std::fabs(L - tL) < 3;
        } else if (mode == kChroma) {
            const double C = std::sqrt(a * a + b * b), dH = HueDifference(cal_h(a, b));
            accept = accept && std::fabs(C - tC) < 3;
            // bestDH follows the currently best accepted candidate, because accept already
            // includes dE < best.
            if (accept)
                bestDH = dH;
            // The coarse pass tolerates hue differences up to 6 for the maximum chroma and the
            // fine pass up to 3; the minimum always uses 6.
            if (dH < (fine ? 3 : 6) && C > maxC.value)
                maxC.Take(C, p, dE);
            if (dH < 6 && C < minC.value)
                minC.Take(C, p, dE);
        } else if (mode == kHue) {
            accept = accept && HueDifference(cal_h(a, b)) < 3;
        }
        if (accept)
            best = dE, at = p;
        // gamutC is the highest chroma found in the fine pass within 5% of the target lightness
        // and 5 degrees of the target hue.
        if (fine && 0.95 * tL < L && L < 1.05 * tL && InHueWindow(cal_h(a, b))) {
            gamutC = std::fmax(gamutC, std::sqrt(a * a + b * b));
        }
    }

    bool InHueWindow(double h) const
    {
        // Near 360 the window wraps, for example tH=358 gives h > 353 or h < 3.
        if (tH > 355)
            return h > tH - 5 || h < tH - 355;
        if (tH < 5)
            return h > tH + 355 || h < tH + 5;
        return tH - 5 < h && h < tH + 5;
    }
};

void WriteNothingFound(int *red, int *green, int *blue, double *deltaE, bool *inGamut)
{
    *red = *green = *blue = 0;
    *deltaE = 1000.0;
    *inGamut = false;
}

} // namespace

extern "C" void CalcConvertedRgbColor(int matchMode, int *red, int *green, int *blue, double *deltaE, bool *inGamut,
                                      double L, double a, double b)
{
    // With a missing output pointer the function returns without writing anything.
    if (!red || !green || !blue || !deltaE || !inGamut)
        return;
    // Searching needs a selected printer table.
    const uint16_t *table = ptable_s;
    if (!table)
        return WriteNothingFound(red, green, blue, deltaE, inGamut);

    Search s;
    s.mode = matchMode;
    s.tL = L, s.ta = a, s.tb = b;
    s.tC = std::sqrt(a * a + b * b);
    s.tH = cal_h(a, b);

    for (int i = 0; i < kGridPoints; ++i)
        for (int j = 0; j < kGridPoints; ++j)
            for (int k = 0; k < kGridPoints; ++k) {
                const uint16_t *e = table + ((i * kGridPoints + j) * kGridPoints + k) * kNodeValues;
                // Node (i, j, k) stands for RGB (16i, 16j, 16k). Its first three stored values are
                // decoded into L on 0..100 and into a and b by /1.2 and /1.05 minus 128.
                s.Consider(e[0] / 255.0 * 100.0, e[1] / 1.2 - 128.0, e[2] / 1.05 - 128.0, {16 * i, 16 * j, 16 * k},
                           false);
            }

    const bool accepted = s.at.Recorded();
    // Chroma mode falls back when nothing was accepted or the best match's hue is more than 9 off.
    // It takes the most saturated node if the target is beyond it, otherwise the least saturated.
    if (matchMode == kChroma && (!accepted || s.bestDH > 9))
        s.at = s.tC > s.maxC.value ? s.maxC.at : s.minC.at;
    if (matchMode == kLightness && !accepted)
        s.at = s.tL > s.maxL.value ? s.maxL.at : s.minL.at;
    // No node near the target's hue (or no fallback recorded): no centre
    // to search around.
    if (!s.at.Recorded())
        return WriteNothingFound(red, green, blue, deltaE, inGamut);
    for (int *c : {&s.at.r, &s.at.g, &s.at.b}) {
        // A centre of 0 moves to 16 and one of 256 to 240, so the window [c-16, c+16) of such a
        // centre stays within 0..255.
        if (*c == 0)
            *c = 16;
        if (*c == 256)
            *c = 240;
    }
    s.best = 1000;
    // The extremes are reset so the fine pass's fallbacks come only from its own candidates, while
    // their old deltaE values stay until they are replaced.
    s.maxC.value = 0, s.minC.value = 100, s.maxL.value = 0, s.minL.value = 100;

    const Position centre = s.at;
    uint16_t *working = ptable_s;
    for (int l = centre.r - 16; l < centre.r + 16; ++l)
        for (int m = centre.g - 16; m < centre.g + 16; ++m)
            for (int n = centre.b - 16; n < centre.b + 16; ++n) {
                int bytes[3];
                ReadThroughTable(working, l, m, n, bytes);
                s.Consider(bytes[0] / 255.0 * 100.0, bytes[1] / 1.2001 - 128.0, bytes[2] / 1.0501 - 128.0, {l, m, n},
                           true);
            }

    if (matchMode == kChroma && (s.best == 1000 || s.bestDH > 9)) {
        // A maximum chroma still at 0 means no fine candidate was near the hue, so the minimum is
        // used instead.
        const Extreme &pick = s.tC > s.maxC.value && s.maxC.value != 0 ? s.maxC : s.minC;
        s.at = pick.at, s.best = pick.deltaE;
    }
    if (matchMode == kLightness && s.best == 1000) {
        const Extreme &pick = s.tL > s.maxL.value ? s.maxL : s.minL;
        s.at = pick.at, s.best = pick.deltaE;
    }
    if (!s.at.Recorded())
        return WriteNothingFound(red, green, blue, deltaE, inGamut);
    *red = s.at.r > 255 ? 255 : s.at.r;
    *green = s.at.g > 255 ? 255 : s.at.g;
    *blue = s.at.b > 255 ? 255 : s.at.b;
    *deltaE = RoundTwo(s.best);
    *inGamut = JudgedInGamut(s.gamutC, s.tC, *deltaE);
}
