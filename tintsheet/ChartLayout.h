// Geometry and start values shared by the two tint chart generators.
#ifndef TINTSHEET_CHART_LAYOUT_H
#define TINTSHEET_CHART_LAYOUT_H

namespace tintsheet {

constexpr int kRows = 7;
constexpr int kRowHalf = 3;
constexpr int kMaxColumns = 13;

enum class AnchorClass { kCentred, kStart, kEnd };

// One axis of a chart: its step, count of positions and anchor class.
struct ChartAxis {
    int step;
    int count;
    int half;
    AnchorClass anchor;
    int Last() const { return count - 1; }
};

struct ChartGeometry {
    ChartAxis row, column;
};

// False for a chart size, anchor or step the generators cannot lay out.
bool MakeGeometry(int chartSize, int anchor, int rowStep, int columnStep, ChartGeometry *g);

// A quantity with a top (saturation, value, an RGB channel): its start and
// the pinned-top flag per axis.
struct Ranged {
    int base;
    int start;
    int rowFlag = 0;
    int columnFlag = 0;
};

// Moves q.start (and sets the axis's flag) so that the chart's positions on
// this axis stay within 0..top where they can.
void ApplyRangeRule(Ranged &q, const ChartAxis &axis, int top, int &flag);

// The quantity's value at an index along an axis.
int RangedValue(const Ranged &q, const ChartAxis &axis, int flag, int index, int top);

} // namespace tintsheet

#endif
