// Preview of print files: the tone curves and the colour cube, the mixing
// members, the density planes built from raster records, and the preview of
// a real pipeline page against the picture it was printed from.
#include <gtest/gtest.h>

#include <cmath>

#include "CXvpFile.h"
#include "MatQuickColor.h"
#include "XvpFiles.h"

using namespace xvptest;
using namespace xvpcolor;

TEST(PreviewColour, CurvesAndPow105)
{
    EXPECT_EQ(CalK2[64], 255);
    EXPECT_EQ(CalC[8], 71);
    EXPECT_EQ(CalW2[63], 255);
    EXPECT_EQ(CalK3[47], 128);
    for (int i = 0; i < 65; ++i)
        EXPECT_EQ(CalY_HR[i], CalY[i]) << i;
    const uint8_t *pow = Pow105Table();
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(pow[i], int(std::floor(255.0 * std::pow(i / 255.0, 1.05)))) << i;
    EXPECT_EQ(pow[255], 255);
    EXPECT_EQ(pow[128], 123);
}

TEST(PreviewColour, CubeEntriesAndSmoothness)
{
    const uint8_t *cube = ViewerColorTable();
    auto at = [cube](int c, int m, int y) { return cube + (c * 1089 + m * 33 + y) * 3; };
    struct Case {
        int c, m, y;
        uint8_t rgb[3];
    } cases[] = {{0, 0, 0, {255, 255, 255}}, {32, 0, 0, {75, 210, 255}}, {0, 32, 0, {250, 15, 255}},
                 {0, 0, 32, {255, 255, 42}}, {16, 16, 16, {63, 63, 63}}, {32, 32, 32, {0, 0, 0}}};
    for (const Case &k : cases)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(at(k.c, k.m, k.y)[i], k.rgb[i]) << k.c << "," << k.m << "," << k.y << " component " << i;
    /* One level more of any ink never lightens and changes a component by little. */
    int worst = 0;
    for (int c = 0; c < 33; ++c)
        for (int m = 0; m < 33; ++m)
            for (int y = 0; y < 33; ++y)
                for (int d = 0; d < 3; ++d) {
                    const int n[3] = {c + (d == 0), m + (d == 1), y + (d == 2)};
                    if (n[0] > 32 || n[1] > 32 || n[2] > 32)
                        continue;
                    const uint8_t *a = at(c, m, y), *b = at(n[0], n[1], n[2]);
                    for (int i = 0; i < 3; ++i)
                        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
                    EXPECT_LE(b[0] + b[1] + b[2], a[0] + a[1] + a[2] + 3) << c << "," << m << "," << y;
                }
    EXPECT_LE(worst, 40);
}

namespace {

using Member = void (*)(uint8_t *, const uint8_t *, const uint8_t *, int, bool, uint32_t);

const std::pair<const char *, Member> kWhiteMembers[] = {
    {"AdvancedCM", MatQuickColor_AdvancedCM},
    {"AdvancedCM_WCMY", MatQuickColor_AdvancedCM_WCMY},
    {"AdvancedCM_NoBKS", MatQuickColor_AdvancedCM_NoBKS},
    {"AdvancedCM_HR", MatQuickColor_AdvancedCM_HR},
    {"AdvancedCM_WCMY_HR", MatQuickColor_AdvancedCM_WCMY_HR},
    {"WCMY_HR", MatQuickColor_WCMY_HR},
};

} // namespace

