// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include "JpegImage.h"
#include "RouteTest.h"

using namespace zttest;
using ztimagefiles::JpegSpec;

namespace {

// Where the upright picture's pixel (u, v) lies in the stored one (rows
// top-down), for each Exif orientation.
void Stored(int orientation, int w, int h, int u, int v, int *x, int *y)
{
    // Each case undoes the turn its orientation applies: 2 to 4 mirror or rotate within the same
    // size, 5 to 8 swap the axes. For example, with orientation 6 and a 64x48 stored picture,
    // upright (0, 0) comes from stored (0, 47), the bottom-left corner. Orientation 0, 1 and any
    // other value map a pixel to itself.
    switch (orientation) {
    case 2:
        *x = w - 1 - u, *y = v;
        break;
    case 3:
        *x = w - 1 - u, *y = h - 1 - v;
        break;
    case 4:
        *x = u, *y = h - 1 - v;
        break;
    case 5:
        *x = v, *y = u;
        break;
    case 6:
        *x = v, *y = h - 1 - u;
        break;
    case 7:
        *x = w - 1 - v, *y = h - 1 - u;
        break;
    case 8:
        *x = w - 1 - v, *y = u;
        break;
    default:
        *x = u, *y = v;
        break;
    }
}

std::string Convert(const TestFolder &dir, const JpegSpec &spec, const Picture &p, ztt::ImageError *err)
{
    EXPECT_TRUE(ztimagefiles::WriteFile(dir / "in.jpg", ztimagefiles::WriteJpeg(spec, p)));
    // The old output is removed first so a failing case cannot find the previous case's file. The
    // path is returned whether or not the conversion succeeded.
    std::remove((dir / "out.png").c_str());
    ztt::convertJpegFile((dir / "in.jpg").c_str(), (dir / "out.png").c_str(), err);
    return dir / "out.png";
}

} // namespace

TEST(JpegRoute, ExifOrientationTurnsThePictureUpright)
{
    struct Case {
        int orientation;
        bool bigEndian;
        int applied; // the turn the output must show
    } cases[] = {
        {0, true, 1},  {1, true, 1}, {2, true, 2}, {3, true, 3},  {4, true, 4}, {5, true, 5},
        {6, true, 6},  {7, true, 7}, {8, true, 8}, {6, false, 1}, // little-endian Exif is not read: stored orientation kept
        {3, false, 1},
    };
    const int w = 64, h = 48;
    const Picture quarters = ztimagefiles::QuarterPicture(w, h);
    TestFolder dir;
    for (const Case &c : cases) {
        JpegSpec spec;
        spec.orientation = c.orientation;
        spec.exifBigEndian = c.bigEndian;
        ztt::ImageError err;
        const Picture out = Decoded(Convert(dir, spec, quarters, &err));
        // Orientations 5 to 8 swap the axes, so the 64x48 input must come out 48x64.
        const bool swaps = c.applied >= 5;
        ASSERT_EQ(out.width, swaps ? h : w) << c.orientation;
        ASSERT_EQ(out.height, swaps ? w : h) << c.orientation;
        // The middle of each quarter of the output against the stored picture.
        for (int qy = 0; qy < 2; ++qy)
            for (int qx = 0; qx < 2; ++qx) {
                // Samples the middle of each quarter, away from the colour borders where JPEG
                // blurs: for a 48-wide output, columns 12 and 36.
                const int u = out.width / 4 + qx * out.width / 2, v = out.height / 4 + qy * out.height / 2;
                int x, y;
                Stored(c.applied, w, h, u, v, &x, &y);
                const uint8_t *got = out.At(u, v), *want = quarters.At(x, y);
                // Colour may differ by up to 12 levels to allow for JPEG loss.
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(got[k], want[k], 12) << "orientation " << c.orientation << " at " << u << "," << v;
                // Alpha must match exactly: only pure white in the stored picture turns fully
                // transparent, and every other colour stays fully opaque.
                const bool white = want[0] == 255 && want[1] == 255 && want[2] == 255;
                EXPECT_EQ(got[3], white ? 0 : 255) << "orientation " << c.orientation << " at " << u << "," << v;
            }
    }
}

TEST(JpegRoute, LargePhotoWithOrientationSixStandsUpright)
{
    TestFolder dir;
    JpegSpec spec;
    spec.orientation = 6;
    spec.quality = 50;
    // A 4000x3000 stored photo with orientation 6 must come out 3000 wide and 4000 tall.
    const Picture photo = ztimagefiles::QuarterPicture(4000, 3000);
    ztt::ImageError err;
    const Bytes out = ztimagefiles::ReadFile(Convert(dir, spec, photo, &err));
    ASSERT_TRUE(PlainRgbaPng(out)) << err.detail;
    // The first PNG chunk is IHDR, whose data begins with the width and then the height as
    // big-endian 32-bit values.
    const Bytes ihdr = ztimagefiles::Chunks(out)[0].data;
    EXPECT_EQ(ihdr[0] << 24 | ihdr[1] << 16 | ihdr[2] << 8 | ihdr[3], 3000);
    EXPECT_EQ(ihdr[4] << 24 | ihdr[5] << 16 | ihdr[6] << 8 | ihdr[7], 4000);
}

