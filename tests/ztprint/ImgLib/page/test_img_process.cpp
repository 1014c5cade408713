// The page driver through its exported entry points: layers chosen by the
// job, the stream's order, refusals, failed bands, and a printed picture
// that decodes back into what was given.
#include <gtest/gtest.h>

#include <cstdio>

#include "PageJob.h"
#include "XVAutoSetting.h"
#include "XVBinarization.h"
#include "XVSendCmd.h"
#include "XVTransFile.h"

namespace {

/* Share of set bits of one plane over page lines [y0, y1) and pixels
 * [x0, x1) of the input, mapped onto the printed lines and bytes. */
double Fill(const ztstream::Planes &planes, uint16_t code, const XVPageFacts &f, const Records &r, int32_t width,
            int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    const int vs = r.oi.iResolutionV == 3 ? 2 : 1;
    const int64_t b0 = int64_t(x0) * f.bytesPerLine / width, b1 = int64_t(x1) * f.bytesPerLine / width;
    int64_t bits = 0, total = 0;
    for (int line = y0 * vs; line < y1 * vs; ++line) {
        total += (b1 - b0) * 8;
        auto l = planes.find(line);
        if (l == planes.end())
            continue;
        auto p = l->second.find(code);
        if (p == l->second.end())
            continue;
        for (int64_t b = b0; b < b1 && b < int64_t(p->second.size()); ++b)
            bits += __builtin_popcount(p->second[size_t(b)]);
    }
    return total ? double(bits) / double(total) : 0.0;
}

struct Quarter {
    const char *name;
    int qx, qy;
    uint16_t high;              /* the plane that must print */
    std::vector<uint16_t> low;  /* planes that must stay nearly empty */
};

const Quarter kQuarters[] = {
    {"cyan", 0, 0, XVCMD_C, {XVCMD_M, XVCMD_Y}},
    {"magenta", 1, 0, XVCMD_M, {XVCMD_C, XVCMD_Y}},
    {"yellow", 0, 1, XVCMD_Y, {XVCMD_C, XVCMD_M}},
    {"black", 1, 1, XVCMD_K, {}}, /* rich black may carry colour */
};

/* Each quarter, inset from its edges, prints its own ink and not the
 * others': swapped planes, mirrored or shifted lines all fail this. */
void ExpectQuarters(const Page &page, const Records &r, int colourLayer, int32_t w, int32_t h)
{
    auto s = page.Read();
    ASSERT_TRUE(s.ok()) << s.Problems();
    std::vector<std::string> problems;
    auto planes = ztstream::DecodePlanes(s, colourLayer, page.facts.bytesPerLine, page.facts.binarizationType,
                                         &problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    for (const Quarter &q : kQuarters) {
        const int32_t x0 = q.qx * w / 2 + 4, x1 = (q.qx + 1) * w / 2 - 4;
        const int32_t y0 = q.qy * h / 2 + 4, y1 = (q.qy + 1) * h / 2 - 4;
        const double high = Fill(planes, q.high, page.facts, r, w, x0, x1, y0, y1);
        EXPECT_GT(high, 0.3) << q.name;
        for (uint16_t low : q.low)
            EXPECT_LT(Fill(planes, low, page.facts, r, w, x0, x1, y0, y1), 0.1) << q.name << " plane " << low;
    }
}

TEST(ImgProcess, Version) { EXPECT_EQ(GetInfoVersion(), 1); }

/* The layers a job gets from the layer table. */
TEST(ImgProcess, LayersByInkSetAndPause)
{
    struct Case {
        const char *name;
        std::function<void(_ZTQ510_OPTION &)> edit;
        int layers, repeats;
        std::vector<LAYER_INFO> want;
    } cases[] = {
        {"colour only", [](_ZTQ510_OPTION &o) { o.byInk = 0; }, 1, 1, {{1, -1, -1, 0, 1, 0}}},
        {"white and colour", nullptr, 1, 1, {{1, 4, -1, 0, 1, 0}}},
        {"pause adds a colour layer", [](_ZTQ510_OPTION &o) { o.bPause = 1; }, 2, 2,
         {{0, 4, -1, 0, 1, 0}, {1, -1, -1, 0, 1, 0}}},
        {"white only", [](_ZTQ510_OPTION &o) { o.byInk = 1; }, 1, 1, {{0, 4, -1, 0, 1, 0}}},
    };
    for (auto &c : cases) {
        Records r = MakeRecords(c.edit);
        Page page(r, 32);
        ASSERT_TRUE(page.ok()) << c.name << " " << page.openRc;
        EXPECT_EQ(page.facts.layerCount, c.layers) << c.name;
        EXPECT_EQ(page.facts.repeatTotal, c.repeats) << c.name;
        for (size_t i = 0; i < c.want.size() && int(i) < page.facts.layerCount; ++i) {
            const LAYER_INFO &got = page.facts.layers[i], &want = c.want[i];
            EXPECT_EQ(got.bColor, want.bColor) << c.name << " layer " << i;
            EXPECT_EQ(got.iWhitePlane1, want.iWhitePlane1) << c.name << " layer " << i;
            EXPECT_EQ(got.iWhitePlane2, want.iWhitePlane2) << c.name << " layer " << i;
        }
        EXPECT_EQ(page.End(), 0) << c.name;
        EXPECT_EQ(page.Close(), 0) << c.name;
        auto s = page.Read();
        EXPECT_TRUE(s.ok()) << c.name << ": " << s.Problems();
        EXPECT_EQ(s.layerCount, c.layers) << c.name;
        EXPECT_EQ(s.Count(XVCMD_CODE_LAYER), size_t(c.layers)) << c.name;
    }
}

TEST(ImgProcess, WhiteLevelsFromTheChosenRow)
{
    Records r = MakeRecords();
    r.oi.iWhiteness = 300;
    r.oi.iMinWhite = 2;
    r.oi.iWhitenessNonBleed = 200;
    Page page(r, 16);
    ASSERT_TRUE(page.ok());
    /* 1200 dpi, mode 2: the row of capacity 400 with one white pass. */
    EXPECT_EQ(page.facts.whiteCapacity, 400);
    EXPECT_EQ(page.facts.whitePassTotal, 1);
    EXPECT_EQ(page.facts.whiteCeiling, 300 * 65280 / 400);
    EXPECT_EQ(page.facts.whiteFloor, 200 * 65280 / 400); /* garment row, index 2 */
    EXPECT_EQ(page.facts.whitenessNonBleed, 200 * 65280 / 400);
}

TEST(ImgProcess, RefusedOpens)
{
    struct Case {
        const char *name;
        int32_t width;
        std::function<void(Records &)> edit;
        int32_t code;
    } cases[] = {
        {"width zero", 0, nullptr, XV_ERR_PAGE_PLANES},
        {"negative width", -5, nullptr, XV_ERR_PAGE_PLANES},
        {"whiteness above every capacity", 32, [](Records &r) { r.oi.iWhiteness = 801; }, XV_ERR_PAGE_LAYER_ROW},
        {"white layers without white planes", 32, [](Records &r) { r.oi.bWhite = 0; }, XV_ERR_PAGE_PLANES},
        {"row naming white plane 5", 32,
         [](Records &r) {
             r.oi.iResolutionH = r.oi.iResolutionV = 0;
             r.oi.iWhiteLayerMode = 0;
             r.oi.iWhiteness = 700;
         },
         XV_ERR_PAGE_PLANES},
        {"unknown halftoning", 32,
         [](Records &r) {
             XVAutoSetting(&r.oi, &r.pi);
             r.oi.bAutoSetting = 0;
             r.oi.BinarizationType = 9;
         },
         XV_ERR_BIN_TYPE},
    };
    for (auto &c : cases) {
        Records r = MakeRecords();
        if (c.edit)
            c.edit(r);
        ztstream::Sink sink;
        int32_t rc = 1;
        auto *h = OpenXVImgProcessParam(c.width, &sink, ztstream::Sink::Send, &rc, r.pi, r.oi);
        EXPECT_EQ(h, reinterpret_cast<_IMG_PROCESS_PARAM *>(intptr_t(-1))) << c.name;
        EXPECT_EQ(rc, c.code) << c.name;
        EXPECT_TRUE(sink.out.empty()) << c.name;
    }
    Records r = MakeRecords();
    int32_t rc = 1;
    EXPECT_EQ(OpenXVImgProcessParam(8, nullptr, nullptr, &rc, r.pi, r.oi),
              reinterpret_cast<_IMG_PROCESS_PARAM *>(intptr_t(-1)));
    EXPECT_EQ(rc, XV_ERR_PAGE_OPEN);
}

TEST(ImgProcess, NullHandles)
{
    auto *none = reinterpret_cast<_IMG_PROCESS_PARAM *>(intptr_t(-1));
    const BAND_INFO b = Band(4, 1);
    uint8_t px[12] = {};
    for (auto *h : {static_cast<_IMG_PROCESS_PARAM *>(nullptr), none}) {
        EXPECT_EQ(XVImgProcess(h, px, &b, 0, 0, 0), XV_ERR_PAGE_BAND_NULL);
        EXPECT_EQ(XVImgProcess_RGBA(h, px, &b, 0, 0, 0), XV_ERR_PAGE_BAND_NULL);
        EXPECT_EQ(XVEndPage(h, 0), XV_ERR_PAGE_END_NULL);
        EXPECT_EQ(CloseXVImgProcessParam(h), XV_ERR_PAGE_CLOSE_NULL);
    }
}

/* A printed picture decodes into the same picture: each colour where it was
 * given, in bands of uneven height, in the RGB and the RGBA form. */
TEST(ImgProcess, PrintedQuartersDecodeBack)
{
    const int32_t w = 96, h = 64;
    for (bool rgba : {false, true}) {
        for (auto &rec : {ColourOnly(), MakeRecords()}) {
            Page page(rec, w);
            ASSERT_TRUE(page.ok());
            ASSERT_EQ(page.Print(Quarters(w, h, rgba ? 4 : 3), h, 7, rgba), 0);
            ASSERT_EQ(page.End(), 0);
            ASSERT_EQ(page.Close(), 0);
            SCOPED_TRACE(rgba ? "rgba" : "rgb");
            ExpectQuarters(page, rec, 0, w, h);
        }
    }
}

/* With a pause the white layer comes first and the colour layer after it:
 * neither is lost, and each carries only its own planes. */
TEST(ImgProcess, PauseKeepsBothLayers)
{
    const int32_t w = 64, h = 48;
    Records r = MakeRecords([](_ZTQ510_OPTION &o) { o.bPause = 1; });
    Page page(r, w);
    ASSERT_TRUE(page.ok());
    ASSERT_EQ(page.Print(Quarters(w, h), h, 16), 0);
    ASSERT_EQ(page.End(), 0);
    ASSERT_EQ(page.Close(), 0);
    ExpectQuarters(page, r, 1, w, h);
    auto s = page.Read();
    auto white = ztstream::DecodePlanes(s, 0, page.facts.bytesPerLine, page.facts.binarizationType);
    EXPECT_GT(Fill(white, XVCMD_W4CH_A, page.facts, r, w, 4, w - 4, 4, h - 4), 0.2);
    EXPECT_EQ(Fill(white, XVCMD_C, page.facts, r, w, 0, w, 0, h), 0.0);
    auto colour = ztstream::DecodePlanes(s, 1, page.facts.bytesPerLine, page.facts.binarizationType);
    EXPECT_EQ(Fill(colour, XVCMD_W4CH_A, page.facts, r, w, 0, w, 0, h), 0.0);
}

/* Band heights change nothing in what is printed; a taller band grows the
 * buffers and a shorter one reuses them. */
TEST(ImgProcess, BandHeightsGiveTheSameRaster)
{
    const int32_t w = 80, h = 30;
    auto px = Quarters(w, h);
    Records r = MakeRecords();
    ztstream::Planes reference;
    for (int band : {30, 1, 2, 3, 7}) {
        Page page(r, w);
        ASSERT_TRUE(page.ok());
        ASSERT_EQ(page.Print(px, h, band), 0);
        ASSERT_EQ(page.End(), 0);
        ASSERT_EQ(page.Close(), 0);
        auto s = page.Read();
        ASSERT_TRUE(s.ok()) << s.Problems();
        auto planes = ztstream::DecodePlanes(s, 0, page.facts.bytesPerLine, page.facts.binarizationType);
        if (band == 30)
            reference = planes;
        else
            EXPECT_TRUE(planes == reference) << "bands of " << band;
    }
    EXPECT_EQ(reference.size(), size_t(2 * h)); /* 1200 dpi along: two lines per input line */
}

/* Order of the preview record: after the header for print files, after the
 * dot count for printers, and counted by the job end there. */
TEST(ImgProcess, PreviewRecordPlace)
{
    for (bool toFile : {true, false}) {
        Records r = MakeRecords(nullptr, toFile);
        Page page(r, 48);
        ASSERT_TRUE(page.ok());
        ASSERT_EQ(page.Print(Quarters(48, 20), 20, 20), 0);
        ASSERT_EQ(page.End(), 0);
        ASSERT_EQ(page.Close(), 0);
        auto s = page.Read();
        ASSERT_TRUE(s.ok()) << s.Problems();
        const auto *preview = s.First(XVCMD_CODE_PREVIEW);
        ASSERT_NE(preview, nullptr);
        if (toFile) {
            EXPECT_LT(preview->offset, s.First(XVCMD_CODE_LAYER)->offset);
        } else {
            EXPECT_GT(preview->offset, s.First(XVCMD_CODE_DOT_COUNT)->offset);
        }
    }
}

TEST(ImgProcess, BlankBandsAndEmptyPages)
{
    /* A colour-only page without bands: one empty line record; a layer with
     * colour and white gets none. */
    for (bool colourOnly : {true, false}) {
        Page page(colourOnly ? ColourOnly() : MakeRecords(), 40);
        ASSERT_TRUE(page.ok());
        ASSERT_EQ(page.End(), 0);
        ASSERT_EQ(page.Close(), 0);
        auto s = page.Read();
        ASSERT_TRUE(s.ok()) << s.Problems();
        EXPECT_EQ(s.Count(XVCMD_CODE_LINE_NUMBER), colourOnly ? 1u : 0u);
    }
    /* Null bands are blank lines: nothing printed for them; a band of no
     * lines changes nothing. */
    Page page(ColourOnly(), 40);
    const BAND_INFO none = Band(40, 0);
    uint8_t pixel[3] = {};
    EXPECT_EQ(XVImgProcess(page.h, pixel, &none, 0, 0, 0), 0);
    EXPECT_EQ(XVImgProcess_RGBA(page.h, pixel, &none, 0, 0, 0), 0);
    const BAND_INFO b = Band(40, 10);
    EXPECT_EQ(XVImgProcess(page.h, nullptr, &b, 0, 0, 0), 0);
    EXPECT_EQ(XVImgProcess_RGBA(page.h, nullptr, &b, 10, 0, 0), 0); /* zero pixels, zero alpha */
    ASSERT_EQ(page.End(), 0);
    ASSERT_EQ(page.Close(), 0);
    auto s = page.Read();
    ASSERT_TRUE(s.ok()) << s.Problems();
    auto planes = ztstream::DecodePlanes(s, 0, page.facts.bytesPerLine, page.facts.binarizationType);
    for (auto &line : planes)
        for (auto &p : line.second)
            for (uint8_t byte : p.second)
                ASSERT_EQ(byte, 0) << "line " << line.first;
}

/* A band that is refused or cannot be written fails the page: nothing more
 * is written and no job end makes the stream look complete. */
TEST(ImgProcess, FailedBandLeavesNoJobEnd)
{
    struct Case {
        const char *name;
        int32_t bandWidth, lines, firstLine;
        bool refuseRaster;
        int32_t code;
    } cases[] = {
        {"narrower band", 31, 4, 0, false, XV_ERR_PAGE_BAND},
        {"wider band", 33, 4, 0, false, XV_ERR_PAGE_BAND},
        {"negative height", 32, -1, 0, false, XV_ERR_PAGE_BAND},
        {"negative first line", 32, 4, -4, false, XV_ERR_PAGE_BAND},
        {"output refuses a raster record", 32, 4, 0, true, 0},
        /* Many chunks of lines in flight when the writer fails. */
        {"output refuses a raster record, tall band", 32, 200, 0, true, 0},
    };
    for (auto &c : cases) {
        Page page(MakeRecords(), 32);
        ASSERT_TRUE(page.ok());
        if (c.refuseRaster)
            page.sink.RefuseCode(XVCMD_CODE_LINE_NUMBER);
        auto px = Quarters(32, std::max(c.lines, 4));
        const BAND_INFO b = Band(c.bandWidth, c.lines);
        const int32_t rc = XVImgProcess(page.h, px.data(), &b, c.firstLine, 0, 0);
        if (c.code)
            EXPECT_EQ(rc, c.code) << c.name;
        else
            EXPECT_LT(rc, 0) << c.name;
        const size_t before = page.sink.out.size();
        EXPECT_EQ(page.End(), 0) << c.name;
        EXPECT_EQ(page.sink.out.size(), before) << c.name;
        EXPECT_EQ(page.Close(), 0) << c.name;
        EXPECT_EQ(page.sink.out.size(), before) << c.name;
        EXPECT_FALSE(page.Read().hasEnd) << c.name;
    }
    /* A band after the end of the page is refused; the page stays whole. */
    {
        Page page(MakeRecords(), 32);
        auto px = Quarters(32, 4);
        ASSERT_EQ(page.Print(px, 4, 4), 0);
        ASSERT_EQ(page.End(), 0);
        const size_t before = page.sink.out.size();
        EXPECT_EQ(page.Print(px, 4, 4), XV_ERR_PAGE_BAND);
        EXPECT_EQ(page.End(), 0);
        EXPECT_EQ(page.sink.out.size(), before);
        EXPECT_EQ(page.Close(), 0);
        auto s = page.Read();
        EXPECT_TRUE(s.ok() && s.hasEnd) << s.Problems();
    }
    /* A page closed without its end gets no job end either. */
    Page page(MakeRecords(), 32);
    auto px = Quarters(32, 4);
    ASSERT_EQ(page.Print(px, 4, 4), 0);
    EXPECT_EQ(page.Close(), 0);
    EXPECT_FALSE(page.Read().hasEnd);
}

/* A page shorter than the choke delay still prints from its first line. */
TEST(ImgProcess, PageShorterThanTheChokeDelay)
{
    Records r = MakeRecords();
    r.oi.iChokeY = 6;
    Page page(r, 32);
    ASSERT_TRUE(page.ok());
    std::vector<uint8_t> px(32 * 2 * 3, 0); /* two black lines */
    ASSERT_EQ(page.Print(px, 2, 2), 0);
    ASSERT_EQ(page.End(), 0);
    ASSERT_EQ(page.Close(), 0);
    auto s = page.Read();
    ASSERT_TRUE(s.ok()) << s.Problems();
    auto planes = ztstream::DecodePlanes(s, 0, page.facts.bytesPerLine, page.facts.binarizationType);
    EXPECT_GT(Fill(planes, XVCMD_K, page.facts, r, 32, 0, 32, 0, 2), 0.3);
    EXPECT_TRUE(planes.count(0)) << "the first line moved down";
    EXPECT_EQ(planes.rbegin()->first, 3); /* two input lines, two printed lines each */
}

/* A page that makes a trans file writes no layer; a page that applies one
 * prints nothing where its mask is 0. */
TEST(ImgProcess, TransFilePages)
{
    const int32_t w = 64, h = 32;
    {
        Records r = ColourOnly();
        r.oi.iTransLayer = 1;
        Page page(r, w);
        ASSERT_TRUE(page.ok());
        EXPECT_EQ(page.facts.layerCount, 0);
        ASSERT_EQ(page.Print(Quarters(w, h), h, 8), 0);
        ASSERT_EQ(page.End(), 0);
        ASSERT_EQ(page.Close(), 0);
        EXPECT_TRUE(page.sink.out.empty());
    }
    /* Mask: the left half kept (255), the right half removed (0). */
    const size_t stride = (size_t(w) * 3 + 3) / 4 * 4;
    std::vector<uint8_t> grey(stride * h, 0);
    for (int32_t y = 0; y < h; ++y)
        std::memset(&grey[stride * y], 255, size_t(w / 2) * 3);
    ztstream::Sink file;
    uint32_t err = 1;
    auto *tw = OpenXVMakeTransFileParamToOutput(ztstream::Sink::Send, &file, 0, w, 1, 0, &err);
    ASSERT_EQ(err, 0u);
    const BAND_INFO band = Band(w, h);
    ASSERT_EQ(XVMakeTransFile(tw, grey.data(), &band, 0), 0);
    ASSERT_EQ(CloseXVMakeTransFileParam(tw), 0);
    const std::string path = std::string(ZT_TEST_BINARY_DIR) + "/half.trans";
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(file.out.data(), 1, file.out.size(), f);
    std::fclose(f);

    Records r = ColourOnly();
    r.oi.iTransLayer = 2;
    std::snprintf(r.oi.szTransFile, sizeof r.oi.szTransFile, "%s", path.c_str());
    Page page(r, w);
    ASSERT_TRUE(page.ok()) << page.openRc;
    ASSERT_EQ(page.Print(Quarters(w, h), h, 8), 0);
    ASSERT_EQ(page.End(), 0);
    ASSERT_EQ(page.Close(), 0);
    auto s = page.Read();
    ASSERT_TRUE(s.ok()) << s.Problems();
    auto planes = ztstream::DecodePlanes(s, 0, page.facts.bytesPerLine, page.facts.binarizationType);
    for (uint16_t code : {XVCMD_K, XVCMD_Y, XVCMD_C, XVCMD_M})
        EXPECT_EQ(Fill(planes, code, page.facts, r, w, w / 2 + 2, w, 0, h), 0.0) << code;
    EXPECT_GT(Fill(planes, XVCMD_C, page.facts, r, w, 4, w / 2 - 4, 4, h / 2 - 4), 0.3);

    r.oi.iTransLayer = 2;
    std::snprintf(r.oi.szTransFile, sizeof r.oi.szTransFile, "%s", (path + ".missing").c_str());
    Page missing(r, w);
    EXPECT_EQ(missing.openRc, XV_ERR_TRANS_OPEN);
}

int64_t Bits(const ztstream::Planes &planes, uint16_t code)
{
    int64_t n = 0;
    for (auto &line : planes) {
        auto p = line.second.find(code);
        if (p != line.second.end())
            for (uint8_t b : p->second)
                n += __builtin_popcount(b);
    }
    return n;
}

/* The dot count is the printed dots: colour as set, white weighted by the
 * layer's white step (step 2 of mode 3 at 600 dpi: 1.25). */
TEST(ImgProcess, DotCountMatchesTheRaster)
{
    const int32_t w = 64, h = 24;
    Records r = MakeRecords();
    r.oi.iResolutionH = r.oi.iResolutionV = 0;
    r.oi.iWhiteLayerMode = 3;
    r.oi.iWhiteness = 450;
    Page page(r, w);
    ASSERT_TRUE(page.ok()) << page.openRc;
    ASSERT_EQ(page.facts.layers[0].iWhiteStep, 2);
    ASSERT_EQ(page.Print(Quarters(w, h), h, 5), 0);
    ASSERT_EQ(page.End(), 0);
    auto planes = ztstream::DecodePlanes(page.Read(), 0, page.facts.bytesPerLine, page.facts.binarizationType);
    const uint16_t colour[4] = {XVCMD_K, XVCMD_Y, XVCMD_C, XVCMD_M};
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(page.facts.dots[3 * slot], Bits(planes, colour[slot])) << "slot " << slot;
        EXPECT_FLOAT_EQ(page.facts.estimates[slot], float(page.facts.dots[3 * slot] * 1.6e-5)) << "slot " << slot;
    }
    const int64_t white = Bits(planes, XVCMD_W4CH_A);
    EXPECT_GT(white, 0);
    EXPECT_EQ(page.facts.dots[12], int64_t(float(white) * 1.25f));
    EXPECT_EQ(page.Close(), 0);
}

/* Three layers in a print file: the header-only writer on the output and
 * every layer in its own temporary file (indexes 1 to 3), appended in order. */
TEST(ImgProcess, ThreeLayersThroughTemporaryFiles)
{
    const int32_t w = 48, h = 24;
    Records r = MakeRecords([](_ZTQ510_OPTION &o) { o.bPause = 1; }, true);
    r.oi.iResolutionH = r.oi.iResolutionV = 0;
    r.oi.iWhiteness = 1000; /* mode 2 with pause: two white layers, then colour */
    /* Made before the page: a page that a failed check leaves open still
     * writes as it closes. */
    std::vector<int32_t> indexes;
    Page page(r, w);
    ASSERT_TRUE(page.ok()) << page.openRc;
    ASSERT_EQ(page.facts.layerCount, 3);
    page.sink.refuse = [&indexes](const uint8_t *, int32_t, int32_t index, bool) {
        indexes.push_back(index);
        return false;
    };
    ASSERT_EQ(page.Print(Quarters(w, h), h, 6), 0);
    ASSERT_EQ(page.End(), 0);
    ASSERT_EQ(page.Close(), 0);
    for (int32_t i : {1, 2, 3})
        EXPECT_NE(std::find(indexes.begin(), indexes.end(), i), indexes.end()) << "index " << i;
    auto s = page.Read();
    ASSERT_TRUE(s.ok()) << s.Problems();
    EXPECT_EQ(s.layerCount, 3);
    auto white1 = ztstream::DecodePlanes(s, 0, page.facts.bytesPerLine, page.facts.binarizationType);
    auto white2 = ztstream::DecodePlanes(s, 1, page.facts.bytesPerLine, page.facts.binarizationType);
    EXPECT_GT(Bits(white1, XVCMD_W4CH_A), 0);
    EXPECT_GT(Bits(white2, XVCMD_W4CH_A), 0);
    ExpectQuarters(page, r, 2, w, h);
}

} // namespace

