// Print-time estimate: the worked examples, a pipeline page and read errors.
#include <gtest/gtest.h>

#include "CPrintTime.h"
#include "XvpFiles.h"

using namespace xvptest;

namespace {

int Estimate(const Bytes &file, int *seconds)
{
    const std::string path = TempPath("time");
    if (!WriteFile(path, file))
        return -1000;
    CPrintTime t;
    int rc = t.Open(path.c_str());
    if (rc == 0)
        rc = t.Process(seconds);
    t.Close();
    return rc;
}

} // namespace

TEST(PrintTime, Examples)
{
    /* One colour graphics over lines 0..999 at 1200 dpi on a 16-inch platen. */
    Builder one;
    one.Start(0x10, 1, 1).Platen(16, 16).HeadMove().GraphicsStart(1, 0, 1200, 1).Line(0).Line(999).GraphicsEnd();
    one.End().Close();
    int seconds = -1;
    ASSERT_EQ(Estimate(one.b, &seconds), 0);
    EXPECT_EQ(seconds, 14);

    /* A graphics of 14 s, then one of 20 s after a pause of 30 s: the pause
     * overlaps the first, so 30 + 20. */
    const CPrintTime::Graphic g{1, 0, 0, 1, 0, 0, 1200};
    EXPECT_EQ(int(CPrintTime::GraphicTime(g, 2800, 0, 16) + 0.5), 20);
    Builder two;
    two.Start(0x10, 2, 2).Platen(16, 16).HeadMove();
    two.GraphicsStart(1, 0, 1200, 1).Line(0).Line(999).GraphicsEnd();
    two.GraphicsStart(1, 0, 1200, 1, 0, 30).Line(0).Line(2799).GraphicsEnd();
    two.End().Close();
    ASSERT_EQ(Estimate(two.b, &seconds), 0);
    EXPECT_EQ(seconds, 50);

    /* No job start: no graphics, no time. */
    Builder none;
    none.Platen(16, 16).HeadMove().Close();
    ASSERT_EQ(Estimate(none.b, &seconds), 0);
    EXPECT_EQ(seconds, 0);
}

TEST(PrintTime, ScanCounts)
{
    struct Case {
        const char *name;
        CPrintTime::Graphic g;
        uint32_t span;
        uint8_t quality;
        uint32_t scans;
    } cases[] = {
        {"colour 1200", {1, 0, 0, 1, 0, 0, 1200}, 1000, 0, 9},
        {"colour 1200 quality", {1, 0, 0, 1, 0, 0, 1200}, 1000, 1, 10},
        {"colour 600 two passes", {1, 0, 0, 2, 0, 0, 600}, 1000, 0, 2 * (5 + 1)},
        {"both short span", {1, 1, 0, 1, 0, 0, 1200}, 1000, 0, (2000 + 3360 + 335) / 336},
        {"both long span", {1, 1, 0, 1, 0, 0, 1200}, 7000, 0, (7000 + 6852 + 335) / 336 + 2},
        {"white ink code 9", {0, 1, 9, 1, 0, 0, 900}, 1000, 0, (2260 + 239) / 240 + 1},
        {"paired doubles", {1, 0, 0, 1, 3, 0, 1200}, 1000, 0, 2 * ((2680 + 335) / 336 + 2)},
        {"no line records", {1, 0, 0, 1, 0, 0, 1200}, 2, 0, (1682 + 419) / 420 + 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CPrintTime::ProcessGraphic_CalcScan(c.g, c.span, c.quality), c.scans) << c.name;
}

TEST(PrintTime, PipelinePageAndReadErrors)
{
    const Printed &p = Page("pause");
    ASSERT_EQ(p.rc, 0);
    int seconds = -1;
    ASSERT_EQ(Estimate(p.bytes, &seconds), 0);
    EXPECT_GT(seconds, 30); /* two graphics, the second after a pause of 30 s */

    Bytes cut(p.bytes.begin(), p.bytes.begin() + ptrdiff_t(p.bytes.size() / 2));
    while (!cut.empty() && cut.back() == 0)
        cut.pop_back();
    EXPECT_LT(Estimate(cut, &seconds), -200);
    EXPECT_EQ(Estimate(Bytes{0x1B, '|', '1', '0', 0x40, 12, 'P', 0, 0, 0, 0, 0, 0x10, 1, 1, 0, 0x41}, &seconds),
              -203);
    CPrintTime t;
    EXPECT_EQ(t.Open(TempPath("no-such-file").c_str()), -101);
}
