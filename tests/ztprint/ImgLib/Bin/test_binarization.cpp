// Halftoning dispatch: opening by type, blank lines and restarts, plane
// groups, line shapes and codes.
#include <gtest/gtest.h>

#include <thread>

#include "ErrdiffFST.h"
#include "Errdiff_KQ13Internal.h"
#include "XVBinarizationInternal.h"
#include "XVDither.h"
#include "XVLineOrdering.h"
#include "halftone_test_util.h"

namespace {

LAYER_INFO kColourAndWhite[2] = {{0, 4, -1, 0, 1, 0}, {1, -1, -1, 0, 1, 0}};
LAYER_INFO kColourOnly[1] = {{1, -1, -1, 0, 1, 0}};

struct Page {
    _BINARIZATION_PARAM *h;
    int32_t rc = 1;
    Page(int type, int resH = 0, int width = 64, bool white = true, LAYER_INFO *layers = kColourAndWhite,
         int layerCount = 2)
    {
        h = OpenXVBinarizationParam(BINARIZATION_TYPE(type), RESOLUTION{resH, resH}, 0, width, white ? 1 : 0, 0, 0,
                                    nullptr, layerCount, layers, &rc);
    }
    ~Page()
    {
        if (h != reinterpret_cast<_BINARIZATION_PARAM *>(intptr_t(-1)))
            CloseXVBinarizationParam(h);
    }
};

struct Lines {
    _LINE_ORDERING_DATA *in, *out;
    int count;
    Lines(int n, int samples, int bytes, int planes = 5) : count(n)
    {
        in = XVAlloc_N_LineOrderingData(n, samples, planes, 1);
        out = XVAlloc_N_LineOrderingData(n, bytes, planes, 0);
    }
    ~Lines()
    {
        XVFree_N_LineOrderingData(in, count);
        XVFree_N_LineOrderingData(out, count);
    }
    void Fill(int line, uint16_t v)
    {
        for (int p = 0; p < in[line].iColorNum; ++p)
            for (int i = 0; i < in[line].iDataSize; ++i)
                in[line].pp16bitData[p][i] = v;
    }
};

_BINARIZATION_PARAM *const kMinusOne = reinterpret_cast<_BINARIZATION_PARAM *>(intptr_t(-1));

} // namespace

TEST(Binarization, OpensEveryTypeAndRefusesOthers)
{
    for (int type = 0; type <= 6; ++type) {
        for (int resH : {0, 3}) {
            Page page(type, resH);
            ASSERT_NE(page.h, kMinusOne) << "type " << type << " rc " << page.rc;
            EXPECT_EQ(page.rc, 0);
            EXPECT_EQ(page.h->colourPresent, 1);
            EXPECT_EQ(page.h->whitePresent, 1);
        }
    }
    Page quantiser(4, 0);
    EXPECT_EQ(quantiser.h->method, nullptr) << "the direct quantiser's handle at 600 dpi is 0";
    for (int type : {7, -1, 1000}) {
        Page page(type);
        EXPECT_EQ(page.h, kMinusOne);
        EXPECT_EQ(page.rc, XV_ERR_BIN_TYPE);
    }
    Page colourOnly(6, 0, 64, false, kColourOnly, 1);
    EXPECT_EQ(colourOnly.h->whitePresent, 0);
    EXPECT_EQ(colourOnly.h->planes, 4);
}

