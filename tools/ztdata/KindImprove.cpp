// Colour improvement "ZTQ510R.xvia": tone curves of the contrast levels 0,
// 10, 20, 30, 40 on the 10-bit scale; level 0 is the identity.
#include <cmath>

#include "ZtData.h"

namespace ztdata {
namespace {

// S-curve: slope 1 + a at mid-tone, 1 - a at the ends; monotone for a < 1.
double Contrast(double x, double a) { return x - a * std::sin(2 * M_PI * x) / (2 * M_PI); }

bool WriteImprove(const Output &out)
{
    Bytes b = CommonHeader("Xevron Improve File", 7, 10);
    for (int level = 0; level <= 40; level += 10)
        PutCurve(b, Curve256(Contrast, 0.6 * level / 40, 1020));
    return out.Write("ZTQ510R.xvia", b);
}

}  // namespace

ZTDATA_KIND("colour improvement (.xvia)", WriteImprove);

}  // namespace ztdata
