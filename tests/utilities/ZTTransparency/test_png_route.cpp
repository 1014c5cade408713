/*
 * Drives convertPngFile over PNGs from the ztimagefiles writer in every colour type and bit depth,
 * with and without interlace and transparency, and checks that each output is a plain RGBA PNG
 * whose pixels match Expected. A second test feeds inputs carrying text, time, gamma, chromaticity
 * and profile chunks under several pHYs settings, and checks the density read back through Phys.
 */
#include <png.h>

#include "PngImage.h"
#include "RouteTest.h"

using namespace zttest;
using ztimagefiles::PngSpec;

namespace {

// The picture as the route must give it back: key-colour pixels transparent,
// then every pure white pixel transparent whatever its alpha.
Picture Expected(Picture p, const PngSpec &spec)
{
    // Pixels of the tRNS key colour lose their alpha first, but palette files (type 3) are skipped
    // because the picture's own alpha already holds their per-entry transparency. Grey files
    // compare only the first sample, colour files all three.
    for (size_t i = 0; i < p.rgba.size(); i += 4) {
        uint8_t *px = p.rgba.data() + i;
        const bool keyed = spec.transparency && spec.colourType != 3 &&
                           (spec.colourType == 0 ? px[0] == spec.key[0] : std::equal(px, px + 3, spec.key));
        if (keyed)
            px[3] = 0;
        // White is tested after the key and independently of it, so a keyed white pixel and an
        // opaque white pixel both end at alpha 0.
        if (px[0] == 255 && px[1] == 255 && px[2] == 255)
            px[3] = 0;
    }
    return p;
}

} // namespace

TEST(PngRoute, EveryColourTypeAndDepthBecomesRgbaWithWhiteTransparent)
{
    struct Case {
        const char *what;
        int type, depth;
        bool interlace, transparency;
        Picture picture;
    };
    // At depths 1, 2 and 4, 13 pixels leave a partly filled last byte in every row; at depth 1
    // that is 2 bytes with 3 unused bits.
    const int w = 13, h = 7;
    const Case cases[] = {
        {"grey 1", 0, 1, false, false, ztimagefiles::GreyPicture(w, h, 1)},
        {"grey 2", 0, 2, false, false, ztimagefiles::GreyPicture(w, h, 2)},
        {"grey 4", 0, 4, false, false, ztimagefiles::GreyPicture(w, h, 4)},
        {"grey 8", 0, 8, false, false, ztimagefiles::GreyPicture(w, h, 8)},
        {"grey 16", 0, 16, false, false, ztimagefiles::GreyPicture(w, h, 16)},
        {"grey 8 with key", 0, 8, false, true, ztimagefiles::GreyPicture(w, h, 8)},
        {"grey alpha 8", 4, 8, false, false, ztimagefiles::ColourPicture(w, h, true, true)},
        {"grey alpha 16", 4, 16, false, false, ztimagefiles::ColourPicture(w, h, true, true)},
        {"RGB 8", 2, 8, false, false, ztimagefiles::ColourPicture(w, h, false)},
        {"RGB 16", 2, 16, false, false, ztimagefiles::ColourPicture(w, h, false)},
        {"RGB 8 with key", 2, 8, false, true, ztimagefiles::ColourPicture(w, h, false)},
        {"RGBA 8", 6, 8, false, false, ztimagefiles::ColourPicture(w, h, true)},
        {"RGBA 16", 6, 16, false, false, ztimagefiles::ColourPicture(w, h, true)},
        {"RGBA 8 interlaced", 6, 8, true, false, ztimagefiles::ColourPicture(w, h, true)},
        {"palette 1", 3, 1, false, false, ztimagefiles::GreyPicture(w, h, 1)},
        {"palette 2", 3, 2, false, false, ztimagefiles::GreyPicture(w, h, 2)},
        {"palette 4", 3, 4, false, false, ztimagefiles::ColourPicture(w, h, false)},
        {"palette 8 interlaced", 3, 8, true, false, ztimagefiles::ColourPicture(w, h, false)},
        {"palette 8 with alpha", 3, 8, false, true, ztimagefiles::ColourPicture(w, h, true)},
    };
    TestFolder dir;
    for (const Case &c : cases) {
        PngSpec spec;
        spec.colourType = c.type;
        spec.depth = c.depth;
        spec.interlace = c.interlace;
        spec.transparency = c.transparency;
        // Grey files use 85 as the key in every sample and colour files use pure red (255, 0, 0);
        // Expected applies the key only when transparency is set.
        if (c.type == 0)
            spec.key[0] = spec.key[1] = spec.key[2] = 85;
        else
            spec.key[0] = 255, spec.key[1] = spec.key[2] = 0;
        ASSERT_TRUE(ztimagefiles::WriteFile(dir / "in.png", ztimagefiles::WritePng(spec, c.picture)));
        ztt::ImageError err;
        ASSERT_TRUE(ztt::convertPngFile((dir / "in.png").c_str(), (dir / "out.png").c_str(), &err))
            << c.what << ": " << err.detail;
        const Bytes out = ztimagefiles::ReadFile(dir / "out.png");
        EXPECT_TRUE(PlainRgbaPng(out)) << c.what;
        EXPECT_EQ(FirstDifference(Decoded(dir / "out.png"), Expected(c.picture, spec)), "") << c.what;
    }
}

