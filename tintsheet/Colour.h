// Colour difference and reporting helpers shared inside the library.
#ifndef TINTSHEET_COLOUR_H
#define TINTSHEET_COLOUR_H

#include <cmath>

namespace tintsheet {

// CIE 1976 difference, candidate minus target.
inline double DeltaE(double L, double a, double b, double tL, double ta, double tb)
{
    const double dL = L - tL, da = a - ta, db = b - tb;
    return std::sqrt((dL * dL + da * da) + db * db);
}

// Two decimals, halves away from zero.
inline double RoundTwo(double x)
{
    return std::round(100.0 * x) / 100.0;
}

// A colour is printable when similar printed colours reach its chroma and
// the reported difference, as rounded, is at most 5.
inline bool JudgedInGamut(double gamutC, double targetC, double roundedDeltaE)
{
    return gamutC != 0 && targetC <= gamutC && roundedDeltaE <= 5.0;
}

} // namespace tintsheet

#endif
