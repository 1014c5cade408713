// Halftone tables ".xvbh" of the table-driven error diffusion: five lines
// "T3,T2,T1,E3,E2,E1,TB,EB" for K, C, M, Y, W, then "MO,MS,SH,SL". The
// 600 dpi files carry the parameters of the CO/WCMYK tables, the 1200 dpi
// files those of the HR tables; white prints at one level in all of them.
#include "ZtData.h"

namespace ztdata {
namespace {

const char kStandard[] =
    "160,103,0,1023,640,412,0,247\n"
    "160,100,0,1023,640,400,0,240\n"
    "158,97,0,1023,632,388,0,232\n"
    "148,83,0,1023,592,332,0,199\n"
    "0,0,0,1023,1023,1023,0,388\n"
    "128,80,3,5\n";

const char kHighResolution[] =
    "220,175,0,1023,682,341,0,205\n"
    "213,166,0,1023,682,341,0,205\n"
    "211,160,0,1023,682,341,0,205\n"
    "208,158,0,1023,682,341,0,205\n"
    "0,0,0,1023,1023,1023,0,388\n"
    "128,80,3,5\n";

bool WriteHalftoneTables(const Output &out)
{
    return out.WriteText("ZTQ510_CO.xvbh", kStandard) && out.WriteText("ZTQ510_WCMYK.xvbh", kStandard) &&
           out.WriteText("ZTQ510_HR_CO.xvbh", kHighResolution) &&
           out.WriteText("ZTQ510_HR_WCMYK.xvbh", kHighResolution);
}

}  // namespace

ZTDATA_KIND("halftone tables (.xvbh)", WriteHalftoneTables);

}  // namespace ztdata
