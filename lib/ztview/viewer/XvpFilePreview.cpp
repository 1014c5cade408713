/* The preview of one layer: its density planes, one row at a time, through
 * the colour mixing into the RGBA buffer (blue, green, red, opacity). */
#include <algorithm>
#include <vector>

#include "CXvpFile.h"
#include "MatQuickColor.h"

namespace {

/* A density sample as the colour mixing takes it: 16,384 (full) is 64. */
inline uint8_t DensityByte(uint16_t sample)
{
    // Rounds to the nearest 256th: 16384 gives (16384 + 128) >> 8 = 64, and 0xFFFF would give 256,
    // held at 255.
    return uint8_t(std::min<uint32_t>((uint32_t(sample) + 128) >> 8, 255));
}

} // namespace

// Redraws the preview from a layer entry. Returns false for an entry out of range, no RGBA buffer,
// or a set without colour. The white variant is used while driver-settings byte 11 is zero.
bool CXvpFile::ReShow(int entry, bool whiteOnly, uint32_t background)
{
    if (entry < 0 || entry >= int(layers_.size()))
        return false;
    const PlaneSet *set = planeSet(layers_[size_t(entry)].planeSet);
    if (!rgba_ || set == nullptr || !set->colour)
        return false;
    MakeRGBBmp(0, layers_[size_t(entry)].planeSet, whiteOnly, background, s_.ds[11] == 0);
    return true;
}

void CXvpFile::MakeRGBBmp(int size, int index, bool whiteOnly, uint32_t background, bool whiteVariant)
{
    const PlaneSet *set = planeSet(index);
    if (!rgba_ || set == nullptr || !set->colour)
        return;
    // Colour-only content has no white, so it is drawn as full pixels on a white background.
    const bool colourOnly = s_.contentKind == 1;
    const bool withWhite = !colourOnly && set->white;
    if (colourOnly) {
        whiteOnly = false;
        background = 0xFFFFFF;
    }
    using Member = void (*)(uint8_t *, const uint8_t *, const uint8_t *, int, bool, uint32_t);
    Member member;
    // The mixing routine is picked once from the white plane, preview mode and bit 0 of
    // driver-settings byte 12, then called row by row.
    if (withWhite && whiteVariant) {
        const bool bit0 = (s_.ds[12] & 1) != 0;
        if (s_.previewMode != 0)
            member = bit0 ? MatQuickColor_WCMY_HR : MatQuickColor_AdvancedCM_WCMY_HR;
        else
            member = bit0 ? MatQuickColor_AdvancedCM_NoBKS : MatQuickColor_AdvancedCM_WCMY;
    } else {
        member = s_.previewMode != 0 ? MatQuickColor_AdvancedCM_HR : MatQuickColor_AdvancedCM;
    }
    const int w = planeWidth_, h = planeHeight_;
    std::vector<uint8_t> cmyk(size_t(w) * 4), white(static_cast<size_t>(w));
    // Output rows are packed at w pixels of 3 or 4 bytes, while plane rows lie stride_ samples
    // apart.
    const size_t pixel = whiteOnly ? 3 : 4;
    for (int y = 0; y < h; ++y) {
        const uint16_t *c = set->colour.get() + int64_t(y) * stride_ * 4;
        for (int i = 0; i < 4 * w; ++i)
            cmyk[size_t(i)] = DensityByte(c[i]);
        if (withWhite) {
            const uint16_t *wp = set->white.get() + int64_t(y) * stride_;
            for (int i = 0; i < w; ++i)
                white[size_t(i)] = DensityByte(wp[i]);
        }
        member(rgba_.get() + size_t(y) * size_t(w) * pixel, cmyk.data(), withWhite ? white.data() : nullptr, w,
               whiteOnly, background);
    }
    (void)size;
}