TEST(PreviewColour, Members)
{
    uint8_t out[16];
    const uint8_t none[4] = {0, 0, 0, 0}, w0[1] = {0};
    MatQuickColor_AdvancedCM(out, none, w0, 1, false, 0);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{255, 255, 255, 0}));

    /* Full cyan alone: cube level 255 / 8 = 31, relative to its strongest component. */
    const uint8_t cyan[4] = {64, 0, 0, 0};
    MatQuickColor_NoWhite(out, cyan, 1, false);
    const uint8_t *e = ViewerColorTable() + 31 * 1089 * 3;
    const int A = std::max({255 - e[0], 255 - e[1], 255 - e[2]});
    EXPECT_EQ(out[3], A);
    EXPECT_EQ(out[2], 255 - (255 - e[0]) * 255 / A); /* red third: blue, green, red, opacity */
    EXPECT_EQ(out[0], 255);                          /* cyan keeps blue */
    EXPECT_LT(out[2], 60);                           /* and takes red away */

    /* Black folds in: K = 64 as 255 / 4 = 63, above 64 as 64. */
    const uint8_t k64[4] = {0, 0, 0, 64}, k63c[4] = {63, 63, 63, 0}, k65[4] = {0, 0, 0, 200};
    const uint8_t k64c[4] = {64, 64, 64, 0};
    uint8_t a[4], b[4];
    MatQuickColor_NoWhite(a, k64, 1, false);
    MatQuickColor_NoWhite(b, k63c, 1, false);
    EXPECT_EQ(std::vector<uint8_t>(a, a + 4), std::vector<uint8_t>(b, b + 4));
    MatQuickColor_NoWhite(a, k65, 1, false);
    MatQuickColor_NoWhite(b, k64c, 1, false);
    EXPECT_EQ(std::vector<uint8_t>(a, a + 4), std::vector<uint8_t>(b, b + 4));

    /* White-only output is 3 bytes a pixel: the background lightened by the white. */
    for (auto &m : kWhiteMembers) {
        uint8_t row[8];
        std::memset(row, 0xEE, sizeof row);
        const uint8_t px[8] = {10, 0, 0, 0, 0, 20, 0, 0}, white[2] = {64, 0};
        m.second(row, px, white, 2, true, 0x000000FF);
        EXPECT_EQ(row[6], 0xEE) << m.first;
        EXPECT_EQ(row[7], 0xEE) << m.first;
        EXPECT_EQ(row[0], 255) << m.first << ": full white lightens blue to white";
        EXPECT_EQ(row[5], 255) << m.first << ": no white leaves the red background";
        EXPECT_EQ(row[3], 0) << m.first;
    }

    /* On full white every member shows a colour pixel as nearly opaque and
     * keeps the ink's hue: cyan takes red, magenta green, yellow blue. */
    struct Hue {
        uint8_t px[4];
        int low; /* index (blue 0, green 1, red 2) that must be the lowest */
    } hues[] = {{{64, 0, 0, 0}, 2}, {{0, 64, 0, 0}, 1}, {{0, 0, 64, 0}, 0}};
    for (auto &m : kWhiteMembers)
        for (const Hue &h : hues) {
            const uint8_t white[1] = {64};
            m.second(out, h.px, white, 1, false, 0);
            EXPECT_GE(out[3], 200) << m.first;
            for (int i = 0; i < 3; ++i)
                if (i != h.low)
                    EXPECT_LT(out[h.low], out[i]) << m.first << " hue " << h.low;
        }
}

namespace {

/* One-inch platen: line buffer 300 bytes, planes 150 rows. */
struct Planes {
    int rc = 0;
    std::string text;
    std::unique_ptr<CXvpFile> f;
};

Planes LoadPlanes(const std::function<void(Builder &)> &graphics, uint8_t flags = 0x10, uint8_t graphicsCount = 1,
                  uint8_t layers = 1, bool finish = true)
{
    Builder b;
    b.Start(flags, graphicsCount, layers).Platen(1, 1).HeadMove();
    graphics(b);
    if (finish)
        b.End().Close();
    const std::string path = TempPath("planes.xvq5");
    Planes p;
    if (!b.Save(path))
        return p;
    p.f.reset(new CXvpFile(path.c_str()));
    char msg[CXvpFile::kMessageSize] = {};
    p.rc = p.f->LoadData(msg, sizeof msg, 0, nullptr, false, 0, false, 0);
    p.text = msg;
    return p;
}

/* Colour sample (channel 0 C, 1 M, 2 Y, 3 K) at byte x and row y of a plane set. */
uint16_t Colour(const CXvpFile &f, int set, int x, int y, int channel)
{
    const CXvpFile::PlaneSet *s = f.planeSet(set);
    return s && s->colour ? s->colour[(size_t(y) * 300 + x) * 4 + channel] : 0xFFFF;
}

uint16_t White(const CXvpFile &f, int set, int x, int y)
{
    const CXvpFile::PlaneSet *s = f.planeSet(set);
    return s && s->white ? s->white[size_t(y) * 300 + x] : 0xFFFF;
}

} // namespace

