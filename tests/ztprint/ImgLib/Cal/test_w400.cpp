/*
 * Tests the white-volume tables. A text file with a header line and rows of lightness, achromatic
 * volume and twelve hue volumes opens into a handle. XVW400Factor then blends the rows by
 * lightness, by hue sector and by chroma into a percentage for one RGB colour, and XVW400 scales a
 * white plane by it, capped at 65280. Fixtures are written under the build directory, and the W400
 * wrapper closes only handles whose open succeeded. ModifyXVW400ToWhiteEnhance reshapes the rows
 * after opening, and later factors reflect it even when one was computed before.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "XVW400.h"

namespace {

std::string Fixture(const char *name, const std::string &text)
{
    // Each fixture gets the .xvw5 suffix, and writing the same name again overwrites it.
    const std::string path = std::string(ZT_TEST_BINARY_DIR) + "/" + name + ".xvw5";
    FILE *f = std::fopen(path.c_str(), "w");
    EXPECT_TRUE(f);
    std::fputs(text.c_str(), f);
    std::fclose(f);
    return path;
}

std::string Row(int l, int ach, const std::vector<int> &hues)
{
    // A row is the lightness, the achromatic volume, then one value per hue sector.
    std::string s = std::to_string(l) + ", " + std::to_string(ach);
    for (int h : hues)
        s += "," + std::to_string(h);
    return s + "\n";
}

struct W400 {
    _XVW400_PARAM *h;
    int32_t err = 1;
    // count and start choose the pixels XVW400 scales, and film picks the film variant of the
    // enhance rule.
    W400(const std::string &path, int count = 1, int start = 0, int film = 0)
    {
        h = OpenXVW400ParamFile(path.c_str(), count, start, 5, 0, 0, film, &err);
    }
    ~W400()
    {
        if (err == 0) {
            EXPECT_EQ(CloseXVW400Param(h), 0);
        }
    }
};

// Twelve hue volumes of 10 to 120, one per 30-degree sector.
const std::vector<int> kHues = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};

} // namespace

// Resolution 3 adds _HR, and eco adds _ECO only at resolution 3 (resolution 2 with eco stays
// plain). Several indices can share a suffix, and indices 0 and 14 name no file.
TEST(WhiteVolume, FileNames)
{
    struct Case {
        int res, eco, index;
        const char *name;
    } cases[] = {
        {0, 0, 1, "ZTQ510.xvw5"},         {2, 1, 5, "ZTQ510.xvw5"},          {0, 0, 6, "ZTQ510.xvw6"},
        {0, 0, 8, "ZTQ510.xvw8"},         {0, 0, 13, "ZTQ510.xvw9"},         {3, 0, 4, "ZTQ510_HR.xvw5"},
        {3, 0, 7, "ZTQ510_HR.xvw7"},      {3, 0, 10, "ZTQ510_HR.xvw9"},      {3, 1, 1, "ZTQ510_HR_ECO.xvw1"},
        {3, 1, 4, "ZTQ510_HR_ECO.xvw4"},  {3, 1, 5, "ZTQ510_HR_ECO.xvw5"},   {3, 1, 8, "ZTQ510_HR_ECO.xvw8"},
        {3, 1, 12, "ZTQ510_HR_ECO.xvw9"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(XVW400FileName(c.res, static_cast<int8_t>(c.eco), c.index), c.name) << c.index;
    EXPECT_EQ(XVW400FileName(0, 0, 0), nullptr);
    EXPECT_EQ(XVW400FileName(3, 1, 14), nullptr);
}

TEST(WhiteVolume, OneRowAndHueSectors)
{
    W400 one(Fixture("one_row", "header\n" + Row(128, 77, kHues)));
    ASSERT_EQ(one.err, 0);
    // A single row makes every grey return its achromatic value.
    EXPECT_EQ(XVW400Rows(one.h), 1);
    for (int g : {0, 100, 255})
        EXPECT_EQ(XVW400Factor(one.h, g, g, g), 77);

    // Two equal rows: the lightness blend changes nothing, so saturated
    // colours show their hue sector.
    W400 w(Fixture("hues", "h\n" + Row(0, 77, kHues) + Row(255, 77, kHues)));
    ASSERT_EQ(w.err, 0);
    struct Case {
        uint8_t r, g, b;
        int v;
    } cases[] = {
        {255, 0, 0, 10},    // red, hue 45
        {255, 128, 0, 20},  // hue 75
        {255, 64, 0, 15},   // hue 60, between sectors 0 and 1
        {255, 255, 0, 30},  // yellow 105
        {0, 255, 0, 50},    // green 165
        {0, 255, 255, 70},  // cyan 225
        {0, 0, 255, 90},    // blue 285
        {255, 0, 255, 110}, // magenta 345
        {255, 0, 128, 120}, // hue 375
        {255, 0, 1, 10},    // hue 405 is red again
    };
    for (const Case &c : cases)
        EXPECT_EQ(XVW400Factor(w.h, c.r, c.g, c.b), c.v) << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

TEST(WhiteVolume, LightnessIntervalsAndExtrapolationSaturates)
{
    W400 w(Fixture("light", "h\n" + Row(50, 100, kHues) + Row(150, 200, kHues) + Row(200, 250, kHues)));
    ASSERT_EQ(w.err, 0);
    // Lightness is interpolated between row breakpoints. Below the first breakpoint the first
    // row's value holds.
    EXPECT_EQ(XVW400Factor(w.h, 20, 20, 20), 100);   // at or below the first breakpoint
    EXPECT_EQ(XVW400Factor(w.h, 100, 100, 100), 150); // (100 x 50 + 200 x 50) / 100
    EXPECT_EQ(XVW400Factor(w.h, 150, 150, 150), 200);
    EXPECT_EQ(XVW400Factor(w.h, 175, 175, 175), 225);
    // Past the last breakpoint the last interval goes on: 250 + 50 x 55 / 50
    // = 305, which saturates rather than wrapping to 49.
    EXPECT_EQ(XVW400Factor(w.h, 255, 255, 255), 255);
    // Half chroma blends the achromatic and the hue volume.
    // (120, 80, 40): lightness 80, chroma 80, hue 45 + 60 x 40 / 80 = 75.
    const int va = (100 * (100 - 30) + 200 * 30) / 100;
    // Hue 75 is the centre of sector 1, whose value is 20 in both rows. The blend by chroma 80
    // then gives ((175 * 130) + 80 * 20) / 255 = 95.
    const int vc = (20 * 70 + 20 * 30) / 100;
    EXPECT_EQ(XVW400Factor(w.h, 120, 80, 40), ((255 - 80) * va + 80 * vc) / 255);
}

TEST(WhiteVolume, ScalesTheWhitePlane)
{
    // With count 4 and start 1, plane entries 1..4 take pixels 0..3 and entry 0 is left alone.
    W400 w(Fixture("scale", "h\n" + Row(0, 101, kHues) + Row(100, 101, kHues) + Row(200, 50, kHues)), 4, 1);
    ASSERT_EQ(w.err, 0);
    const uint8_t rgb[] = {0, 0, 0, 254, 254, 254, 200, 200, 200, 0, 0, 0};
    std::vector<uint16_t> plane = {7, 65280, 65280, 65280, 100};
    ASSERT_EQ(XVW400(w.h, rgb, plane.data()), 0);
    // Each entry is scaled by its pixel's percentage, capped at 65280. The 50% row halves 65280 to
    // 32640, and 101% gives 100 * 101 / 100 = 101 and caps 65280.
    EXPECT_EQ(plane, (std::vector<uint16_t>{7, 65280, 65280, 32640, 101}));
}

TEST(WhiteVolume, WhiteEnhance)
{
    const std::string path = Fixture("enhance", "h\n" + Row(100, 100, kHues) + Row(254, 200, kHues));
    W400 g(path), film(path, 1, 0, 1);
    ASSERT_EQ(XVW400Factor(g.h, 100, 100, 100), 100); // cached before the change
    ASSERT_EQ(ModifyXVW400ToWhiteEnhance(g.h, 2, 100), 0);
    EXPECT_EQ(XVW400Factor(g.h, 100, 100, 100), 50);  // x = 1 - 2 x 25 / 100
    EXPECT_EQ(XVW400Factor(g.h, 254, 254, 254), 200); // breakpoint 254 unchanged
    ModifyXVW400ToWhiteEnhance(film.h, 2, 100);
    // The film handle, given the same whiteness and enhance, gives 75 instead of 50.
    EXPECT_EQ(XVW400Factor(film.h, 100, 100, 100), 75);
    // No whiteness or no enhance: nothing changes; a negative factor gives 0.
    W400 z(path);
    EXPECT_EQ(ModifyXVW400ToWhiteEnhance(z.h, 2, 0), 0);
    EXPECT_EQ(ModifyXVW400ToWhiteEnhance(z.h, 0, 100), 0);
    EXPECT_EQ(XVW400Factor(z.h, 100, 100, 100), 100);
    ModifyXVW400ToWhiteEnhance(z.h, 8, 100);
    // A whiteness of 8 drives the factor to 1 - 8 * 25 / 100 = -1, and the volume becomes 0.
    EXPECT_EQ(XVW400Factor(z.h, 100, 100, 100), 0);
}

TEST(WhiteVolume, OpenFailuresAndCodes)
{
    int32_t err = 0;
    auto *h = OpenXVW400ParamFile("/nonexistent/ZTQ510.xvw5", 1, 0, 5, 0, 0, 0, &err);
    EXPECT_EQ(reinterpret_cast<intptr_t>(h), -1);
    EXPECT_EQ(err, -553);
    // An empty file, a header alone, a short row and a row of only 13 numbers all fail with -553.
    for (const char *text : {"", "header only\n", "h\n1,2,3\n", "h\n1,2,3,4,5,6,7,8,9,10,11,12,13,x\n"}) {
        err = 0;
        OpenXVW400ParamFile(Fixture("broken", text).c_str(), 1, 0, 5, 0, 0, 0, &err);
        EXPECT_EQ(err, -553) << text;
    }
    err = 0;
    // Index 0 names no table, so opening by index fails the same way.
    EXPECT_EQ(reinterpret_cast<intptr_t>(OpenXVW400Param(1, 0, 0, 0, 0, 0, &err)), -1);
    EXPECT_EQ(err, -553);
    auto *bad = reinterpret_cast<_XVW400_PARAM *>(intptr_t{-1});
    uint16_t w = 0;
    EXPECT_EQ(CloseXVW400Param(bad), -551);
    // Each call reports an invalid handle with its own code.
    EXPECT_EQ(XVW400(nullptr, nullptr, &w), -552);
    EXPECT_EQ(ModifyXVW400ToWhiteEnhance(bad, 1, 1), -554);

    // Lines past the 64th are ignored; blank lines are not rows.
    std::string many = "h\n\n";
    for (int i = 0; i < 70; ++i)
        many += Row(i * 3, i, kHues);
    W400 m(Fixture("many", many));
    ASSERT_EQ(m.err, 0);
    EXPECT_EQ(XVW400Rows(m.h), 64);
}

TEST(WhiteVolume, SharedCacheAcrossThreads)
{
    // Three threads scale 4096 pixels through one handle at the same time. A separately opened
    // handle of the same text gives the expected factors.
    W400 w(Fixture("threads", "h\n" + Row(0, 30, kHues) + Row(128, 90, kHues) + Row(255, 140, kHues)), 4096);
    W400 ref(Fixture("threads_ref", "h\n" + Row(0, 30, kHues) + Row(128, 90, kHues) + Row(255, 140, kHues)));
    std::vector<uint8_t> rgb(4096 * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<uint8_t>((i * 7919) >> 3);
    std::vector<std::vector<uint16_t>> out(3, std::vector<uint16_t>(4096, 40000));
    std::vector<std::thread> th;
    for (int t = 0; t < 3; ++t)
        th.emplace_back([&, t] { XVW400(w.h, rgb.data(), out[t].data()); });
    for (auto &t : th)
        t.join();
    for (int i = 0; i < 4096; ++i) {
        const int v = XVW400Factor(ref.h, rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
        // The expected value is v percent of 40000, capped at 65280; 6528000 is 65280 * 100.
        const uint16_t want = static_cast<uint16_t>(v * 40000 <= 6528000 ? v * 40000 / 100 : 65280);
        for (int t = 0; t < 3; ++t)
            ASSERT_EQ(out[t][i], want) << i;
    }
}

TEST(WhiteVolume, DriverFolderTables)
{
    // The build's driver folder holds every table the index table names.
    for (int res : {0, 3})
        for (int eco : {0, 1})
            for (int index = 1; index <= 13; ++index) {
                int32_t err = 1;
                _XVW400_PARAM *h = OpenXVW400Param(16, 0, index, res, static_cast<int8_t>(eco), 0, &err);
                ASSERT_EQ(err, 0) << XVW400FileName(res, static_cast<int8_t>(eco), index);
                // Every driver table opened here has 9 rows, and white's volume exceeds that of a
                // dark grey.
                EXPECT_EQ(XVW400Rows(h), 9);
                const int grey = XVW400Factor(h, 255, 255, 255), dark = XVW400Factor(h, 30, 30, 30);
                EXPECT_GT(grey, dark);
                EXPECT_EQ(CloseXVW400Param(h), 0);
            }
}