TEST(Binarization, NullHandles)
{
    Lines l(1, 8, 1);
    EXPECT_EQ(XVBinarization(nullptr, l.in, l.out, 0), 0);
    EXPECT_EQ(XVBinarization_KY(kMinusOne, l.in, l.out, 0), 0);
    EXPECT_EQ(XVBinarization_W(nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(CloseXVBinarizationParam(nullptr), XV_ERR_BIN_CLOSE);
    EXPECT_EQ(CloseXVBinarizationParam(kMinusOne), XV_ERR_BIN_CLOSE);
    EXPECT_EQ(XVResetBinarizationParam(static_cast<void *>(nullptr)), XV_ERR_BIN_RESET);
    EXPECT_EQ(XVResetBinarizationParam(static_cast<void *>(kMinusOne)), XV_ERR_BIN_RESET);
    EXPECT_EQ(XVResetBinarizationParam(static_cast<_BINARIZATION_PARAM *>(nullptr)), XV_ERR_BIN_RESET_NULL);
}

TEST(Binarization, LineShapes)
{
    Page page(6, 0, 64);
    Lines l(1, 64, 8);
    EXPECT_EQ(XVBinarization(page.h, l.out, l.out, 0), XV_ERR_BIN_NO_16BIT);
    EXPECT_EQ(XVBinarization_CM(page.h, nullptr, l.out, 0), XV_ERR_BIN_NO_16BIT);
    EXPECT_EQ(XVBinarization(page.h, l.in, l.in, 0), XV_ERR_BIN_SHAPE);
    Lines small(1, 64, 7);
    EXPECT_EQ(XVBinarization_KY(page.h, small.in, small.out, 0), XV_ERR_BIN_SHAPE);
    Lines wide(1, 65, 9);
    EXPECT_EQ(XVBinarization_KY(page.h, wide.in, wide.out, 0), XV_ERR_BIN_SHAPE) << "wider than the page";
    Lines fourPlanes(1, 64, 8, 4);
    EXPECT_EQ(XVBinarization_W(page.h, fourPlanes.in, fourPlanes.out, 0), XV_ERR_BIN_SHAPE);
    EXPECT_EQ(XVBinarization_KY(page.h, l.in, l.out, 0), 0);

    // Two bits per pixel at 1200 dpi (doubled pixels: four times the bytes).
    Page v4(3, 3, 64);
    Lines twoBit(1, 64, 31);
    EXPECT_EQ(XVBinarization(v4.h, twoBit.in, twoBit.out, 0), XV_ERR_BIN_SHAPE);
    Lines enough(1, 64, 32);
    EXPECT_EQ(XVBinarization(v4.h, enough.in, enough.out, 0), 0);
}

TEST(Binarization, BlankLinesRestartOnceAfterContent)
{
    Page page(6, 0, 32);
    auto *m = static_cast<ErrdiffFSTHandle *>(page.h->method);
    Lines l(4, 32, 4);
    l.in[0].bNULL = 1;
    l.Fill(1, 20000);
    l.in[2].bNULL = 1;
    l.in[3].bNULL = 1;
    // A blank first line does not restart the freshly opened method.
    m->rec[0].direction = 7;
    EXPECT_EQ(XVBinarization_KY(page.h, &l.in[0], &l.out[0], 0), 0);
    EXPECT_EQ(l.out[0].bNULL, 1);
    EXPECT_EQ(m->rec[0].direction, 7);
    m->rec[0].direction = 1;
    EXPECT_EQ(XVBinarization_KY(page.h, &l.in[1], &l.out[1], 1), 0);
    EXPECT_EQ(l.out[1].bNULL, 0);
    EXPECT_EQ(m->rec[0].direction, 0);
    EXPECT_EQ(page.h->resetDone[xvbin::kKY], 0);
    EXPECT_EQ(page.h->resetDone[xvbin::kCM], 1) << "only the group that ran";
    // The first blank line after content restarts the group, the next does not.
    EXPECT_EQ(XVBinarization_KY(page.h, &l.in[2], &l.out[2], 2), 0);
    EXPECT_EQ(m->rec[0].direction, 1);
    m->rec[0].direction = 9;
    EXPECT_EQ(XVBinarization_KY(page.h, &l.in[3], &l.out[3], 3), 0);
    EXPECT_EQ(m->rec[0].direction, 9);

    // The same through the all-planes entry and the reset call.
    m->rec[2].direction = 0;
    EXPECT_EQ(XVResetBinarizationParam(static_cast<void *>(page.h)), 0);
    EXPECT_EQ(m->rec[2].direction, 0) << "nothing halftoned since the last restart";
    EXPECT_EQ(XVBinarization(page.h, &l.in[1], &l.out[1], 4), 0);
    EXPECT_EQ(XVBinarization(page.h, &l.in[2], &l.out[2], 5), 0);
    EXPECT_EQ(m->rec[2].direction, 1);
    EXPECT_EQ(m->rec[4].direction, 1);
}

TEST(Binarization, KQ13GroupsRestartTheirOwnRecords)
{
    Page page(2, 0, 32);
    auto *d = static_cast<_DEVDATA *>(page.h->method);
    Lines l(2, 32, 4);
    l.Fill(0, 30000);
    l.in[1].bNULL = 1;
    EXPECT_EQ(XVBinarization_KY(page.h, &l.in[0], &l.out[0], 0), 0);
    EXPECT_EQ(XVBinarization_CM(page.h, &l.in[0], &l.out[0], 0), 0);
    EXPECT_EQ(d->rec[KQ13_K].counter, 1);
    EXPECT_EQ(d->rec[KQ13_M].counter, 1);
    EXPECT_EQ(XVBinarization_KY(page.h, &l.in[1], &l.out[1], 1), 0);
    EXPECT_EQ(d->rec[KQ13_K].counter, 0);
    EXPECT_EQ(d->rec[KQ13_M].counter, 1) << "the other group is left alone";
}

TEST(Binarization, DitherThroughTheDispatch)
{
    for (int resH : {0, 3}) {
        Page page(0, resH, 40);
        const int bytes = resH == 3 ? 10 : 5;
        Lines l(1, 40, bytes);
        for (int p = 0; p < 5; ++p)
            for (int i = 0; i < 40; ++i)
                l.in[0].pp16bitData[p][i] = uint16_t(i * 1600 + p * 3000);
        ASSERT_EQ(XVBinarization(page.h, &l.in[0], &l.out[0], 13), 0);
        XV_DITHER_PARAM *d = OpenXVDitherParam(RESOLUTION{resH, resH});
        Planes8 direct(5, bytes);
        ASSERT_EQ(XVDither16(d, l.in[0].pp16bitData, direct.get(), 40, 13, 0, 5), 0);
        CloseXVDitherParam(d);
        for (int p = 0; p < 5; ++p)
            EXPECT_EQ(std::vector<uint8_t>(l.out[0].ppByteData[p], l.out[0].ppByteData[p] + bytes), direct.data[p]);
    }
}

TEST(Binarization, GroupsEqualAllPlanes)
{
    // For the stateless methods the three group entries give the all-planes line.
    for (int type : {0, 4}) {
        Page a(type, 3, 40), b(type, 3, 40);
        Lines l(2, 40, 20);
        for (int p = 0; p < 5; ++p)
            for (int i = 0; i < 40; ++i)
                l.in[0].pp16bitData[p][i] = uint16_t((i * 7919 + p * 104729) % 65281);
        ASSERT_EQ(XVBinarization(a.h, &l.in[0], &l.out[0], 3), 0);
        ASSERT_EQ(XVBinarization_KY(b.h, &l.in[0], &l.out[1], 3), 0);
        ASSERT_EQ(XVBinarization_CM(b.h, &l.in[0], &l.out[1], 3), 0);
        ASSERT_EQ(XVBinarization_W(b.h, &l.in[0], &l.out[1], 3), 0);
        for (int p = 0; p < 5; ++p)
            EXPECT_EQ(std::vector<uint8_t>(l.out[0].ppByteData[p], l.out[0].ppByteData[p] + 20),
                      std::vector<uint8_t>(l.out[1].ppByteData[p], l.out[1].ppByteData[p] + 20))
                << "type " << type << " plane " << p;
    }
}

TEST(Binarization, GroupsRunAtOnceOnOneHandle)
{
    // The way the line maker runs them: two workers and the caller.
    for (int type : {1, 3, 5, 6}) {
        const int width = 300, lines = 30;
        std::vector<std::vector<uint8_t>> results[2];
        for (int run = 0; run < 2; ++run) {
            Page page(type, 0, width);
            ASSERT_NE(page.h, kMinusOne);
            Lines l(lines, width, 75);
            for (int line = 0; line < lines; ++line) {
                if (line % 10 == 9)
                    l.in[line].bNULL = 1;
                else
                    l.Fill(line, uint16_t(line * 2000 + 1000));
            }
            int32_t rc[3] = {};
            auto group = [&](int g) {
                for (int line = 0; line < lines; ++line) {
                    int32_t r = g == 0   ? XVBinarization_KY(page.h, &l.in[line], &l.out[line], line)
                                : g == 1 ? XVBinarization_CM(page.h, &l.in[line], &l.out[line], line)
                                         : XVBinarization_W(page.h, &l.in[line], &l.out[line], line);
                    if (r < 0 && rc[g] == 0)
                        rc[g] = r;
                }
            };
            if (run == 0) {
                group(0);
                group(1);
                group(2);
            } else {
                std::thread a(group, 0), b(group, 1);
                group(2);
                a.join();
                b.join();
            }
            EXPECT_EQ(XVFirstFailure(rc, 3), 0);
            for (int line = 0; line < lines; ++line)
                for (int p = 0; p < 5; ++p)
                    results[run].emplace_back(l.out[line].ppByteData[p], l.out[line].ppByteData[p] + 75);
        }
        EXPECT_EQ(results[0], results[1]) << "type " << type;
    }
}

TEST(Binarization, PlaneEntriesEqualGroupEntries)
{
    // A group's planes on their own threads, starts drawn in line order
    // first, give the group entries' dots, blank lines and restarts included.
    const int width = 300, lines = 40, bytes = 75;
    for (int type : {1, 6})
        for (int res : {0, 3}) {
            std::vector<std::vector<uint8_t>> results[2];
            for (int run = 0; run < 2; ++run) {
                Page page(type, res, width);
                ASSERT_NE(page.h, kMinusOne);
                Lines l(lines, width, bytes);
                for (int line = 0; line < lines; ++line) {
                    if (line % 13 == 11 || line % 13 == 12)
                        l.in[line].bNULL = 1;
                    else
                        for (int p = 0; p < 5; ++p)
                            for (int i = 0; i < width; ++i)
                                l.in[line].pp16bitData[p][i] = uint16_t((i * 37 + line * 911 + p * 5003) % 65281);
                }
                if (run == 0) {
                    for (int line = 0; line < lines; ++line) {
                        ASSERT_EQ(XVBinarization_KY(page.h, &l.in[line], &l.out[line], line), 0);
                        ASSERT_EQ(XVBinarization_CM(page.h, &l.in[line], &l.out[line], line), 0);
                        ASSERT_EQ(XVBinarization_W(page.h, &l.in[line], &l.out[line], line), 0);
                    }
                } else {
                    std::vector<int32_t> starts(size_t(lines) * 6);
                    for (int line = 0; line < lines; ++line)
                        for (int g = 0; g < 3; ++g)
                            ASSERT_EQ(
                                XVBinarization_Starts(page.h, &l.in[line], &l.out[line], g, &starts[line * 6 + g * 2]),
                                0);
                    std::vector<std::thread> planes;
                    int32_t rc[5] = {};
                    for (int g = 0; g < 3; ++g)
                        for (int index = 0; index < XVBinarizationGroupPlanes(page.h, g); ++index)
                            planes.emplace_back([&, g, index] {
                                for (int line = 0; line < lines && rc[g * 2 + index] == 0; ++line)
                                    rc[g * 2 + index] = XVBinarization_Plane(page.h, &l.in[line], &l.out[line], g,
                                                                             index, &starts[line * 6 + g * 2]);
                            });
                    for (auto &t : planes)
                        t.join();
                    EXPECT_EQ(planes.size(), 5u);
                    EXPECT_EQ(XVFirstFailure(rc, 5), 0);
                }
                for (int line = 0; line < lines; ++line)
                    for (int p = 0; p < 5; ++p)
                        results[run].emplace_back(l.out[line].ppByteData[p], l.out[line].ppByteData[p] + bytes);
            }
            EXPECT_EQ(results[0], results[1]) << "type " << type << " resolution " << res;
        }
    // The other methods halftone a group as a whole.
    for (int type : {0, 2, 3, 4, 5}) {
        Page page(type);
        EXPECT_EQ(XVBinarizationGroupPlanes(page.h, 0), 0) << "type " << type;
    }
}

TEST(Binarization, FirstFailure)
{
    const int32_t none[3] = {0, 0, 0}, some[3] = {0, -146, -142};
    EXPECT_EQ(XVFirstFailure(none, 3), 0);
    EXPECT_EQ(XVFirstFailure(some, 3), -146);
    EXPECT_EQ(XVFirstFailure(nullptr, 3), 0);
}
