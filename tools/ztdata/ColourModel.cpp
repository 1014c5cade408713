#include <algorithm>
#include <cmath>

#include "ColourModel.h"

namespace ztdata {

namespace {

// Cyan is the weakest ink: a neutral takes a little less magenta and yellow.
constexpr double kGreyC = 1.0, kGreyM = 0.86, kGreyY = 0.88;

double Clamp01(double v) { return std::min(1.0, std::max(0.0, v)); }

double SmoothStep(double a, double b, double x)
{
    double t = Clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}

// Black starts at a third of full grey and reaches full at black.
double BlackCurve(double grey) { return std::pow(SmoothStep(0.33, 1.0, grey), 1.3); }

}  // namespace

Inks Separate(const Separation &s, double r, double g, double b)
{
    Inks o{};
    double c0 = 1 - r / 255, m0 = 1 - g / 255, y0 = 1 - b / 255;
    double grey = std::min({c0, m0, y0});
    double k = BlackCurve(grey);
    double keep = s.useBlack ? 1 - 0.7 * k : 1 - 0.8 * k;  // grey left to CMY
    double gc = grey * keep;
    // Ink densities rise a little faster than the tone (dot gain of textiles).
    auto tone = [](double v) { return std::pow(Clamp01(v), 0.9); };
    o.c = tone(c0 - grey + gc * kGreyC);
    o.m = tone(m0 - grey + gc * kGreyM);
    o.y = tone(y0 - grey + gc * kGreyY);
    o.k = s.useBlack ? k : 0;
    double light = 1 - (0.3 * c0 + 0.59 * m0 + 0.11 * y0);
    switch (s.white) {
    case WhiteUse::None: o.w = 0; break;
    case WhiteUse::Underbase: o.w = s.useBlack ? 1 - 0.75 * k : 1 - BlackCurve(grey); break;
    case WhiteUse::NoColour: o.c = o.m = o.y = o.k = 0; o.w = light; break;
    case WhiteUse::Film: o.w = 1; break;
    case WhiteUse::FilmReduced: o.w = 1 - 0.35 * k; break;
    }
    for (double *v : {&o.c, &o.m, &o.y, &o.k})
        *v = Clamp01(*v * s.density);
    o.w = Clamp01(o.w);
    // Paper white takes no colour ink. Its white stays what its neighbours
    // call for, so colours near white interpolate towards a full underbase;
    // the pipeline itself drops white under pure-white pixels.
    if (r >= 255 && g >= 255 && b >= 255)
        o.c = o.m = o.y = o.k = 0;
    return o;
}

}  // namespace ztdata
