/*
 * Checks that convertImageFile reads GIF, BMP and JPEG files, and a PNG stored under a .gif name,
 * by what their bytes hold rather than by their extension, and that damaged or unreadable inputs
 * fail with the expected ImageStatus. Each case writes a file with the ztimagefiles writers,
 * converts it into the test folder and compares the decoded output with an expected picture. Small
 * helpers build that picture by modelling what each format can carry, and BitmapRule applies the
 * route's transparency rule last. The failure test also plants an earlier output and checks the
 * folder for .ztt- entries, so a failed conversion must leave both untouched.
 */
#include <dirent.h>

#include "DropController.h"
#include "OtherImages.h"
#include "RouteTest.h"

using namespace zttest;

namespace {

// The bitmap route's rule on a straight-alpha picture: a pixel whose
// premultiplied colour equals its alpha in all three becomes transparent.
Picture BitmapRule(Picture p)
{
    // Works on straight alpha: each colour sample is premultiplied with rounding and compared with
    // alpha. For a = 128, a sample of 255 gives (32640 + 127) / 255 = 128 and matches, while 254
    // gives 127 and does not; with a = 255 only pure white matches.
    for (size_t i = 0; i < p.rgba.size(); i += 4) {
        uint8_t *px = p.rgba.data() + i;
        const unsigned a = px[3];
        if ((px[0] * a + 127) / 255 == a && (px[1] * a + 127) / 255 == a && (px[2] * a + 127) / 255 == a)
            px[3] = 0;
    }
    return p;
}

// Samples as a bit-field mask of `bits` bits keeps them.
Picture Quantised(Picture p, const int bits[4])
{
    // Rounds each sample to the nearest of 2^b levels and scales it back to 8 bits: with b = 5,
    // 200 becomes (6200 + 127) / 255 = 24, then 24 * 255 / 31 = 197. The channel comes from i % 4,
    // so the buffer must hold whole RGBA pixels.
    for (size_t i = 0; i < p.rgba.size(); ++i) {
        const int b = bits[i % 4];
        // A zero-bit colour channel is left untouched, while a zero-bit alpha channel becomes 255,
        // since the file then stores no alpha at all.
        if (b == 0 && i % 4 == 3)
            p.rgba[i] = 255;
        if (b == 0)
            continue;
        const unsigned max = (1u << b) - 1, q = (p.rgba[i] * max + 127) / 255;
        p.rgba[i] = uint8_t(q * 255 / max);
    }
    return p;
}

// Keeps the colours and sets every alpha to 255, as expected from the 32-bit case written without
// an alpha mask.
Picture Opaque(Picture p)
{
    for (size_t i = 3; i < p.rgba.size(); i += 4)
        p.rgba[i] = 255;
    return p;
}

// GIF can only show or hide a pixel; hidden pixels come out all zero.
Picture OnOff(Picture p)
{
    // Any alpha above 0 becomes 255, so a half-transparent pixel is shown and only alpha 0 stays
    // hidden.
    for (size_t i = 0; i < p.rgba.size(); i += 4)
        if (p.rgba[i + 3] != 0)
            p.rgba[i + 3] = 255;
    return p;
}
Picture Hidden(Picture p)
{
    // Zeroes all four samples of each hidden pixel, matching how a hidden GIF pixel decodes.
    for (size_t i = 0; i < p.rgba.size(); i += 4)
        if (p.rgba[i + 3] == 0)
            std::fill(p.rgba.begin() + i, p.rgba.begin() + i + 4, 0);
    return p;
}

// Places the picture at (left, top) on a w by h canvas of zeroed, transparent pixels, and rows are
// copied without bounds checks, so the picture must fit. For screen.gif, 11 by 9 at (2, 3) fills
// columns 2 to 12 of 15 and rows 3 to 11 of 12.
Picture OnScreen(const Picture &p, int w, int h, int left, int top)
{
    Picture s;
    s.width = w, s.height = h;
    s.rgba.assign(size_t(w) * h * 4, 0);
    for (int y = 0; y < p.height; ++y)
        std::copy(p.At(0, y), p.At(0, y) + p.width * 4, s.rgba.begin() + (size_t(top + y) * w + left) * 4);
    return s;
}

// Builds a BmpSpec from positional settings, and only as many masks as are listed get copied, so
// an empty list leaves the spec's own mask values.
ztimagefiles::BmpSpec Bmp(int bpp, int compression = 0, int infoSize = 40, bool topDown = false,
                          std::initializer_list<uint32_t> masks = {})
{
    ztimagefiles::BmpSpec s;
    s.bpp = bpp, s.compression = compression, s.infoSize = infoSize, s.topDown = topDown;
    std::copy(masks.begin(), masks.end(), s.masks);
    return s;
}

// Collects folder entries whose names begin with ".ztt-", since rfind from position 0 only tests
// the prefix. A folder that cannot be opened gives an empty list, the same as a clean one.
std::vector<std::string> Leftovers(const std::string &folder)
{
    std::vector<std::string> names;
    if (DIR *d = opendir(folder.c_str())) {
        while (dirent *e = readdir(d))
            if (std::string(e->d_name).rfind(".ztt-", 0) == 0)
                names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

} // namespace

TEST(BitmapRoute, GifBmpAndOtherFilesByTheirContent)
{
    // At 24 bits an 11-pixel row is 33 bytes, which BMP pads to 36, so every row carries padding.
    const int w = 11, h = 9;
    const Picture colours = ztimagefiles::ColourPicture(w, h, false), grey1 = ztimagefiles::GreyPicture(w, h, 1);
    // GIF keeps only a shown or hidden state per pixel, so its input is reduced to alpha 0 or 255
    // before writing.
    const Picture alpha = ztimagefiles::ColourPicture(w, h, true), gifAlpha = OnOff(alpha);
    const int k555[4] = {5, 5, 5, 0}, k565[4] = {5, 6, 5, 0};
    ztimagefiles::GifSpec interlaced;
    // The frame sits at (2, 3) inside a larger logical screen, so the expected output is the whole
    // 15 by 12 screen with the frame placed on it.
    interlaced.screenWidth = 15, interlaced.screenHeight = 12, interlaced.left = 2, interlaced.top = 3;
    interlaced.interlace = true;
    ztimagefiles::PngSpec rgba;
    struct Case {
        const char *name;
        Bytes file;
        Picture want; // before the bitmap rule
    } cases[] = {
        {"plain.gif", ztimagefiles::WriteGif({}, colours), colours},
        {"screen.gif", ztimagefiles::WriteGif(interlaced, gifAlpha), OnScreen(Hidden(gifAlpha), 15, 12, 2, 3)},
        {"rgb24.bmp", ztimagefiles::WriteBmp(Bmp(24), colours), colours},
        {"topdown.bmp", ztimagefiles::WriteBmp(Bmp(24, 0, 40, true), colours), colours},
        {"rgb32.bmp", ztimagefiles::WriteBmp(Bmp(32), alpha), Opaque(alpha)},
        {"pal8.bmp", ztimagefiles::WriteBmp(Bmp(8), colours), colours},
        {"pal4.bmp", ztimagefiles::WriteBmp(Bmp(4), colours), colours},
        {"pal1.bmp", ztimagefiles::WriteBmp(Bmp(1), grey1), grey1},
        {"rle8.bmp", ztimagefiles::WriteBmp(Bmp(8, 1), colours), colours},
        {"rle4.bmp", ztimagefiles::WriteBmp(Bmp(4, 2), colours), colours},
        {"rgb555.bmp", ztimagefiles::WriteBmp(Bmp(16), colours), Quantised(colours, k555)},
        {"rgb565.bmp", ztimagefiles::WriteBmp(Bmp(16, 3, 40, false, {0xF800, 0x07E0, 0x001F}), colours),
         Quantised(colours, k565)},
        {"alpha.bmp", ztimagefiles::WriteBmp(Bmp(32, 3, 124, true, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}), alpha),
         alpha},
        {"core.bmp", ztimagefiles::WriteBmp(Bmp(24, 0, 12), colours), colours},
        {"corepal.bmp", ztimagefiles::WriteBmp(Bmp(8, 0, 12), colours), colours},
        {"png-inside.gif", ztimagefiles::WritePng(rgba, alpha), alpha},
    };
    TestFolder dir;
    // Every case reuses out.png, which each conversion overwrites before its output is checked.
    for (const Case &c : cases) {
        ASSERT_TRUE(ztimagefiles::WriteFile(dir / c.name, c.file));
        ztt::ImageError err;
        ASSERT_TRUE(ztt::convertImageFile(dir / c.name, dir / "out.png", &err)) << c.name << ": " << err.detail;
        EXPECT_TRUE(PlainRgbaPng(ztimagefiles::ReadFile(dir / "out.png"))) << c.name;
        // An empty string means no pixel differs; the transparency rule is applied to the
        // expectation after each format's own losses.
        EXPECT_EQ(FirstDifference(Decoded(dir / "out.png"), BitmapRule(c.want)), "") << c.name;
    }
}

// Orientation 6 would turn the picture, yet the output must keep the stored 64 by 48 size; the
// same checks then run on a four-component JPEG.
TEST(BitmapRoute, JpegNamedJpegKeepsItsStoredOrientationAndMayBeCmyk)
{
    TestFolder dir;
    const Picture quarters = ztimagefiles::QuarterPicture(64, 48);
    ztimagefiles::JpegSpec turned, cmyk;
    turned.orientation = 6;
    cmyk.components = 4;
    for (const ztimagefiles::JpegSpec &spec : {turned, cmyk}) {
        ASSERT_TRUE(ztimagefiles::WriteFile(dir / "photo.JPEG", ztimagefiles::WriteJpeg(spec, quarters)));
        ztt::ImageError err;
        ASSERT_TRUE(ztt::convertImageFile(dir / "photo.JPEG", dir / "out.png", &err)) << err.detail;
        const Picture got = Decoded(dir / "out.png");
        ASSERT_EQ(got.width, 64);
        ASSERT_EQ(got.height, 48);
        // Samples the centre of each 32 by 24 quarter, away from the borders where lossy coding
        // blends one quarter into the next.
        for (int v : {12, 36})
            for (int u : {16, 48})
                for (int k = 0; k < 4; ++k) {
                    const bool white =
                        quarters.At(u, v)[0] == 255 && quarters.At(u, v)[1] == 255 && quarters.At(u, v)[2] == 255;
                    // Colours may differ by up to 12 levels of JPEG loss; alpha must be 0 where
                    // the quarter is white, by the bitmap rule, and 255 elsewhere.
                    const int want = k < 3 ? quarters.At(u, v)[k] : white ? 0 : 255;
                    EXPECT_NEAR(got.At(u, v)[k], want, 12) << spec.components << " at " << u << "," << v;
                }
    }
}

TEST(Routes, DamagedFilesGiveAnErrorAndLeaveNoOutput)
{
    const Picture colours = ztimagefiles::ColourPicture(40, 30, true);
    const Bytes png = ztimagefiles::WritePng({}, colours);
    const Bytes jpeg = ztimagefiles::WriteJpeg({}, ztimagefiles::QuarterPicture(64, 48));
    const Bytes gif = ztimagefiles::WriteGif({}, ztimagefiles::ColourPicture(40, 30, false));
    const Bytes bmp = ztimagefiles::WriteBmp({}, colours);
    // cut keeps at most keep bytes; poke changes one byte, and at() throws if the offset is past
    // the end.
    auto cut = [](const Bytes &b, size_t keep) { return Bytes(b.begin(), b.begin() + std::min(keep, b.size())); };
    auto poke = [](Bytes b, size_t at, uint8_t v) {
        b.at(at) = v;
        return b;
    };
    // An IHDR of 100000 x 100000 pixels over a few bytes of data.
    std::vector<ztimagefiles::PngChunk> huge = ztimagefiles::Chunks(png);
    // Both dimensions are 0x000186A0 big-endian, with depth 8 and colour type 6 (RGBA), so the
    // header claims 100000 * 100000 * 4 = 40 billion bytes of pixels.
    huge[0].data = {0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0, 8, 6, 0, 0, 0};
    Bytes idatCrc = png;
    // IEND carries no data, so it is exactly the last 12 bytes, and the byte just before it ends
    // the preceding chunk.
    idatCrc[png.size() - 12 - 1] ^= 1; // last byte of the last IDAT's CRC
    Bytes cmyk = ztimagefiles::WriteJpeg({4}, ztimagefiles::QuarterPicture(16, 16));
    using S = ztt::ImageStatus;
    // cut.gif at 13 bytes keeps only the 6-byte GIF header and the 7-byte screen descriptor;
    // noend.png loses exactly its 12-byte IEND.
    struct Case {
        const char *name;
        Bytes file;
        S status;
    } cases[] = {
        {"empty.png", {}, S::NotImage},
        {"text.png", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'}, S::NotImage},
        {"cut.png", cut(png, png.size() / 2), S::Damaged},
        {"crc.png", idatCrc, S::Damaged},
        {"huge.png", ztimagefiles::PngFile(huge), S::TooLarge},
        {"noend.png", cut(png, png.size() - 12), S::Damaged},
        {"text.jpg", {'h', 'e', 'l', 'l', 'o'}, S::NotImage},
        {"cut.jpg", cut(jpeg, jpeg.size() / 2), S::Damaged},
        {"header.jpg", cut(jpeg, 300), S::Damaged},
        {"cmyk.jpg", cmyk, S::Unsupported},
        {"cut.gif", cut(gif, gif.size() / 2), S::Damaged},
        {"screen.gif", cut(gif, 13), S::Damaged},
        {"cut.bmp", cut(bmp, bmp.size() - 5), S::Damaged},
        {"huge.bmp", poke(poke(bmp, 20, 0x10), 24, 0x10), S::TooLarge},
        {"text.gif", {'h', 'e', 'l', 'l', 'o'}, S::NotImage},
        {"notes.txt", {'h', 'e', 'l', 'l', 'o'}, S::NotImage},
    };
    TestFolder dir;
    // Before each conversion an "old" output is planted under the program's own output name; after
    // the failure it must be unchanged, and no .ztt- entry may remain.
    for (const Case &c : cases) {
        ASSERT_TRUE(ztimagefiles::WriteFile(dir / c.name, c.file));
        // An output from an earlier drop stays as it was.
        const std::string out = ztt::outputName(dir / c.name);
        ASSERT_TRUE(ztimagefiles::WriteFile(out, {'o', 'l', 'd'}));
        ztt::ImageError err;
        EXPECT_FALSE(ztt::convertImageFile(dir / c.name, out, &err)) << c.name;
        EXPECT_EQ(err.status, c.status) << c.name << ": " << err.detail;
        EXPECT_EQ(ztimagefiles::ReadFile(out), Bytes({'o', 'l', 'd'})) << c.name;
        EXPECT_EQ(Leftovers(dir.path()), std::vector<std::string>()) << c.name;
    }
    ztt::ImageError err;
    // A missing input fails at opening, so it gives OpenFailed rather than NotImage.
    EXPECT_FALSE(ztt::convertImageFile(dir / "missing.png", dir / "missing.png_out.png", &err));
    EXPECT_EQ(err.status, S::OpenFailed);
    // An output in a folder that does not exist: an error, nothing written.
    ASSERT_TRUE(ztimagefiles::WriteFile(dir / "good.png", png));
    // The input is valid here, so the only possible failure is in writing the output.
    EXPECT_FALSE(ztt::convertImageFile(dir / "good.png", dir / "no/such/folder/out.png", &err));
    EXPECT_EQ(err.status, S::WriteFailed);
}
