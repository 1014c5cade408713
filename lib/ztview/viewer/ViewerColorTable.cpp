/* The preview's colour cube, generated once: 33 levels each of cyan,
 * magenta and yellow to red, green, blue. The common part of the three
 * levels is grey (white at 0, 63 at half, black at full); what is left of
 * the other inks filters that grey as each ink does alone at full strength
 * (cyan 75, 210, 255; magenta 250, 15, 255; yellow 255, 255, 42). */
#include <algorithm>
#include <cmath>

#include "MatQuickColor.h"

namespace xvpcolor {

namespace {

constexpr int kLast = kCubeLevels - 1;
/* Full-strength transmission of each ink, red, green, blue. */
constexpr double kInk[3][3] = {{75, 210, 255}, {250, 15, 255}, {255, 255, 42}};

/* Share of an ink's full effect at a level: quick at first, as ink is. */
double Coverage(int level)
{
    const double t = double(level) / kLast;
    return 1.0 - (1.0 - t) * (1.0 - t);
}

/* Grey of the common level: 255 x (1 - t)^g with half giving 63. */
double Grey(int level)
{
    static const double g = std::log(63.5 / 255.0) / std::log(0.5);
    return 255.0 * std::pow(1.0 - double(level) / kLast, g);
}

struct Cube {
    uint8_t rgb[kCubeLevels * kCubeLevels * kCubeLevels * 3];
    Cube()
    {
        for (int c = 0; c < kCubeLevels; ++c)
            for (int m = 0; m < kCubeLevels; ++m)
                for (int y = 0; y < kCubeLevels; ++y) {
                    const int common = std::min({c, m, y});
                    const int rest[3] = {c - common, m - common, y - common};
                    uint8_t *p = rgb + ((c * kCubeLevels + m) * kCubeLevels + y) * 3;
                    for (int k = 0; k < 3; ++k) {
                        double v = Grey(common);
                        for (int ink = 0; ink < 3; ++ink)
                            v *= 1.0 - Coverage(rest[ink]) * (1.0 - kInk[ink][k] / 255.0);
                        p[k] = uint8_t(std::lround(std::clamp(v, 0.0, 255.0)));
                    }
                }
    }
};

struct Pow105 {
    uint8_t v[256];
    Pow105()
    {
        for (int i = 0; i < 256; ++i)
            v[i] = uint8_t(std::floor(255.0 * std::pow(i / 255.0, 1.05)));
    }
};

} // namespace

const uint8_t *ViewerColorTable()
{
    static const Cube cube;
    return cube.rgb;
}

const uint8_t *Pow105Table()
{
    static const Pow105 table;
    return table.v;
}

} // namespace xvpcolor
