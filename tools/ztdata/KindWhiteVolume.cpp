// White volume ".xvw1" to ".xvw9" (text): a header line, then rows of a
// lightness breakpoint, the volume for greys and the volumes of the twelve
// hue sectors (hues 45, 75, ... 375: red, orange, yellow, ... magenta, rose),
// all in percent of the looked-up white. Dark colours need less white under
// them than light ones; yellows and greens, the lightest hues, need the most.
// The file number raises or lowers the whole table (5 is the middle).
#include <cmath>
#include <cstdio>
#include <string>

#include "ZtData.h"

namespace ztdata {
namespace {

// Relative white need of each hue sector against grey.
const double kHueNeed[12] = {0.96, 1.0, 1.06, 1.05, 1.02, 0.98, 0.95, 0.9, 0.88, 0.9, 0.93, 0.95};

std::string MakeTable(int number, double density)
{
    std::string text = "L,Grey,H45,H75,H105,H135,H165,H195,H225,H255,H285,H315,H345,H375\n";
    const double level = 1.0 + 0.06 * (number - 5);
    const int breaks[] = {0, 32, 64, 96, 128, 160, 192, 224, 255};
    for (int l : breaks) {
        const double base = (62.0 + 38.0 * std::sqrt(l / 255.0)) * level * density;
        char line[128];
        int n = std::snprintf(line, sizeof line, "%d,%d", l, int(std::lround(std::fmin(base, 255.0))));
        for (double need : kHueNeed)
            n += std::snprintf(line + n, sizeof line - size_t(n), ",%d",
                               int(std::lround(std::fmin(base * need, 255.0))));
        text += line;
        text += '\n';
    }
    return text;
}

bool WriteWhiteVolume(const Output &out)
{
    bool ok = true;
    for (int n = 5; n <= 9; ++n) {
        ok = out.WriteText("ZTQ510.xvw" + std::to_string(n), MakeTable(n, 1.0)) && ok;
        ok = out.WriteText("ZTQ510_HR.xvw" + std::to_string(n), MakeTable(n, 0.97)) && ok;
    }
    for (int n = 1; n <= 9; ++n)
        ok = out.WriteText("ZTQ510_HR_ECO.xvw" + std::to_string(n), MakeTable(n, 0.9)) && ok;
    return ok;
}

}  // namespace

ZTDATA_KIND("white volume (.xvw1 to .xvw9)", WriteWhiteVolume);

}  // namespace ztdata