TEST(PreviewPlanes, DotsRowsAndWidths)
{
    /* Eight full lines of bilevel cyan at bytes 2..3; one 0x55 byte of
     * four-level magenta; line 0 at the bottom row. */
    Planes p = LoadPlanes([](Builder &b) {
        b.GraphicsStart(1, 0, 1200, 1);
        b.Compression(0);
        for (int line = 0; line < 8; ++line)
            b.Line(uint16_t(line)).Raster(0x59, Bytes{0xFF, 0xFF}, 2, 0);
        b.Line(8).Raster(0x57, Bytes{0x80}, 5, 0);
        b.GraphicsEnd();
    });
    ASSERT_EQ(p.rc, 0) << p.text;
    const CXvpFile &f = *p.f;
    EXPECT_EQ(f.planeHeight(), 150);
    EXPECT_EQ(f.planeWidth(), (300 + 7) / 8 * 4); /* no level flag: half the bytes */
    EXPECT_EQ(Colour(f, 0, 2, 149, 0), 16384);
    EXPECT_EQ(Colour(f, 0, 3, 149, 0), 16384);
    EXPECT_EQ(Colour(f, 0, 4, 149, 0), 0);
    EXPECT_EQ(Colour(f, 0, 5, 148, 3), 256); /* one bit of black, eight lines further */
    /* The total layer holds the same, and its preview byte is 64. */
    ASSERT_EQ(f.layers().size(), 2u);
    EXPECT_EQ(f.layers()[1].kind, 3);
    EXPECT_EQ(Colour(f, f.layers()[1].planeSet, 2, 149, 0), 16384);

    Planes four = LoadPlanes([](Builder &b) {
        b.GraphicsStart(1, 0, 1200, 1, 0, 0, 1); /* colour level flag 1 */
        b.Compression(0).Line(0).Raster(0x5A, Bytes{0x55, 0xFF}, 0, 0);
        b.GraphicsEnd();
    });
    ASSERT_EQ(four.rc, 0) << four.text;
    EXPECT_EQ(four.f->planeWidth(), 300);
    EXPECT_EQ(Colour(*four.f, 0, 0, 149, 1), 682);
    EXPECT_EQ(Colour(*four.f, 0, 1, 149, 1), 2048);

    /* Raster direction 1 counts rows from the top. */
    Planes top = LoadPlanes([](Builder &b) {
        Builder g;
        b.Record(0x50, Bytes{1, 0, 0, 1, 0, 1, 0x04, 0xB0, 0x04, 0xB0, 0, 0, 0, 0, 0, 0});
        b.Compression(0).Line(16).Raster(0x58, Bytes{0x01}, 0, 0).GraphicsEnd();
    });
    ASSERT_EQ(top.rc, 0) << top.text;
    EXPECT_EQ(Colour(*top.f, 0, 0, 2, 2), 256);
}

TEST(PreviewPlanes, Compression)
{
    struct Case {
        const char *name;
        uint8_t mode;
        Bytes data;
        std::vector<uint16_t> want; /* cyan of bytes 0.. on row 149 */
    } cases[] = {
        {"raw", 0, {0x0F, 0xF0, 0xFF}, {1024, 1024, 2048, 0}},
        {"PackBits repeat 0xFF 0x12 writes two", 1, {0xFF, 0x12}, {512, 512, 0}},
        {"PackBits literal", 1, {0x01, 0x03, 0x80}, {512, 256, 0}},
        {"PackBits lone repeat control at the end", 1, {0x00, 0xFF, 0xFE}, {2048, 0}},
        {"PackBits 0x80 repeats 129 times", 1, {0x80, 0x01}, {256, 256}},
    };
    for (const Case &c : cases) {
        Planes p = LoadPlanes([&c](Builder &b) {
            b.GraphicsStart(1, 0, 1200, 1).Compression(c.mode).Line(0).Raster(0x59, c.data).GraphicsEnd();
        });
        ASSERT_EQ(p.rc, 0) << c.name << ": " << p.text;
        for (size_t x = 0; x < c.want.size(); ++x)
            EXPECT_EQ(Colour(*p.f, 0, int(x), 149, 0), c.want[x]) << c.name << " byte " << x;
    }
    Planes p129 = LoadPlanes([](Builder &b) {
        b.GraphicsStart(1, 0, 1200, 1).Compression(1).Line(0).Raster(0x59, Bytes{0x80, 0x01}).GraphicsEnd();
    });
    EXPECT_EQ(Colour(*p129.f, 0, 128, 149, 0), 256);
    EXPECT_EQ(Colour(*p129.f, 0, 129, 149, 0), 0);
}

