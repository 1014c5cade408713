/* Preview colour mixing: rows of ink densities (C, M, Y, K and white, 0 to
 * 64 each) to display colours through tone curves and a 33 x 33 x 33 CMY
 * colour cube. Output pixels are blue, green, red, opacity; in white-only
 * mode blue, green, red. The background is 0x00BBGGRR. */
#ifndef ZT_VIEWER_MATQUICKCOLOR_H
#define ZT_VIEWER_MATQUICKCOLOR_H

#include <cstdint>

namespace xvpcolor {

extern const uint8_t CalK2[65], CalC[65], CalM[65], CalY[65], CalM2[65], CalY2[65], CalW[65], CalK_HR[65], CalM_HR[65],
    CalY_HR[65], CalK3[65], CalY3[65], CalC3[65], CalY4[65], CalW2[65];

/* floor(255 x (i / 255)^1.05). */
const uint8_t *Pow105Table();

/* The colour cube: entry (c, m, y) at (c x 1089 + m x 33 + y) x 3, red, green, blue. */
constexpr int kCubeLevels = 33;
const uint8_t *ViewerColorTable();

} // namespace xvpcolor

/* Members for files 600 dpi across. */
void MatQuickColor_AdvancedCM(uint8_t *out, const uint8_t *cmyk, const uint8_t *white, int n, bool whiteOnly,
                              uint32_t background);
void MatQuickColor_AdvancedCM_WCMY(uint8_t *out, const uint8_t *cmyk, const uint8_t *white, int n, bool whiteOnly,
                                   uint32_t background);
void MatQuickColor_AdvancedCM_NoBKS(uint8_t *out, const uint8_t *cmyk, const uint8_t *white, int n, bool whiteOnly,
                                    uint32_t background);
void MatQuickColor_NoWhite(uint8_t *out, const uint8_t *cmyk, int n, bool whiteOnly);
/* Members for the other resolutions. */
void MatQuickColor_AdvancedCM_HR(uint8_t *out, const uint8_t *cmyk, const uint8_t *white, int n, bool whiteOnly,
                                 uint32_t background);
void MatQuickColor_AdvancedCM_WCMY_HR(uint8_t *out, const uint8_t *cmyk, const uint8_t *white, int n, bool whiteOnly,
                                      uint32_t background);
void MatQuickColor_WCMY_HR(uint8_t *out, const uint8_t *cmyk, const uint8_t *white, int n, bool whiteOnly,
                           uint32_t background);
void MatQuickColor_NoWhite_HR(uint8_t *out, const uint8_t *cmyk, int n, bool whiteOnly);

#endif
