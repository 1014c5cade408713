// Chart geometry and the range rule that keeps a ranged quantity's rows or
// columns within 0..top, pinning the last one to the top where the steps
// would overshoot it.
#include "ChartLayout.h"

#include <cstdlib>

namespace tintsheet {

namespace {

// Column counts for chart sizes 0 to 3, for example size 3 gives 13 columns and a column half of
// 6.
constexpr int kColumns[4] = {3, 5, 7, 13};
// Steps beyond this would only leave the range at once; bounding them keeps
// the arithmetic within int.
constexpr int kMaxStep = 1 << 20;

// A zero step is refused because every position would be the same.
bool StepUsable(int s)
{
    return s != 0 && s >= -kMaxStep && s <= kMaxStep;
}

} // namespace

// Anchor 0 centres both axes. Anchors 1 to 4 pick start or end as start/start, end/start,
// start/end and end/end for row/column. Rows are always kRows with half kRowHalf.
bool MakeGeometry(int chartSize, int anchor, int rowStep, int columnStep, ChartGeometry *g)
{
    if (chartSize < 0 || chartSize > 3 || anchor < 0 || anchor > 4)
        return false;
    if (!StepUsable(rowStep) || !StepUsable(columnStep))
        return false;
    static constexpr AnchorClass kRowClass[5] = {AnchorClass::kCentred, AnchorClass::kStart, AnchorClass::kEnd,
                                                 AnchorClass::kStart, AnchorClass::kEnd};
    static constexpr AnchorClass kColumnClass[5] = {AnchorClass::kCentred, AnchorClass::kStart, AnchorClass::kStart,
                                                    AnchorClass::kEnd, AnchorClass::kEnd};
    g->row = {rowStep, kRows, kRowHalf, kRowClass[anchor]};
    const int columns = kColumns[chartSize];
    g->column = {columnStep, columns, columns / 2, kColumnClass[anchor]};
    return true;
}

void ApplyRangeRule(Ranged &q, const ChartAxis &axis, int top, int &flag)
{
    const int X = q.base, s = axis.step, h = axis.half;
    int &X0 = q.start;
    switch (axis.anchor) {
    case AnchorClass::kStart:
        return;
    case AnchorClass::kEnd:
        // An end anchor moves the start back by one step at most count - 1 times, stopping before
        // it would leave 0..top.
        for (int n = 0; n < axis.count - 1; ++n) {
            if (s > 0 ? X0 - s < 0 : X0 - s > top)
                break;
            X0 -= s;
        }
        return;
    case AnchorClass::kCentred:
        break;
    }
    if (s > 0) {
        // When the range would go below 0, the start is walked back only while it stays above 0.
        if (X - s * h <= 0) {
            for (int n = 0; n < h; ++n)
                if (X0 - s > 0)
                    X0 -= s;
        } else if (X + s * h >= top) {
            // Near the top the whole range shifts down by k extra steps. For example X=90, s=5,
            // h=3, top=100 gives k=1 and X0=70, whose last position, 100, flag=1 pins to top.
            const int k = (X + s * h - top) / s;
            X0 = X - s * h - s * k;
            flag = k;
        } else {
            X0 = X - s * h;
        }
    } else {
        const int a = -s;
        if (X + a * h >= top) {
            for (int n = 0; n < h; ++n)
                if (X0 + a < top)
                    X0 += a;
            // With a negative step the flag is set to 1 whenever the range reaches the top, even
            // if the start did not move.
            flag = 1;
        } else if (X - a * h <= 0) {
            const int k = (a * h - X) / a;
            X0 = X + a * h + a * k;
            flag = k;
        } else {
            X0 = X + a * h;
        }
    }
    // A start clamped to either end clears the flag, so no position is pinned.
    if (X0 >= top)
        X0 = top, flag = 0;
    if (X0 < 0)
        X0 = 0, flag = 0;
}

int RangedValue(const Ranged &q, const ChartAxis &axis, int flag, int index, int top)
{
    // With a positive step a flag pins only the last index to top. With a negative step it makes
    // index 0 the top and shifts the others one step later.
    if (axis.step > 0)
        return flag >= 1 && index == axis.Last() ? top : q.start + index * axis.step;
    if (flag >= 1)
        return index == 0 ? top : q.start + (index - 1) * axis.step;
    return q.start + index * axis.step;
}

} // namespace tintsheet
