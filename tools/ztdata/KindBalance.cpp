// Colour balance "ZTQ510.xvcb": 11 lines for the balances -5 to +5, each
// "label,CMY gamma,K gamma"; balance 0 changes nothing.
#include <cstdio>

#include "ZtData.h"

namespace ztdata {
namespace {

bool WriteBalance(const Output &out)
{
    std::string text;
    for (int bal = -5; bal <= 5; ++bal) {
        char line[32];
        std::snprintf(line, sizeof line, "B%+d,%.2f,%.2f\n", bal, 1 + 0.05 * bal, 1 + 0.04 * bal);
        text += line;
    }
    return out.WriteText("ZTQ510.xvcb", text);
}

}  // namespace

ZTDATA_KIND("colour balance (.xvcb)", WriteBalance);

}  // namespace ztdata
