// Calibration ".xvc": curves of 256 uint16 from the 12-bit ink amount 16 x i
// to the 16-bit output scale (full 65280), in the order C, M, Y, K, then for
// white jobs (kind 10) the white curves of the levels 0, 10, 20, 30, 40.
#include <cmath>

#include "ZtData.h"

namespace ztdata {
namespace {

struct CalFile {
    const char *name;
    bool white;
    double density;  // lower at 1200 dpi
};

const CalFile kCals[] = {
    {"ZTQ510K_HV.xvc", false, 1.0},
    {"ZTQ510K_HR_HV.xvc", false, 0.96},
    {"ZTQ510R_WCMYK.xvc", true, 1.0},
    {"ZTQ510R_HR_WCMYK.xvc", true, 0.96},
    {"ZTQ510R_HR_WCMYK_DTF.xvc", true, 0.94},
    {"ZTQ510R_WCMY_OFF.xvc", true, 1.0},
    {"ZTQ510R_HR_WCMY_OFF.xvc", true, 0.96},
    {"ZTQ510R_WCMY.xvc", true, 1.0},
    {"ZTQ510R_HR_WCMY.xvc", true, 0.96},
};

// Linearisation of one ink: a gentle power against dot gain, full at the end.
double InkCurve(double x, double gamma) { return std::pow(x, gamma); }

// Higher white levels (0..40) lay more white in the middle tones; every
// level reaches full white at full input.
double WhiteCurve(double x, double level) { return std::pow(x, 1.4 - 0.015 * level); }

Bytes MakeCal(const CalFile &cf)
{
    Bytes b = CommonHeader("Xevron Calibration File", cf.white ? 10 : 6, 16);
    const double gammas[4] = {1.05, 1.08, 1.0, 1.1};  // C, M, Y, K
    for (double g : gammas) {
        auto c = Curve256(InkCurve, g, 65280);
        for (int i = 1; i < 255; ++i)
            c[i] = uint16_t(std::lround(c[i] * cf.density));
        PutCurve(b, c);
    }
    if (cf.white)
        for (int level = 0; level <= 40; level += 10)
            PutCurve(b, Curve256(WhiteCurve, level, 65280));
    return b;
}

bool WriteCals(const Output &out)
{
    bool ok = true;
    for (const auto &c : kCals)
        ok = out.Write(c.name, MakeCal(c)) && ok;
    return ok;
}

}  // namespace

ZTDATA_KIND("calibration (.xvc)", WriteCals);

}  // namespace ztdata
