/* The ellipses of the white choke: which offsets around a pixel it looks at. */
#ifndef XV_ELLIPSE_BITMAP_H
#define XV_ELLIPSE_BITMAP_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

struct Point2 {
    int32_t x; /* across */
    int32_t y; /* along */
};

/* (2 ry + 1) rows of inside flags for the offsets -rx..rx, -ry..ry. */
class EllipseBitmap {
public:
    EllipseBitmap(int rx, int ry);

    bool Inside(int x, int y) const;
    /* All inside points but the centre, row by row, left to right. */
    std::vector<Point2> PointsOfAll() const;
    /* The right rim of each row (centre excluded): the points a scan that
     * moves one pixel right has not seen yet. */
    std::vector<Point2> PointsOfArch() const;
    /* Largest inside x of row y (row y = -ry..ry); every row holds x = 0. */
    int HalfWidth(int y) const;

    int Rx() const { return rx_; }
    int Ry() const { return ry_; }

private:
    int rx_, ry_, stride_;
    std::vector<uint8_t> bits_;
};

#endif