TEST(JpegRoute, GreyDensityAndColourSpaces)
{
    TestFolder dir;
    // Flat 8x8 blocks of grey levels, which JPEG keeps almost exactly.
    static const uint8_t kLevels[5] = {0, 85, 170, 254, 255};
    // Five 8-column blocks, one per level, so block k covers columns 8k to 8k+7 and columns 32 to
    // 39 are pure white.
    Picture grey = ztimagefiles::GreyPicture(40, 8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 40; ++x)
            std::fill(grey.rgba.begin() + (y * 40 + x) * 4, grey.rgba.begin() + (y * 40 + x) * 4 + 3, kLevels[x / 8]);
    // The expected pHYs triple is pixels per metre across, pixels per metre down, then the unit
    // flag. 300 dpi gives 300 / 0.0254 ≈ 11811, 72 dpi gives 2835 and 144 dpi gives 5669. Dots per
    // centimetre and no unit both expect all zeros. Four components, as in the CMYK case, must be
    // refused as Unsupported.
    struct Case {
        const char *what;
        JpegSpec spec;
        bool converts;
        std::vector<uint32_t> phys;
    } cases[] = {
        {"300 dpi", {3, 1, 300, 300}, true, {11811, 11811, 1}},
        {"72 by 144 dpi", {3, 1, 72, 144}, true, {2835, 5669, 1}},
        {"dots per cm", {3, 2, 118, 118}, true, {0, 0, 0}},
        {"no unit", {3, 0, 1, 1}, true, {0, 0, 0}},
        {"grey", {1, 1, 72, 72}, true, {2835, 2835, 1}},
        {"progressive", {3, 0, 1, 1, 0, true, true}, true, {0, 0, 0}},
        {"CMYK", {4, 0, 1, 1}, false, {}},
    };
    for (const Case &c : cases) {
        ztt::ImageError err;
        const std::string out = Convert(dir, c.spec, grey, &err);
        if (!c.converts) {
            EXPECT_EQ(err.status, ztt::ImageStatus::Unsupported) << c.what;
            // A refused conversion must leave no output file behind.
            EXPECT_FALSE(Exists(out)) << c.what;
            continue;
        }
        ASSERT_EQ(err.status, ztt::ImageStatus::Ok) << c.what << ": " << err.detail;
        EXPECT_EQ(Phys(ztimagefiles::ReadFile(out)), c.phys) << c.what;
        // Only the white block is transparent; near-white stays opaque.
        const Picture got = Decoded(out);
        for (int x = 0; x < 40; ++x) {
            const uint8_t *px = got.At(x, 4);
            // The grey level may differ by up to 2. Only the last block, pure 255, turns
            // transparent, while 254 stays opaque.
            EXPECT_NEAR(px[0], kLevels[x / 8], 2) << c.what << " at " << x;
            EXPECT_EQ(px[3], x >= 32 ? 0 : 255) << c.what << " at " << x;
        }
    }
}

TEST(JpegRoute, ExifOrientationFromTheSavedMarkers)
{
    const uint8_t entry[] = {0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01};
    // Builds an APP1 payload: the "Exif" header with its two zero bytes, the "MM" big-endian mark,
    // the `before` bytes, the eight entry bytes and then the `value` bytes.
    auto exif = [&entry](std::initializer_list<uint8_t> before, std::initializer_list<uint8_t> value) {
        Bytes b = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42};
        b.insert(b.end(), before);
        b.insert(b.end(), entry, entry + 8);
        b.insert(b.end(), value);
        return b;
    };
    // The expected results show the rules: the second value byte gives the orientation, read as
    // signed, so 0xFF yields -1. A value too short, a header other than "Exif" with two zero
    // bytes, the "II" little-endian mark and a payload shorter than the header each give 0.
    const Bytes six = exif({0, 0}, {0, 6, 0, 0}), minus = exif({}, {0, 0xFF}), cut = exif({}, {0}),
                noHeader = {'E', 'x', 'i', 'f', 0, 1, 0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0, 6},
                little = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0},
                tiny = {'E', 'x', 'i'};
    const int app1 = JPEG_APP0 + 1;
    struct Case {
        const char *what;
        std::vector<ztt::SavedMarker> markers;
        int want;
    } cases[] = {
        {"none", {}, 0},
        {"big-endian 6", {{app1, six.data(), six.size()}}, 6},
        {"value byte as signed", {{app1, minus.data(), minus.size()}}, -1},
        {"value cut off", {{app1, cut.data(), cut.size()}}, 0},
        {"not an Exif header", {{app1, noHeader.data(), noHeader.size()}}, 0},
        {"little-endian", {{app1, little.data(), little.size()}}, 0},
        {"shorter than the header", {{app1, tiny.data(), tiny.size()}}, 0},
        {"another marker kind", {{JPEG_APP0 + 2, six.data(), six.size()}}, 0},
        {"second marker", {{app1, little.data(), little.size()}, {app1, six.data(), six.size()}}, 6},
    };
    // Only APP1 markers are read, and a marker that yields nothing does not end the search: in the
    // last case the little-endian first marker gives nothing and the second gives 6.
    for (const Case &c : cases)
        EXPECT_EQ(ztt::getExifOrientation(c.markers), c.want) << c.what;
}
