// Chroma "ZTQ510.xvcp": curves of relative chroma 0..255 to the 10-bit scale
// for the saturation levels 10, 20, 30, 40 (level 0 is the identity).
#include <cmath>

#include "ZtData.h"

namespace ztdata {
namespace {

// Lifts low and middle chroma, keeps 0 and full chroma where they are.
double Chroma(double x, double e) { return 1 - std::pow(1 - x, e); }

bool WriteChroma(const Output &out)
{
    Bytes b = CommonHeader("Xevron Chroma File", 1, 10);
    for (int level = 10; level <= 40; level += 10)
        PutCurve(b, Curve256(Chroma, 1 + 0.6 * level / 40, 1020));
    return out.Write("ZTQ510.xvcp", b);
}

}  // namespace

ZTDATA_KIND("chroma (.xvcp)", WriteChroma);

}  // namespace ztdata
