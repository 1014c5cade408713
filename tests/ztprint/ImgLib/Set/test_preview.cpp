/*
 * Tests the preview builder. A handle is opened from print and output settings, fed RGB lines band
 * by band with an optional alpha mask, and read back as raw RGB, as PNG, or as a record sent
 * through a command writer. Print and Output build zeroed settings structs with only the fields
 * the tests vary. Preview owns one handle for the scope of a test, reads its geometry once at open
 * and closes it on destruction. Expected pixels come from the fed colour, the ink set, and the
 * 3-pixel checkerboard Board, which shows through wherever the picture has no coverage.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "XVMakePreview.h"
#include "ZtStream.h"

namespace {

// Zeroing the whole struct first leaves every field the tests do not set at 0; method 0 is the
// default that FilmIsUpsideDown contrasts with 1.
PRINT_INFO Print(int ink, int w, int h, int method = 0)
{
    PRINT_INFO pi;
    std::memset(&pi, 0, sizeof pi);
    pi.iInk = ink;
    pi.iPlatenWidth = w;
    pi.iPlatenHeight = h;
    pi.iPrintMethod = method;
    return pi;
}

// colour packs red in the low byte, so (200, 100, 50) is 0x003264C8 in MaskAndTransparentColour.
OUTPUT_INFO Output(bool trans = false, uint32_t colour = 0, int tolerance = 1)
{
    OUTPUT_INFO oi;
    std::memset(&oi, 0, sizeof oi);
    oi.bTransColor = trans;
    oi.colorTrans = colour;
    oi.iTolerance = tolerance;
    return oi;
}

struct Preview {
    _MAKE_PREVIEW_PARAM *h;
    XV_PREVIEW_GEOMETRY g{};
    // The geometry is read once here, so g stays fixed for the test; every test passes the platen
    // width as the third argument.
    Preview(PRINT_INFO pi, OUTPUT_INFO oi, int band) : h(OpenXVMakePreViewParam(pi, oi, band))
    {
        EXPECT_NE(h, nullptr);
        XVGetPreviewGeometry(h, &g);
    }
    ~Preview() { EXPECT_EQ(CloseXVMakePreViewParam(h), 0); }
    std::vector<uint8_t> Raw()
    {
        int32_t n = 0;
        uint8_t *d = nullptr;
        // The returned buffer is freed with std::free once copied, so the vector is the only copy
        // kept; its size is pictureWidth * pictureHeight * 3, as GeometryByPlaten checks.
        EXPECT_EQ(XVGetPreviewRAW(h, &n, &d), 0);
        std::vector<uint8_t> v(d, d + n);
        std::free(d);
        return v;
    }
    // Feeds a page of `lines` lines of one colour, band by band.
    void Fill(int width, int lines, uint8_t r, uint8_t gr, uint8_t b, const uint8_t *maskValue = nullptr)
    {
        // Both buffers hold one 50-line band, reused for every band because the page is one
        // colour.
        std::vector<uint8_t> rgb(static_cast<size_t>(width) * 3 * 50), mask(static_cast<size_t>(width) * 50);
        for (size_t i = 0; i < rgb.size(); i += 3) {
            rgb[i] = r;
            rgb[i + 1] = gr;
            rgb[i + 2] = b;
        }
        // The mask is always filled but is only passed when maskValue is given; otherwise the
        // preview is fed no alpha.
        std::memset(mask.data(), maskValue ? *maskValue : 0, mask.size());
        // The last band is shortened: 4800 lines give 96 full bands, while 4 lines give a single
        // call of 4.
        for (int y = 0; y < lines; y += 50)
            XVMakePreview(h, rgb.data(), maskValue ? mask.data() : nullptr, y, std::min(50, lines - y));
    }
};

const uint8_t *Px(const std::vector<uint8_t> &raw, const XV_PREVIEW_GEOMETRY &g, int x, int y)
{
    // Rows are pictureWidth RGB triples; pixel (50, 60) in a 200-wide picture starts at (60 * 200
    // + 50) * 3 = 36150, and the pointer is to its red byte.
    return &raw[(static_cast<size_t>(y) * g.pictureWidth + x) * 3];
}

int Board(int x, int y)
{
    // Squares of 3 by 3 pixels alternate between grey 240 and 190, with 240 at the origin. For
    // (199, 60), 66 + 20 is even, giving 240; for (20, 239), 6 + 79 is odd, giving 190.
    return ((x / 3 + y / 3) & 1) ? 190 : 240;
}

} // namespace

TEST(Preview, GeometryByPlaten)
{
    struct Case {
        // In every row, ratio is the square of platen width over grid width, e.g. 9600 / 240 = 40
        // and 40 * 40 = 1600; picture width is 200 throughout.
        int w, h, gw, gh, pw, ph, ratio, step;
    } cases[] = {
        {9600, 12600, 240, 315, 200, 262, 1600, 4}, // 16 x 21
        {14400, 14400, 360, 360, 200, 236, 1600, 4}, // 24 x 24, not in the table
        {4200, 4800, 210, 240, 200, 230, 400, 4},
        {8400, 9924, 210, 248, 200, 236, 1600, 4},
        {6000, 7200, 200, 240, 200, 240, 900, 3},
        {10, 10, 1, 1, 200, 236, 100, 2},            // smaller than a cell
    };
    for (const Case &c : cases) {
        Preview p(Print(2, c.w, c.h), Output(), c.w);
        EXPECT_EQ(p.g.gridWidth, c.gw) << c.w;
        EXPECT_EQ(p.g.gridHeight, c.gh) << c.w;
        EXPECT_EQ(p.g.pictureWidth, c.pw) << c.w;
        EXPECT_EQ(p.g.pictureHeight, c.ph) << c.w;
        EXPECT_EQ(p.g.ratio, c.ratio) << c.w;
        EXPECT_EQ(p.g.step, c.step) << c.w;
    }
    // A zero-sized platen still opens and, after a 4 by 4 band, reads back the same 200 x 236
    // picture as the 10 by 10 case.
    Preview zero(Print(2, 0, 0), Output(), 0);
    zero.Fill(4, 4, 1, 2, 3);
    EXPECT_EQ(zero.Raw().size(), 200u * 236 * 3);
}

TEST(Preview, WhitePageOverWhiteOrCheckerboard)
{
    Preview colour(Print(0, 4200, 4800), Output(), 4200);
    colour.Fill(4200, 4800, 255, 255, 255);
    auto raw = colour.Raw();
    // With ink 0, the white page over a white background leaves every byte at 255.
    EXPECT_EQ(raw, std::vector<uint8_t>(raw.size(), 255));

    Preview both(Print(2, 4200, 4800), Output(), 4200);
    both.Fill(4200, 4800, 255, 255, 255);
    auto board = both.Raw();
    // With ink 2, the white page counts as uncovered, so the green byte of every 5th column in
    // every 7th row shows Board.
    for (int y = 0; y < both.g.pictureHeight; y += 7)
        for (int x = 0; x < both.g.pictureWidth; x += 5)
            EXPECT_EQ(Px(board, both.g, x, y)[1], Board(x, y)) << x << "," << y;
}

TEST(Preview, CompositesByInkSet)
{
    // A page of one colour fully covered: the cells average back to it.
    struct Case {
        int ink;
        // For ink 3, the expected grey is (15400 + 15000 + 1350) >> 8 = 31750 >> 8 = 124 in all
        // three channels.
        uint8_t expect[3];
    } cases[] = {
        {2, {200, 100, 50}},
        {0, {200, 100, 50}},
        {3, {(77 * 200 + 150 * 100 + 27 * 50) >> 8, (77 * 200 + 150 * 100 + 27 * 50) >> 8,
             (77 * 200 + 150 * 100 + 27 * 50) >> 8}},
    };
    for (const Case &c : cases) {
        Preview p(Print(c.ink, 4200, 4800), Output(), 4200);
        p.Fill(4200, 4800, 200, 100, 50);
        auto raw = p.Raw();
        const uint8_t *px = Px(raw, p.g, 50, 60);
        EXPECT_EQ(px[0], c.expect[0]) << c.ink;
        EXPECT_EQ(px[1], c.expect[1]) << c.ink;
        EXPECT_EQ(px[2], c.expect[2]) << c.ink;
    }
    // 10 x 12: the grid is as wide as the picture, so its last column and
    // row are past the last grid interval and stay transparent.
    Preview e(Print(2, 6000, 7200), Output(), 6000);
    e.Fill(6000, 7200, 200, 100, 50);
    auto eraw = e.Raw();
    EXPECT_EQ(Px(eraw, e.g, 198, 60)[0], 200);
    EXPECT_EQ(Px(eraw, e.g, 199, 60)[0], Board(199, 60));
    EXPECT_EQ(Px(eraw, e.g, 20, 239)[0], Board(20, 239));
    // White only: grey g, then c = g over the checkerboard.
    Preview w(Print(1, 4200, 4800), Output(), 4200);
    w.Fill(4200, 4800, 100, 100, 100);
    auto raw = w.Raw();
    // g = 25400 >> 8 = 99, and Board(9, 9) is 240, so the expected red is (99 * 255 + 240 * 156) /
    // 255 = 62685 / 255 = 245.
    const int g = (77 * 100 + 150 * 100 + 27 * 100) >> 8;
    EXPECT_EQ(Px(raw, w.g, 9, 9)[0], (g * 255 + Board(9, 9) * (255 - g)) / 255);
}

TEST(Preview, MaskAndTransparentColour)
{
    // Colour only with a transparent mask: value + 255 - alpha passes 255 and
    // saturates instead of wrapping to a dark grey.
    const uint8_t clear = 0;
    Preview p(Print(0, 4200, 4800), Output(), 4200);
    p.Fill(4200, 4800, 200, 200, 200, &clear);
    auto raw = p.Raw();
    // Here 200 + 255 - 0 = 455, which saturates to 255.
    EXPECT_EQ(Px(raw, p.g, 20, 20)[0], 255);

    // Pixels of the transparent colour (200, 100, 50) lose their alpha.
    Preview t(Print(2, 4200, 4800), Output(true, 0x003264C8, 10), 4200);
    t.Fill(4200, 4800, 200, 100, 50);
    auto traw = t.Raw();
    EXPECT_EQ(Px(traw, t.g, 20, 20)[0], Board(20, 20));
}

TEST(Preview, LineGoingBackIsSampledUnderTheNextLine)
{
    // 400 x 400: grid 10 x 10, step 4. Line 5 alone (next line 6) is not
    // sampled; after line 7 (next line 8) line 5 is.
    std::vector<uint8_t> colour(400 * 3, 0), white(400 * 3, 255);
    Preview alone(Print(0, 400, 400), Output(), 400);
    XVMakePreview(alone.h, colour.data(), nullptr, nullptr, 5);
    EXPECT_EQ(Px(alone.Raw(), alone.g, 0, 0)[0], 255);

    Preview back(Print(0, 400, 400), Output(), 400);
    XVMakePreview(back.h, white.data(), nullptr, nullptr, 7);
    XVMakePreview(back.h, colour.data(), nullptr, nullptr, 5);
    EXPECT_EQ(Px(back.Raw(), back.g, 0, 0)[0], 255 - 10 * 255 / 100);
}

TEST(Preview, FilmIsUpsideDown)
{
    auto feedTop = [](Preview &p) {
        // One black band of 100 lines, fed 12 times, covers the top 1200 of the 4800 lines.
        std::vector<uint8_t> rgb(4200 * 3 * 100, 0);
        for (int y = 0; y < 1200; y += 100)
            XVMakePreview(p.h, rgb.data(), nullptr, y, 100);
    };
    Preview garment(Print(0, 4200, 4800), Output(), 4200), film(Print(0, 4200, 4800, 1), Output(), 4200);
    feedTop(garment);
    feedTop(film);
    auto a = garment.Raw(), b = film.Raw();
    const size_t row = 200 * 3;
    EXPECT_EQ(a[10 * row], 0);
    EXPECT_EQ(a[200 * row], 255);
    // Row y of the garment picture must equal row 229 - y of the film picture; 230 is the picture
    // height the PNG test checks.
    for (int y = 0; y < 230; ++y)
        ASSERT_EQ(std::memcmp(&a[y * row], &b[(229 - y) * row], row), 0) << y;
}

TEST(Preview, PngDecodesToTheRawPicture)
{
    // Both handles get the same lines, so the RAW and the PNG are each read from a handle of their
    // own.
    Preview a(Print(2, 4200, 4800), Output(), 4200), b(Print(2, 4200, 4800), Output(), 4200);
    std::vector<uint8_t> rgb(4200 * 3);
    // Each line is fed alone, with its number as the last argument; red and green are 20-pixel
    // gradients and blue is a 600-pixel checker, so the cells differ from one another.
    for (int y = 0; y < 4800; ++y) {
        for (int x = 0; x < 4200; ++x) {
            rgb[3 * x] = static_cast<uint8_t>(x / 20);
            rgb[3 * x + 1] = static_cast<uint8_t>(y / 20);
            rgb[3 * x + 2] = ((x / 600 + y / 600) & 1) ? 255 : 40;
        }
        XVMakePreview(a.h, rgb.data(), nullptr, nullptr, y);
        XVMakePreview(b.h, rgb.data(), nullptr, nullptr, y);
    }
    auto raw = a.Raw();
    int32_t n = 0;
    uint8_t *png = nullptr;
    ASSERT_EQ(XVGetPreviewPNG(b.h, &n, &png), 0);
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&img, png, static_cast<size_t>(n)));
    EXPECT_EQ(img.width, 200u);
    EXPECT_EQ(img.height, 230u);
    img.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> decoded(PNG_IMAGE_SIZE(img));
    ASSERT_TRUE(png_image_finish_read(&img, nullptr, decoded.data(), 0, nullptr));
    EXPECT_EQ(decoded, raw);
    std::free(png);
}

TEST(Preview, RecordInTheStream)
{
    ztstream::Sink sink;
    int32_t rc = 0;
    _SENDCMD_PARAM *w = OpenXVSendCmd(&sink, ztstream::Sink::Send, 1, 0, 0, &rc);
    Preview p(Print(2, 4200, 4800), Output(), 4200);
    p.Fill(4200, 4800, 10, 20, 30);
    uint32_t size = 0;
    ASSERT_EQ(XVSendPreviewCmd(w, p.h, &size), 0);
    const auto &out = sink.out;
    // The record starts with a 2-byte marker, then a big-endian code at byte 2 and a big-endian
    // payload length n at byte 4; the PNG follows at byte 8.
    ASSERT_GT(out.size(), 16u);
    EXPECT_EQ(ztstream::BE16(&out[2]), 0x65);
    const uint32_t n = ztstream::BE32(&out[4]);
    EXPECT_EQ(std::memcmp(&out[8], "\x89PNG", 4), 0);
    // size counts the 8-byte header and the payload padded to a multiple of 4, e.g. n = 1001 gives
    // 8 + 1004 = 1012.
    EXPECT_EQ(size, 8 + (n + 3) / 4 * 4);
    // Checksum mode 1: the checksum record follows.
    ASSERT_EQ(out.size(), size + 16);
    EXPECT_EQ(ztstream::BE16(&out[size + 2]), 0x31);

    EXPECT_EQ(XVSendPreviewCmd(nullptr, p.h, &size), -489);
    EXPECT_EQ(XVSendPreviewCmd(reinterpret_cast<_SENDCMD_PARAM *>(intptr_t{-1}), p.h, &size), -489);
    // No preview: an empty record.
    ztstream::Sink s2;
    _SENDCMD_PARAM *w2 = OpenXVSendCmd(&s2, ztstream::Sink::Send, 0, 0, 0, &rc);
    // With no preview handle, only the 8-byte header goes out.
    EXPECT_EQ(XVSendPreviewCmd(w2, nullptr, &size), 0);
    EXPECT_EQ(size, 8u);
    s2.RefuseCode(0x65);
    // A refused write gives -490, distinct from the -489 returned for a bad writer.
    EXPECT_EQ(XVSendPreviewCmd(w2, p.h, &size), -490);
    CloseXVSendCmd(w);
    CloseXVSendCmd(w2);
}