TEST(PngRoute, DensityComesBackAndNoOtherChunkIsCarried)
{
    // Text, time, gamma and profile chunks in the input; pHYs as given.
    const Bytes chrm(32, 1), iccp = {'I', 'C', 'C', 0, 0, 0x78, 0x9C, 0x03, 0, 0, 0, 0, 1};
    const std::vector<ztimagefiles::PngChunk> extra = {
        {"tEXt", {'T', 'i', 't', 'l', 'e', 0, 'x'}},
        {"tIME", {7, 0xE9, 1, 2, 3, 4, 5}},
        {"gAMA", {0, 0, 0xB1, 0x8F}},
        {"cHRM", chrm},
        {"iCCP", iccp},
    };
    // want lists x, y and unit as Phys reads them from the output, where {0, 0, 0} means no
    // density. 2835 is 72 / 0.0254 rounded.
    struct Case {
        int unit;
        uint32_t x, y;
        std::vector<uint32_t> want;
    } cases[] = {
        {-1, 0, 0, {0, 0, 0}},                                   // no pHYs: 0 by 0, no unit
        {PNG_RESOLUTION_METER, 2835, 2835, {2835, 2835, 1}},     // 72 dpi
        {PNG_RESOLUTION_METER, 11811, 11811, {11811, 11811, 1}}, // 300 dpi
        {PNG_RESOLUTION_METER, 2835, 5669, {2835, 5669, 1}},     // 72 by 144 dpi
        {PNG_RESOLUTION_UNKNOWN, 3000, 3000, {0, 0, 0}},         // aspect only
    };
    TestFolder dir;
    for (const Case &c : cases) {
        PngSpec spec;
        spec.physUnit = c.unit;
        spec.physX = c.x;
        spec.physY = c.y;
        spec.extra = extra;
        ASSERT_TRUE(ztimagefiles::WriteFile(dir / "in.png",
                                            ztimagefiles::WritePng(spec, ztimagefiles::ColourPicture(4, 3, true))));
        ASSERT_TRUE(ztt::convertPngFile((dir / "in.png").c_str(), (dir / "out.png").c_str()));
        const Bytes out = ztimagefiles::ReadFile(dir / "out.png");
        // No check here names the extra chunks one by one; only PlainRgbaPng and the pHYs values
        // are tested.
        EXPECT_TRUE(PlainRgbaPng(out)) << c.x;
        EXPECT_EQ(Phys(out), c.want) << c.x << " " << c.y;
    }
}
