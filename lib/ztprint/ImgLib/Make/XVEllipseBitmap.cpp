/*
 * Precomputes one byte per offset in the ellipse's bounding box, marking which lattice offsets lie
 * inside it, then answers membership from that table and lists either every inside offset or each
 * row's rightmost one, always leaving out the centre.
 */
#include "XVEllipseBitmap.h"

// The stride is 2 rx rounded down to a multiple of 8, plus 8, so it always covers the 2 rx + 1
// columns; rx = 4 gives 16.
EllipseBitmap::EllipseBitmap(int rx, int ry)
    : rx_(rx < 0 ? 0 : rx), ry_(ry < 0 ? 0 : ry), stride_((2 * rx_) / 8 * 8 + 8),
      bits_(static_cast<size_t>(2 * ry_ + 1) * static_cast<size_t>(stride_), 0)
{
    // 64-bit: the products of the squared radii pass 32 bits from radius 256 on.
    const uint64_t rx2 = static_cast<uint64_t>(rx_) * static_cast<uint64_t>(rx_);
    const uint64_t ry2 = static_cast<uint64_t>(ry_) * static_cast<uint64_t>(ry_);
    for (int y = -ry_; y <= ry_; ++y) {
        const uint64_t yy = static_cast<uint64_t>(static_cast<int64_t>(y) * y);
        for (int x = -rx_; x <= rx_; ++x) {
            const uint64_t xx = static_cast<uint64_t>(static_cast<int64_t>(x) * x);
            // This is x²/rx² + y²/ry² ≤ 1 multiplied by rx²ry² so it stays in integers. For rx =
            // 2, ry = 1, offset (2,0) gives 4 ≥ 4, inside, and (1,1) gives 4 ≥ 5, outside.
            if (rx2 * ry2 >= rx2 * yy + ry2 * xx)
                bits_[static_cast<size_t>(y + ry_) * stride_ + static_cast<size_t>(x + rx_)] = 1;
        }
    }
}

bool EllipseBitmap::Inside(int x, int y) const
{
    if (x < -rx_ || x > rx_ || y < -ry_ || y > ry_)
        return false;
    return bits_[static_cast<size_t>(y + ry_) * stride_ + static_cast<size_t>(x + rx_)] != 0;
}

std::vector<Point2> EllipseBitmap::PointsOfAll() const
{
    std::vector<Point2> pts;
    for (int y = -ry_; y <= ry_; ++y)
        for (int x = -rx_; x <= rx_; ++x)
            if ((x != 0 || y != 0) && Inside(x, y))
                pts.push_back({x, y});
    return pts;
}

std::vector<Point2> EllipseBitmap::PointsOfArch() const
{
    std::vector<Point2> pts;
    for (int y = -ry_; y <= ry_; ++y)
        for (int x = -rx_; x <= rx_; ++x)
            if ((x != 0 || y != 0) && Inside(x, y) && (x + 1 > rx_ || !Inside(x + 1, y)))
                pts.push_back({x, y});
    return pts;
}

int EllipseBitmap::HalfWidth(int y) const
{
    int a = 0;
    // Walks right from x = 0 and stops at the first outside offset; for rx = 2, ry = 1, row 1
    // gives 0.
    while (a < rx_ && Inside(a + 1, y))
        ++a;
    return a;
}
