// Picture files for the print API: the PNG and JPEG readers, the stretch into
// bands, ZTPrintFile into a direct job, the plain image record's PNG reader,
// writer and scaler, and the small exports beside them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <zlib.h>

#include "ImageBand.h"
#include "ImageRead.h"
#include "ZTImage.h"
#include "image_writers.h"
#include "job_fixture.h"
#include "special_files.h"

namespace {

using imagetest::PngSpec;

// The folder is made on the first call only, since the static is set once; its name carries the
// process id, so two test processes running at once write into different folders. An existing
// folder is reused, because the mkdir result is not checked.
std::string Dir()
{
    static const std::string d = [] {
        const std::string p = std::string(ZT_TEST_BINARY_DIR) + "/image_files." + std::to_string(::getpid());
        ::mkdir(p.c_str(), 0755);
        return p;
    }();
    return d;
}

// Pixels are four bytes each, row after row, so pixel (x, y) starts at (y * width + x) * 4; in a
// 2-pixel-wide image, (0, 1) starts at byte 8. The size_t casts keep the product out of int
// arithmetic.
std::vector<uint8_t> Rgba(const ztapi::RgbaImage &img, int x, int y)
{
    const uint8_t *p = &img.pixels[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Each PNG colour kind decodes to straight, non-premultiplied RGBA in a 2 x 2 image; only the left
// column is checked, row 0 and row 1.
TEST(ImageRead, PngKindsBecomeStraightRgba)
{
    PngSpec palette;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.palette = {{255, 0, 0}, {0, 0, 255}};
    // tRNS gives alpha to palette entry 0 alone, so entry 1 (blue) stays opaque.
    palette.paletteAlpha = {128};
    palette.bitDepth = 1;
    // With bit depth 1, the highest bit is the leftmost pixel: 0x40 gives indices 0, 1 and 0x80
    // gives 1, 0, so the bottom-left pixel is blue.
    palette.rows = {0x40, 0x80}; // one bit per pixel; row 0: 0, 1; row 1: 1, 0
    PngSpec grey;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    grey.rows = {10, 20, 30, 40};
    PngSpec greyAlpha;
    greyAlpha.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
    // Grey and alpha pairs, row 0: (10, 0), (20, 50); row 1: (30, 100), (40, 255).
    greyAlpha.rows = {10, 0, 20, 50, 30, 100, 40, 255};
    PngSpec deep; // 16 bits: the high byte counts
    deep.bitDepth = 16;
    // Twelve bytes per row (two pixels, three channels, two bytes each); the top-left pixel's high
    // bytes are 0x12, 0x56 and 0x9A, and its low bytes are dropped.
    deep.rows = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    PngSpec interlaced;
    interlaced.interlaced = true;
    interlaced.ppm = 11811;
    // Default RGB, 8 bits: row 0 holds 1..6 and row 1 holds 7..12, so the bottom-left pixel is 7,
    // 8, 9 once Adam7 is undone.
    interlaced.rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const struct {
        const char *name;
        PngSpec spec;
        std::vector<uint8_t> topLeft, bottomLeft;
    } cases[] = {
        {"palette with transparency", palette, {255, 0, 0, 128}, {0, 0, 255, 255}},
        {"grey", grey, {10, 10, 10, 255}, {30, 30, 30, 255}},
        {"grey and alpha", greyAlpha, {10, 10, 10, 0}, {30, 30, 30, 100}},
        {"16 bits", deep, {0x12, 0x56, 0x9A, 255}, {0, 0, 0, 255}},
        {"interlaced with pHYs", interlaced, {1, 2, 3, 255}, {7, 8, 9, 255}},
    };
    for (const auto &c : cases) {
        const std::vector<uint8_t> bytes = imagetest::PngBytes(c.spec);
        // An empty result means the helper could not build the PNG, so the case cannot go on.
        ASSERT_FALSE(bytes.empty()) << c.name;
        ztapi::RgbaImage img;
        ASSERT_TRUE(ztapi::DecodePng(bytes.data(), bytes.size(), img)) << c.name;
        EXPECT_EQ(img.width, 2) << c.name;
        EXPECT_EQ(img.height, 2) << c.name;
        EXPECT_EQ(Rgba(img, 0, 0), c.topLeft) << c.name;
        EXPECT_EQ(Rgba(img, 0, 1), c.bottomLeft) << c.name;
    }
}

TEST(ImageRead, JpegAndFileKinds)
{
    // A solid 16 x 16 colour; JPEG is lossy, so the centre pixel is later checked to within 3 of
    // each channel.
    std::vector<uint8_t> rows(16 * 16 * 3);
    for (size_t i = 0; i < rows.size(); i += 3) {
        rows[i] = 200;
        rows[i + 1] = 100;
        rows[i + 2] = 50;
    }
    const std::string jpeg = Dir() + "/shirt.jpg", png = Dir() + "/shirt.png", named = Dir() + "/png-in.jpeg",
                      text = Dir() + "/notes.txt", jpegAsPng = Dir() + "/photo.png";
    ASSERT_TRUE(imagetest::WriteFile(jpeg, imagetest::JpegBytes(16, 16, rows)));
    // JPEG content under a ".png" name, to show that such a name is not decoded as anything else.
    ASSERT_TRUE(imagetest::WriteFile(jpegAsPng, imagetest::JpegBytes(16, 16, rows)));
    PngSpec spec;
    spec.rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ASSERT_TRUE(imagetest::WriteFile(png, imagetest::PngBytes(spec)));
    // PNG content under a ".jpeg" name still reads, as the cases below expect.
    ASSERT_TRUE(imagetest::WriteFile(named, imagetest::PngBytes(spec)));
    ASSERT_TRUE(imagetest::WriteFile(text, {'h', 'e', 'l', 'l', 'o'}));
    const struct {
        std::string path;
        bool ok;
        int width;
    } cases[] = {
        {jpeg, true, 16},      {png, true, 2},
        {named, true, 2},      {text, false, 0},
        {jpegAsPng, false, 0}, // a ".png" name is read as PNG only
        {Dir(), false, 0},     {Dir() + "/missing.png", false, 0},
    };
    // A failed read leaves the width at 0, which is what every false case expects, including the
    // folder and the missing file.
    for (const auto &c : cases) {
        ztapi::RgbaImage img;
        EXPECT_EQ(ztapi::ReadImageFile(c.path.c_str(), img), c.ok) << c.path;
        EXPECT_EQ(img.width, c.width) << c.path;
    }
    ztapi::RgbaImage img;
    ASSERT_TRUE(ztapi::ReadImageFile(jpeg.c_str(), img));
    const std::vector<uint8_t> px = Rgba(img, 8, 8);
    EXPECT_NEAR(px[0], 200, 3);
    EXPECT_NEAR(px[1], 100, 3);
    EXPECT_NEAR(px[2], 50, 3);
    EXPECT_EQ(px[3], 255);
}

// Refusals must come before any pixel buffer is allocated: every case ends with an empty pixel
// vector.
TEST(ImageRead, HostileHeadersFailWithoutAllocating)
{
    // A valid 1 x 1 picture whose header is then made to claim 100,000 x
    // 100,000 (the CRC is fixed up, so libpng believes it).
    PngSpec spec;
    spec.width = spec.height = 1;
    spec.rows = {1, 2, 3};
    std::vector<uint8_t> huge = imagetest::PngBytes(spec);
    // Bytes 16..19 and 20..23 are the IHDR width and height (after the 8-byte signature, the
    // 4-byte length and the 4-byte type), both set to 100,000 big-endian.
    for (int i = 16; i < 24; i += 4) {
        huge[size_t(i)] = 0x00;
        huge[size_t(i) + 1] = 0x01;
        huge[size_t(i) + 2] = 0x86;
        huge[size_t(i) + 3] = 0xA0;
    }
    // The IHDR CRC covers the chunk type and its 13 data bytes, 17 bytes from offset 12, and is
    // stored big-endian at bytes 29..32.
    const uint32_t crc = uint32_t(crc32(crc32(0, nullptr, 0), huge.data() + 12, 17));
    huge[29] = uint8_t(crc >> 24);
    huge[30] = uint8_t(crc >> 16);
    huge[31] = uint8_t(crc >> 8);
    huge[32] = uint8_t(crc);
    // A 64 x 64 JPEG against a bound of 64 * 63 = 4,032 pixels, one row short of its 4,096.
    std::vector<uint8_t> rows(64 * 64 * 3, 128);
    std::vector<uint8_t> jpeg = imagetest::JpegBytes(64, 64, rows);
    const std::vector<uint8_t> good = imagetest::PngBytes(spec);
    const struct {
        const char *name;
        std::vector<uint8_t> bytes;
        bool png;
        uint64_t maxPixels;
    } cases[] = {
        {"png beyond the bound", huge, true, ztapi::kMaxImagePixels},
        {"png cut short", std::vector<uint8_t>(good.begin(), good.end() - 20), true, ztapi::kMaxImagePixels},
        {"png signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8), true, ztapi::kMaxImagePixels},
        {"jpeg over a small bound", jpeg, false, 64 * 63},
        {"jpeg header only", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20), false, ztapi::kMaxImagePixels},
        {"jpeg marker only", {0xFF, 0xD8, 0xFF}, false, ztapi::kMaxImagePixels},
    };
    for (const auto &c : cases) {
        ztapi::RgbaImage img;
        const bool ok = c.png ? ztapi::DecodePng(c.bytes.data(), c.bytes.size(), img, c.maxPixels)
                              : ztapi::DecodeJpeg(c.bytes.data(), c.bytes.size(), img, c.maxPixels);
        EXPECT_FALSE(ok) << c.name;
        EXPECT_TRUE(img.pixels.empty()) << c.name;
    }
    // A width of 2^31 is refused even with no pixel bound at all.
    EXPECT_FALSE(ztapi::ImageSizeAllowed(uint64_t(1) << 31, 1, UINT64_MAX));
    // 6000 x 4000 = 24,000,000 pixels fits within kMaxImagePixels.
    EXPECT_TRUE(ztapi::ImageSizeAllowed(6000, 4000, ztapi::kMaxImagePixels));
}

// BandStarts(top, bottom, page height 12600, band 600) gives band start lines clipped to the page;
// for 300..1000 the starts are 300 and 900, because the band at 900 reaches past 1000.
TEST(ImageBand, BandsOfThePlaten)
{
    const struct {
        int32_t top, bottom;
        size_t bands;
        int32_t first, last;
    } cases[] = {
        {0, 12600, 21, 0, 12000},    // the whole 16x21 platen
        {-300, 12600, 21, 0, 12000}, // a top above the platen starts at line 0
        {0, 20000, 21, 0, 12000},    // a bottom beyond the platen stops at its height
        {300, 1000, 2, 300, 900},    {5000, 5000, 0, 0, 0},
    };
    for (const auto &c : cases) {
        // An empty range (top equal to bottom) yields no bands at all.
        const std::vector<int32_t> s = ztapi::BandStarts(c.top, c.bottom, 12600, 600);
        ASSERT_EQ(s.size(), c.bands) << c.top << " " << c.bottom;
        if (!s.empty()) {
            EXPECT_EQ(s.front(), c.first);
            EXPECT_EQ(s.back(), c.last);
        }
    }
}

// The rectangle runs from x 2 to 6 and from y 1 to 3, both ends exclusive, as the "right of it"
// check at x 6 and the "below it" check at y 3 show.
TEST(ImageBand, StretchKeepsStraightAlpha)
{
    // 2 x 1: half-transparent red, then opaque blue; stretched over 4 x 2
    // page pixels at (2, 1) of a 8-pixel page.
    ztapi::RgbaImage img;
    img.width = 2;
    img.height = 1;
    img.pixels = {255, 0, 0, 128, 0, 0, 255, 255};
    const ztapi::ImageBand painter(img, 2, 1, 6, 3, 8);
    // Filled with 0xAA so that a clear {0, 0, 0, 0} pixel proves Draw wrote it rather than leaving
    // it alone.
    std::vector<uint8_t> band(8 * 4 * 4, 0xAA);
    painter.Draw(0, 4, band.data());
    auto at = [&](int x, int y) {
        const uint8_t *p = &band[(size_t(y) * 8 + size_t(x)) * 4];
        return std::vector<uint8_t>{p[0], p[1], p[2], p[3]};
    };
    const std::vector<uint8_t> clear{0, 0, 0, 0};
    EXPECT_EQ(at(0, 0), clear);
    EXPECT_EQ(at(2, 0), clear);                                  // above the rectangle
    EXPECT_EQ(at(2, 3), clear);                                  // below it
    EXPECT_EQ(at(1, 1), clear);                                  // left of it
    EXPECT_EQ(at(6, 1), clear);                                  // right of it
    EXPECT_EQ(at(2, 1), (std::vector<uint8_t>{255, 0, 0, 128})); // not premultiplied
    EXPECT_EQ(at(5, 2), (std::vector<uint8_t>{0, 0, 255, 255}));
    // Between them the colour comes from the opaque pixel more than from
    // the half-transparent one, and no black creeps in.
    const std::vector<uint8_t> mid = at(3, 1);
    // Red plus blue summing to 255, with green at 0, shows the blend mixes straight colours and is
    // not darkened by premultiplied alpha.
    EXPECT_EQ(int(mid[0]) + int(mid[2]), 255);
    EXPECT_EQ(mid[1], 0);

    // The band of a later page line: shifted by the first line.
    painter.Draw(2, 4, band.data());
    EXPECT_EQ(at(5, 0), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(at(5, 1), clear);
}

TEST(ImageFiles, PrintFileIntoADirectJob)
{
    std::vector<uint8_t> rows(40 * 30 * 3);
    // The byte values wrap past 255, giving a varied picture.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = uint8_t(i * 7);
    const std::string jpeg = Dir() + "/print.jpg", text = Dir() + "/print.txt";
    ASSERT_TRUE(imagetest::WriteFile(jpeg, imagetest::JpegBytes(40, 30, rows)));
    ASSERT_TRUE(imagetest::WriteFile(text, {'n', 'o'}));
    const struct {
        const char *name;
        std::string picture;
        ZT_POINT tl, br;
        int32_t result;
        bool written;
    } cases[] = {
        {"whole platen", jpeg, {0, 0}, {4200, 4800}, 0, true},
        {"above and beyond", jpeg, {-100, -300}, {5000, 9000}, 0, true},
        {"not a picture", text, {0, 0}, {4200, 4800}, ZT_ERR_IMAGE_FILE, false},
        {"missing", Dir() + "/none.png", {0, 0}, {4200, 4800}, ZT_ERR_IMAGE_FILE, false},
    };
    for (const auto &c : cases) {
        // Each case writes its own output file, named after the case.
        const std::string out = Dir() + "/" + c.name + ".prn";
        _ZTQ510_OPTION o = apitest::SmallJob();
        std::snprintf(o.szFileName, sizeof o.szFileName, "%s", out.c_str());
        EXPECT_EQ(ZTPrintFile("Vantrel ZTQ510", c.tl, c.br, c.picture.c_str(), 1, o), c.result) << c.name;
        struct stat st;
        // A file over 1,000 bytes counts as a printed stream; failed cases must leave none of that
        // size.
        EXPECT_EQ(::stat(out.c_str(), &st) == 0 && st.st_size > 1000, c.written) << c.name;
    }
    _ZTQ510_OPTION bad = apitest::SmallJob();
    // An out-of-range platen size makes ZTPrintFile return a code below -1100, before the picture
    // is printed.
    bad.byPlatenSize = 99;
    EXPECT_LT(ZTPrintFile("Vantrel ZTQ510", {0, 0}, {10, 10}, jpeg.c_str(), 0, bad), -1100);
}

// The record borrows px's storage: px is sized to w * h * ch and pData points into it, so
// reassigning or resizing px afterwards needs pData set again, as the callers do.
BITMAP_DATA Record(int w, int h, int ch, std::vector<uint8_t> &px)
{
    BITMAP_DATA b{};
    b.iWidth = w;
    b.iHeight = h;
    b.iChannels = ch;
    b.iBitDepth = 8;
    px.resize(size_t(w) * size_t(h) * size_t(ch));
    b.pData = px.data();
    return b;
}

TEST(ImageRecord, ResizeCornerToCorner)
{
    std::vector<uint8_t> s, d;
    // 2 x 2, one channel: 0 10 / 20 40.
    BITMAP_DATA src = Record(2, 2, 1, s);
    // The assignment can move the vector's storage, hence the fresh pData on the next line.
    s = {0, 10, 20, 40};
    src.pData = s.data();
    const struct {
        int w, h, ch;
        std::vector<uint8_t> want;
    } cases[] = {
        {3, 3, 1, {0, 5, 10, 10, 18, 25, 20, 30, 40}},
        {3, 1, 1, {20, 30, 40}}, // one row: the last row
        {1, 3, 1, {10, 25, 40}}, // one column: the last column
        {1, 1, 1, {40}},
        {2, 1, 2, {20, 255, 40, 255}}, // a channel the source lacks is opaque
    };
    for (const auto &c : cases) {
        BITMAP_DATA dst = Record(c.w, c.h, c.ch, d);
        EXPECT_EQ(ResizeImage(&src, &dst), 1);
        EXPECT_EQ(d, c.want) << c.w << "x" << c.h << "x" << c.ch;
    }
    // A one-pixel source fills everything with it.
    std::vector<uint8_t> one{7, 8, 9};
    BITMAP_DATA tiny = Record(1, 1, 3, one);
    BITMAP_DATA dst = Record(3, 2, 3, d);
    EXPECT_EQ(ResizeImage(&tiny, &dst), 1);
    EXPECT_EQ(d, (std::vector<uint8_t>{7, 8, 9, 7, 8, 9, 7, 8, 9, 7, 8, 9, 7, 8, 9, 7, 8, 9}));
    // Records that cannot be scaled.
    BITMAP_DATA huge = dst;
    // 70,000 x 70,000 is 4.9 billion pixels, refused as either source or destination.
    huge.iWidth = 70000;
    huge.iHeight = 70000;
    BITMAP_DATA five = dst;
    five.iChannels = 5;
    BITMAP_DATA empty = dst;
    empty.pData = nullptr;
    BITMAP_DATA negative = dst;
    negative.iHeight = -2;
    for (const BITMAP_DATA *b : {&huge, &five, &empty, &negative}) {
        // Each bad record must be refused both as the destination and as the source; the
        // const_cast only matches ResizeImage's non-const destination.
        EXPECT_EQ(ResizeImage(&src, const_cast<BITMAP_DATA *>(b)), 0);
        EXPECT_EQ(ResizeImage(b, &dst), 0);
    }
    EXPECT_EQ(ResizeImage(nullptr, &dst), 0);
}

TEST(ImageRecord, SaveAndLoadRoundTrip)
{
    std::vector<uint8_t> px;
    BITMAP_DATA rec = Record(3, 2, 3, px);
    // Bottom row first, blue, green, red.
    px = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    rec.pData = px.data();
    rec.iDpiX = 300;
    rec.iDpiY = 150;
    rec.bHasDpi = 1;
    const std::string path = Dir() + "/round.png";
    ASSERT_EQ(SavePNG(path.c_str(), &rec), 1);

    // In the file: top row first, red, green, blue; pHYs in pixels per metre.
    ztapi::RgbaImage img;
    ASSERT_TRUE(ztapi::ReadPngFile(path.c_str(), img));
    EXPECT_EQ(Rgba(img, 0, 0), (std::vector<uint8_t>{12, 11, 10, 255}));
    EXPECT_EQ(Rgba(img, 0, 1), (std::vector<uint8_t>{3, 2, 1, 255}));

    BITMAP_DATA back{};
    ASSERT_EQ(LoadPNG(path.c_str(), &back), 1);
    EXPECT_EQ(back.iWidth, 3);
    EXPECT_EQ(back.iHeight, 2);
    EXPECT_EQ(back.iChannels, 3);
    EXPECT_EQ(back.iBitDepth, 8);
    EXPECT_EQ(back.bHasDpi, 1);
    EXPECT_EQ(back.iDpiX, 300);
    EXPECT_EQ(back.iDpiY, 150);
    // LoadPNG restores the record's layout, bottom row first and BGR, byte for byte.
    EXPECT_EQ(std::vector<uint8_t>(back.pData, back.pData + px.size()), px);
    // The pixels LoadPNG returns belong to the caller and are released with std::free.
    std::free(back.pData);

    // Without resolutions: pHYs of unknown unit, read back as none.
    rec.bHasDpi = 0;
    ASSERT_EQ(SavePNG(path.c_str(), &rec), 1);
    ASSERT_EQ(LoadPNG(path.c_str(), &back), 1);
    EXPECT_EQ(back.bHasDpi, 0);
    EXPECT_EQ(back.iDpiX, 0);
    std::free(back.pData);

    // A palette picture comes back as blue, green, red.
    PngSpec pal;
    pal.colorType = PNG_COLOR_TYPE_PALETTE;
    pal.palette = {{250, 128, 5}};
    pal.rows = {0, 0, 0, 0};
    pal.ppm = 11811; // 300 dpi
    const std::string palPath = Dir() + "/palette.png";
    ASSERT_TRUE(imagetest::WriteFile(palPath, imagetest::PngBytes(pal)));
    ASSERT_EQ(LoadPNG(palPath.c_str(), &back), 1);
    EXPECT_EQ(back.iChannels, 3);
    EXPECT_EQ(back.iDpiX, 300);
    // The palette entry {250, 128, 5} comes back as B, G, R = 5, 128, 250.
    EXPECT_EQ(std::vector<uint8_t>(back.pData, back.pData + 3), (std::vector<uint8_t>{5, 128, 250}));
    std::free(back.pData);

    const std::string text = Dir() + "/text.png";
    ASSERT_TRUE(imagetest::WriteFile(text, {'x'}));
    // Preset so the check below shows that a failed load clears the record.
    back.iWidth = 99;
    EXPECT_EQ(LoadPNG(text.c_str(), &back), 0);
    EXPECT_EQ(back.iWidth, 0);
    EXPECT_EQ(back.pData, nullptr);
    BITMAP_DATA odd = rec;
    odd.iChannels = 0;
    EXPECT_EQ(SavePNG(path.c_str(), &odd), 0);
    EXPECT_EQ(SavePNG((Dir() + "/no/such/folder.png").c_str(), &rec), 0);
}

// CheckPNG accepts a ".png" extension in any letter case only when the content is a real PNG;
// ".png.bak", a cut-short signature, a missing file, a bare ".png" name and a null path give 0.
TEST(ImageRecord, CheckPng)
{
    PngSpec spec;
    spec.rows = std::vector<uint8_t>(12, 1);
    const std::vector<uint8_t> png = imagetest::PngBytes(spec);
    const std::string upper = Dir() + "/shirt.PNG", bak = Dir() + "/shirt.png.bak", fake = Dir() + "/fake.png";
    ASSERT_TRUE(imagetest::WriteFile(upper, png));
    ASSERT_TRUE(imagetest::WriteFile(bak, png));
    ASSERT_TRUE(imagetest::WriteFile(fake, {0x89, 'P', 'N'}));
    const struct {
        std::string path;
        int32_t want;
    } cases[] = {{upper, 1}, {bak, 0}, {fake, 0}, {Dir() + "/missing.png", 0}, {Dir() + "/.png", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(CheckPNG(c.path.c_str()), c.want) << c.path;
    EXPECT_EQ(CheckPNG(nullptr), 0);
}

// A FIFO named like a picture, as input or as output, is refused at once.
TEST(ImageRecord, FifoAnsweredAtOnce)
{
    // The same FIFO is used as an input path for CheckPNG, LoadPNG and ZTPrintFile, and as an
    // output path for SavePNG.
    const std::string fifo = Dir() + "/pipe.png", out = Dir() + "/pipe.prn";
    ASSERT_TRUE(specialfiles::MakeFifo(fifo));
    std::vector<uint8_t> px(2 * 2 * 3, 9);
    BITMAP_DATA rec{};
    rec.iWidth = rec.iHeight = 2;
    rec.iChannels = 3;
    rec.iBitDepth = 8;
    rec.pData = px.data();
    _ZTQ510_OPTION o = apitest::SmallJob();
    std::snprintf(o.szFileName, sizeof o.szFileName, "%s", out.c_str());
    const struct {
        const char *name;
        std::function<int32_t()> call;
        int32_t want;
    } cases[] = {
        {"CheckPNG", [&] { return CheckPNG(fifo.c_str()); }, 0},
        {"LoadPNG",
         [&] {
             BITMAP_DATA b{};
             return LoadPNG(fifo.c_str(), &b);
         },
         0},
        {"ZTPrintFile",
         [&] {
             return ZTPrintFile("Vantrel ZTQ510", {0, 0}, {10, 10}, fifo.c_str(), 0, o);
         },
         ZT_ERR_IMAGE_FILE},
        {"SavePNG", [&] { return SavePNG(fifo.c_str(), &rec); }, 0},
    };
    // Each call runs through specialfiles::Bounded under its name and must return the listed
    // refusal code.
    for (const auto &c : cases)
        EXPECT_EQ(specialfiles::Bounded(c.name, c.call), c.want) << c.name;
    // The path is still a FIFO afterwards, so SavePNG did not replace it with a regular file.
    EXPECT_TRUE(specialfiles::IsFifo(fifo));
    ::unlink(fifo.c_str());
}

TEST(ImageExports, SendCodesAndOptionFigures)
{
    const struct {
        int sent;
        int32_t want;
    } codes[] = {{-2, -1802}, {-99, -1407}, {-1, -1801}, {0, 0}, {3, 3}};
    for (const auto &c : codes)
        EXPECT_EQ(ztapi::SendCode(c.sent), c.want) << c.sent;

    _ZTQ510_OPTION o = apitest::SmallJob();
    // The -5 sentinels show whether ZTCalcOption wrote the outputs.
    int32_t time = -5, white = -5;
    ASSERT_EQ(ZTCalcOption(&time, &white, o), 0);
    _ZTQ510_OPTION m = o;
    ZTQ510_ModifyOption(&m);
    // The figures are those of the option after ZTQ510_ModifyOption, not of the raw option.
    EXPECT_EQ(time, ZTQ510_GetPrintTimeDisp(m));
    EXPECT_EQ(white, ZTQ510_GetWhiteness(m));
    o.byPlatenSize = 99;
    time = white = -5;
    // A bad option returns the code ZTQ510_CheckOption gives and leaves both outputs untouched.
    EXPECT_EQ(ZTCalcOption(&time, &white, o), ZTQ510_CheckOption(0, o));
    EXPECT_LT(ZTCalcOption(&time, &white, o), 0);
    EXPECT_EQ(time, -5);
    EXPECT_EQ(white, -5);
}

} // namespace
