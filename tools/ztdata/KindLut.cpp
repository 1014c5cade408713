// Lookup tables ".xvl": 17 x 17 x 17 grid, R slowest, B fastest, channels
// K, Y, C, M (kind 2) or K, Y, C, M, W (kind 3) as uint16 on 0..4080.
#include <cmath>

#include "ColourModel.h"
#include "ZtData.h"

namespace ztdata {
namespace {

// One output file and the separation applied at every grid point.
struct LutFile {
    const char *name;
    Separation sep;
};

// Separate multiplies C, M, Y and K by this density but leaves white unscaled.
constexpr double kHR = 0.92;  // 1200 dpi lays more drops per area

const LutFile kLuts[] = {
    {"ZTQ510R_HR_DTF.xvl", {true, WhiteUse::FilmReduced, kHR}},
    {"ZTQ510R_HR_DTF_W0.xvl", {true, WhiteUse::Film, kHR}},
    {"ZTQ510R_WCMYK.xvl", {true, WhiteUse::Underbase, 1.0}},
    {"ZTQ510R_HR_WCMYK.xvl", {true, WhiteUse::Underbase, kHR}},
    {"ZTQ510R_WCMY_OFF.xvl", {false, WhiteUse::NoColour, 1.0}},
    {"ZTQ510R_HR_WCMY_OFF.xvl", {false, WhiteUse::NoColour, kHR}},
    {"ZTQ510R_WCMY.xvl", {false, WhiteUse::Underbase, 1.0}},
    {"ZTQ510R_HR_WCMY.xvl", {false, WhiteUse::Underbase, kHR}},
    {"ZTQ510R_CO.xvl", {true, WhiteUse::None, 1.0}},
    {"ZTQ510R_HR_CO.xvl", {true, WhiteUse::None, kHR}},
};

// Steps of 16 with the last point pinned to 255 rather than 256: n=15 gives 240, n=16 gives 255.
int GridValue(int n) { return n < 16 ? 16 * n : 255; }

// Scales 0..1 to 0..4080 with rounding: 0.5 gives 2040.
uint16_t Amount(double v) { return uint16_t(std::lround(v * 4080)); }

// Appends 4913 grid points after the header, R outermost and B innermost; white files use kind 3
// and add a fifth value.
Bytes MakeLut(const Separation &sep)
{
    bool five = sep.white != WhiteUse::None;
    Bytes b = CommonHeader("Xevron LUT File", five ? 3 : 2, 16);
    for (int i = 0; i < 17; ++i)
        for (int j = 0; j < 17; ++j)
            for (int k = 0; k < 17; ++k) {
                // The written channel order K, Y, C, M differs from the member order.
                Inks o = Separate(sep, GridValue(i), GridValue(j), GridValue(k));
                PutU16(b, Amount(o.k));
                PutU16(b, Amount(o.y));
                PutU16(b, Amount(o.c));
                PutU16(b, Amount(o.m));
                if (five)
                    PutU16(b, Amount(o.w));
            }
    return b;
}

// Writes every file even after a failure, since Write is evaluated before ok; any failure makes
// the result false.
bool WriteLuts(const Output &out)
{
    bool ok = true;
    for (const auto &l : kLuts)
        ok = out.Write(l.name, MakeLut(l.sep)) && ok;
    return ok;
}

}  // namespace

ZTDATA_KIND("lookup tables (.xvl)", WriteLuts);

}  // namespace ztdata