/* Every raster error: its text with the plane's name and its code with the plane's base. */
TEST(PreviewPlanes, RasterErrors)
{
    struct Case {
        const char *name;
        std::function<void(Builder &)> body;
        int rc;
        const char *text;
    } cases[] = {
        {"incomplete raw raster of cyan",
         [](Builder &b) {
             b.Compression(0).Line(0).Record(0x59, Bytes{0, 0, 0, 0, 1}, 10, false);
         },
         -1080, "incomplete raw raster. C"},
        {"raw raster past the line buffer", [](Builder &b) { b.Compression(0).Line(0).Raster(0x59, Bytes(4, 1), 298); },
         -1079, "overflow raw raster. C"},
        {"repeat past the line buffer",
         [](Builder &b) {
             b.Line(0).Raster(0x5A, Bytes{0x81, 1}, 200);
         },
         -1183, "overflow compress repeat raster. M"},
        {"literal past the line buffer", [](Builder &b) { b.Line(0).Raster(0x58, Bytes{0x7F}, 250); }, -1284,
         "overflow compress raw raster. Y"},
        {"literal longer than its record",
         [](Builder &b) {
             b.Line(0).Raster(0x57, Bytes{0x05, 1});
         },
         -1385, "incomplete compress raw raster. K"},
        {"start position cut",
         [](Builder &b) {
             b.Line(0).Record(0x63, Bytes{0, 0}, 2, false);
         },
         -2232, "incomplete start commandW4ch Normal"},
        {"incomplete repeat of W1",
         [](Builder &b) {
             b.Line(0).Record(0x5B, Bytes{0, 0, 0, 0, 0xFE}, 6, false);
         },
         -1482, "incomplete compress repeat raster. W1"},
    };
    for (const Case &c : cases) {
        Planes p = LoadPlanes(
            [&c](Builder &b) {
                b.GraphicsStart(1, 1, 1200, 1);
                c.body(b);
            },
            0x14, 1, 1, false);
        EXPECT_EQ(p.rc, c.rc) << c.name;
        EXPECT_EQ(p.text, c.text) << c.name;
    }
}

/* Rows beyond the platen are left out; nothing is written past the planes. */
TEST(PreviewPlanes, LinesBeyondThePlatenAreLeftOut)
{
    Planes p = LoadPlanes(
        [](Builder &b) {
            b.GraphicsStart(1, 1, 1200, 1).Compression(0);
            b.Line(60000).Raster(0x59, Bytes{0xFF}).Raster(0x63, Bytes{0xFF});
            b.Line(1199).Raster(0x59, Bytes{0xFF}).GraphicsEnd();
        },
        0x14);
    ASSERT_EQ(p.rc, 0) << p.text;
    EXPECT_EQ(Colour(*p.f, 0, 0, 0, 0), 2048);
}

