// Ink limit: the examples of both rules, the range checks and saturation.
#include <gtest/gtest.h>

#include <cmath>

#include "XVInkLimit.h"

namespace {

// One pixel in the plane order the limiter takes: K, Y, C, M, W.
struct Px {
    uint16_t k, y, c, m, w;
};

// Points five one-value planes at local copies, runs XVINKLimit16 over that single pixel and
// returns the results.
Px Limit(XV_INKLIMIT_HANDLE h, Px in)
{
    uint16_t k = in.k, y = in.y, c = in.c, m = in.m, w = in.w;
    uint16_t *planes[5] = {&k, &y, &c, &m, &w};
    EXPECT_EQ(XVINKLimit16(h, planes, 1), 0);
    return {k, y, c, m, w};
}

}  // namespace

TEST(InkLimit, Rules)
{
    struct Case {
        const char *what;
        int percent;
        float factor;
        // For 200 %, the limit is 130560 against a total of 195840. K is kept and Y and C are
        // scaled by (130560 - 65280) / 130560 = 0.5, giving 32640. W is never touched.
        Px in, out;
    } cases[] = {
        {"200 %, factor 1: s = 0.5", 200, 1.0f, {65280, 65280, 65280, 0, 9}, {65280, 32640, 32640, 0, 9}},
        {"under the limit", 200, 1.0f, {30000, 30000, 30000, 0, 0}, {30000, 30000, 30000, 0, 0}},
        {"black alone above the limit", 50, 1.0f, {65280, 100, 100, 100, 7}, {32640, 0, 0, 0, 7}},
        {"400 % with a factor changes nothing", 400, 1.5f, {65280, 65280, 65280, 65280, 0},
         {65280, 65280, 65280, 65280, 0}},
        // f 2, limit 65280: s = (65280 - 32640) / (261120 - 32640) = 0.142857;
        // colours 9325 each, K = 65280 - 3 x 9325.
        {"factor 2", 100, 2.0f, {65280, 65280, 65280, 65280, 0}, {37305, 9325, 9325, 9325, 0}},
        {"black over the limit after the factor", 50, 1.5f, {49000, 10, 10, 10, 0}, {32640, 0, 0, 0, 0}},
        // K / f = 32640.67: its integer part is within the limit but the share
        // left for the colours is negative; they go to 0, never wrap.
        {"negative share saturates", 50, 1.5f, {48961, 1000, 0, 0, 0}, {32640, 0, 0, 0, 0}},
    };
    for (const auto &t : cases) {
        int err = 1;
        // The third argument selects the 16-bit scale (limit = percent x 65280 / 100); the last is
        // the factor.
        XV_INKLIMIT_HANDLE h = OpenXVINKLimitParam(t.percent, &err, 1, t.factor);
        ASSERT_EQ(err, 0) << t.what;
        Px o = Limit(h, t.in);
        EXPECT_EQ(o.k, t.out.k) << t.what;
        EXPECT_EQ(o.y, t.out.y) << t.what;
        EXPECT_EQ(o.c, t.out.c) << t.what;
        EXPECT_EQ(o.m, t.out.m) << t.what;
        EXPECT_EQ(o.w, t.out.w) << t.what;
        EXPECT_EQ(CloseXVINKLimitParam(h), 0);
    }
}

TEST(InkLimit, OpenRefusesOutOfRange)
{
    struct Case {
        int percent;
        float factor;
        int code;
    } cases[] = {{0, 1.0f, 0},      {400, 1000.0f, 0},   {401, 1.0f, XV_ERR_INKLIMIT_OPEN},
                 {-1, 1.0f, XV_ERR_INKLIMIT_OPEN},  {200, 0.99f, XV_ERR_INKLIMIT_OPEN},
                 {200, 1000.5f, XV_ERR_INKLIMIT_OPEN}, {200, std::nanf(""), XV_ERR_INKLIMIT_OPEN},
                 {200, 0.0f, XV_ERR_INKLIMIT_OPEN}};
    for (const auto &t : cases) {
        int err = 1;
        XV_INKLIMIT_HANDLE h = OpenXVINKLimitParam(t.percent, &err, 1, t.factor);
        EXPECT_EQ(err, t.code) << t.percent << " " << t.factor;
        if (t.code == 0)
            EXPECT_EQ(CloseXVINKLimitParam(h), 0);
        else
            EXPECT_EQ(h, XV_INVALID_INKLIMIT);
    }
    int err = 1;
    XV_INKLIMIT_HANDLE h = OpenXVINKLimitParam(250, &err, 1, 1.5f);
    // 250 % on the 16-bit scale gives 163200.
    EXPECT_EQ(h->iLimit, 250 * 65280 / 100);
    EXPECT_FLOAT_EQ(h->fFactor, 1.5f);
    CloseXVINKLimitParam(h);
    // On the 8-bit scale the limit is 250 x 255 / 100 = 637, and the factor is stored as 1.0
    // whatever was asked.
    h = OpenXVINKLimitParam(250, &err, 0, 1.5f);
    EXPECT_EQ(h->iLimit, 250 * 255 / 100);
    EXPECT_FLOAT_EQ(h->fFactor, 1.0f);
    CloseXVINKLimitParam(h);
}

TEST(InkLimit, BytePlanesAndCodes)
{
    int err;
    XV_INKLIMIT_HANDLE h = OpenXVINKLimitParam(200, &err, 0, 1.0f);
    // Limit 510: pixel 0 totals 765, so Y and C become 255 x 255 / 510 = 127.5, kept as 127. Pixel
    // 1 totals 40 and stays.
    uint8_t k[2] = {255, 10}, y[2] = {255, 10}, c[2] = {255, 10}, m[2] = {0, 10};
    uint8_t *planes[4] = {k, y, c, m};
    ASSERT_EQ(XVINKLimit(h, planes, 2), 0);
    EXPECT_EQ(k[0], 255);
    EXPECT_EQ(y[0], 127);
    EXPECT_EQ(c[0], 127);
    EXPECT_EQ(y[1], 10);
    CloseXVINKLimitParam(h);
    h = OpenXVINKLimitParam(400, &err, 0, 1.0f);  // 1020: above 1019, nothing to do
    k[0] = y[0] = c[0] = m[0] = 255;
    ASSERT_EQ(XVINKLimit(h, planes, 1), 0);
    EXPECT_EQ(y[0], 255);
    CloseXVINKLimitParam(h);
    uint16_t *p16[4] = {};
    // Both null and XV_INVALID_INKLIMIT are refused, with separate codes for the 16-bit and 8-bit
    // apply and for close.
    for (XV_INKLIMIT_HANDLE bad : {static_cast<XV_INKLIMIT_HANDLE>(nullptr), XV_INVALID_INKLIMIT}) {
        EXPECT_EQ(XVINKLimit16(bad, p16, 1), XV_ERR_INKLIMIT_APPLY16);
        EXPECT_EQ(XVINKLimit(bad, planes, 1), XV_ERR_INKLIMIT_APPLY8);
        EXPECT_EQ(CloseXVINKLimitParam(bad), XV_ERR_INKLIMIT_CLOSE);
    }
}