TEST(PreviewPlanes, WhiteSelectorModesAndTotal)
{
    /* White mode 2 doubles; only the selected single plane (W3, type 256)
     * and the four-channel planes are summed. */
    Planes p = LoadPlanes(
        [](Builder &b) {
            b.GraphicsStart(0, 2, 1200, 1).Compression(0).Line(0);
            b.Raster(0x5D, Bytes{0x0F}, 0).Raster(0x5B, Bytes{0xFF}, 1).Raster(0x64, Bytes{0x01}, 2);
            b.GraphicsEnd();
            b.GraphicsStart(1, 0, 1200, 1).Compression(0).Line(0).Raster(0x59, Bytes{0xFF}).GraphicsEnd();
        },
        0x14, 2, 2);
    ASSERT_EQ(p.rc, 0) << p.text;
    const CXvpFile &f = *p.f;
    EXPECT_EQ(White(f, 0, 0, 149), 2048);
    EXPECT_EQ(White(f, 0, 1, 149), 0);
    EXPECT_EQ(White(f, 0, 2, 149), 512);
    ASSERT_EQ(f.layers().size(), 3u);
    EXPECT_EQ(f.GetLayerCount(), 2);
    EXPECT_EQ(f.GetLayerInfo(0), 2);
    EXPECT_EQ(f.GetLayerInfo(1), 1);
    EXPECT_EQ(f.GetLayerInfo(2), 3);
    const int total = f.layers()[2].planeSet;
    EXPECT_EQ(White(f, total, 0, 149), 2048);
    EXPECT_EQ(Colour(f, total, 0, 149, 0), 2048);
}

/* The preview of a real page: each quarter of the picture shows its own
 * colour where it was printed (not mirrored, shifted or swapped). */
TEST(PreviewPlanes, PipelinePreviewShowsThePicture)
{
    const int32_t w = 480, h = 320;
    struct Case {
        const char *kind;
        bool white;
    } cases[] = {{"colour-only", false}, {"garment", true}};
    for (const Case &c : cases) {
        const Printed &pg = Page(c.kind, w, h);
        ASSERT_EQ(pg.rc, 0) << c.kind;
        const std::string path = TempPath(std::string("preview-") + c.kind + ".xvq5");
        ASSERT_TRUE(WriteFile(path, pg.bytes));
        CXvpFile f(path.c_str());
        char msg[CXvpFile::kMessageSize] = {};
        uint32_t bg = 0;
        ASSERT_EQ(f.LoadData(msg, sizeof msg, 0, &bg, false, 0, false, 0), 0) << msg;
        ASSERT_TRUE(f.ReShow(int(f.layers().size()) - 1, false, bg)) << c.kind;
        const int pw = f.planeWidth(), ph = f.planeHeight();
        /* Picture pixel (x, y) is raster byte x * bytesPerLine / w of line
         * y x linesPerPixel, shown at the row counted from the bottom. */
        auto meanOver = [&](int x0, int x1, int y0, int y1, double rgb[3]) {
            const int b0 = x0 * pg.facts.bytesPerLine / w, b1 = x1 * pg.facts.bytesPerLine / w;
            double sum[3] = {}, n = 0;
            for (int row = y0 * pg.linesPerPixel / 8; row < y1 * pg.linesPerPixel / 8; ++row)
                for (int b = b0; b < b1; ++b) {
                    const uint8_t *px = f.preview() + (size_t(ph - 1 - row) * pw + b) * 4;
                    const double a = px[3] / 255.0;
                    for (int i = 0; i < 3; ++i) /* over a white garment: red, green, blue */
                        sum[i] += px[2 - i] * a + 255 * (1 - a);
                    n += 1;
                }
            for (int i = 0; i < 3; ++i)
                rgb[i] = n ? sum[i] / n : 0;
        };
        static const double quarter[4][3] = {{0, 255, 255}, {255, 0, 255}, {255, 255, 0}, {0, 0, 0}};
        for (int q = 0; q < 4; ++q) {
            const int qx = q % 2, qy = q / 2;
            double got[3];
            meanOver(qx * w / 2 + 16, (qx + 1) * w / 2 - 16, qy * h / 2 + 16, (qy + 1) * h / 2 - 16, got);
            int nearest = -1;
            double best = 1e9;
            for (int k = 0; k < 4; ++k) {
                double d = 0;
                for (int i = 0; i < 3; ++i)
                    d += (got[i] - quarter[k][i]) * (got[i] - quarter[k][i]);
                if (d < best)
                    best = d, nearest = k;
            }
            EXPECT_EQ(nearest, q) << c.kind << " quarter " << q << ": " << got[0] << "," << got[1] << "," << got[2];
            EXPECT_LT(std::sqrt(best), 150.0) << c.kind << " quarter " << q;
        }
        /* Outside the picture nothing is printed. */
        double outside[3];
        meanOver(w + 40, w + 200, 40, 200, outside);
        EXPECT_GT(outside[0] + outside[1] + outside[2], 3 * 250.0) << c.kind;
    }
}

/* A single layer with a sample above full coverage (a line printed twice):
 * the layer keeps it, the total holds it at full coverage. */
TEST(PreviewPlanes, SingleLayerAboveFullInTheTotal)
{
    for (const bool over : {false, true}) {
        Planes p = LoadPlanes([over](Builder &b) {
            b.GraphicsStart(1, 0, 1200, 1).Compression(0);
            for (int line = 0; line < 8; ++line)
                b.Line(uint16_t(line)).Raster(0x59, Bytes{0xFF, 0x01});
            if (over)
                b.Line(0).Raster(0x59, Bytes{0xFF});
            b.GraphicsEnd();
        });
        ASSERT_EQ(p.rc, 0) << p.text;
        ASSERT_EQ(p.f->layers().size(), 2u);
        const int total = p.f->layers().back().planeSet;
        EXPECT_EQ(Colour(*p.f, 0, 0, 149, 0), over ? 18432 : 16384);
        EXPECT_EQ(Colour(*p.f, total, 0, 149, 0), 16384) << over;
        EXPECT_EQ(Colour(*p.f, total, 1, 149, 0), 8 * 256) << over;
        EXPECT_EQ(Colour(*p.f, total, 2, 149, 0), 0) << over;
    }
}

/* A layer named by several entries (its repeats) counts once per entry in
 * the total, which holds at full coverage. */
TEST(PreviewPlanes, RepeatedEntriesInTheTotal)
{
    Planes p = LoadPlanes(
        [](Builder &b) {
            b.GraphicsStart(1, 0, 1200, 3).Compression(0);
            for (int line = 0; line < 8; ++line)
                b.Line(uint16_t(line)).Raster(0x59, Bytes{0xFF, 0x0F});
            b.Line(16).Raster(0x59, Bytes{0x01});
            b.GraphicsEnd();
        },
        0x10, 1, 3);
    ASSERT_EQ(p.rc, 0) << p.text;
    ASSERT_EQ(p.f->layers().size(), 4u);
    const int total = p.f->layers().back().planeSet;
    EXPECT_EQ(Colour(*p.f, total, 0, 149, 0), 16384);
    EXPECT_EQ(Colour(*p.f, total, 1, 149, 0), 16384); /* 3 x 8,192 held */
    EXPECT_EQ(Colour(*p.f, total, 0, 147, 0), 3 * 256);
}

/* A name longer than the file keeps is refused, never shortened into the
 * name of another file. */
TEST(PreviewPlanes, OverlongNameIsNoOtherFile)
{
    Builder b;
    b.Start(0x10, 1, 1).Platen(1, 1).HeadMove().GraphicsStart(1, 0).Line(0).GraphicsEnd();
    b.End().Close();
    const std::string shortName = TempPath("f.xvq5");
    ASSERT_TRUE(b.Save(shortName));
    const size_t slash = shortName.rfind('/');
    const std::string base = shortName.substr(slash + 1);
    std::string name = shortName.substr(0, slash + 1);
    while (name.size() + base.size() < 1023)
        name += "./";
    name.resize(1023 - base.size());
    if (name.back() == '.')
        name.back() = '/'; /* "//" names the same folder */
    name += base; /* the 1023 bytes a shortened copy would keep */
    ASSERT_EQ(name.size(), 1023u);
    char msg[CXvpFile::kMessageSize] = {};
    CXvpFile whole(name.c_str());
    EXPECT_EQ(whole.LoadData(msg, sizeof msg, 0, nullptr, true, 0, false, 0), 0) << msg;
    CXvpFile longer((name + "x").c_str());
    EXPECT_EQ(longer.LoadData(msg, sizeof msg, 0, nullptr, true, 0, false, 0), XVF_ERR_PATH);
}
