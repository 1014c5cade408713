// The HSV and RGB tint charts: 7 rows and 3 to 13 columns of patches
// around a base colour, one quantity stepping along each axis.
#include <cmath>
#include <initializer_list>

#include "ChartLayout.h"
#include "Tintsheet.h"

using namespace tintsheet;

namespace {

enum HsvAxis { kHue = 0, kSaturation = 1, kValue = 2 };
enum Channel { kRed = 0, kGreen = 1, kBlue = 2 };
constexpr int kPercentTop = 100;
constexpr int kChannelTop = 255;
// A base channel beyond ±1048576 fails the whole call.
constexpr int kBaseLimit = 1 << 20;

bool BaseUsable(int r, int g, int b)
{
    for (int c : {r, g, b})
        if (c < -kBaseLimit || c > kBaseLimit)
            return false;
    return true;
}

// Whether an RGB axis kind names a channel: 0 red, 1 green, 2 blue, 3 green
// and blue, 4 red and blue, 5 red and green.
constexpr bool kNames[6][3] = {{true, false, false}, {false, true, false}, {false, false, true},
                               {false, true, true},  {true, false, true},  {true, true, false}};
// The channel an RGB axis is labelled by.
constexpr int kLabelChannel[6] = {kRed, kGreen, kBlue, kGreen, kRed, kRed};

// Whether value has moved past base in the step's direction; a zero step counts as a negative one.
bool PassedBase(int value, int base, int step)
{
    return step > 0 ? value > base : value < base;
}

// Adds or removes a single 360, so 360 itself stays 360, and a hue more than one turn out stays
// outside 0..360.
int WrapHue(int h)
{
    if (h > 360)
        return h - 360;
    if (h < 0)
        return h + 360;
    return h;
}

} // namespace

extern "C" int MakeTintsheetHSV(int r, int g, int b, int sizeFlag, int rowStep, int columnStep, int chartSize,
                                int anchor, int rowAxis, int columnAxis, ChartPatch *patches, ChartAxisLabel *rowLabels,
                                ChartAxisLabel *columnLabels)
{
    ChartGeometry geo;
    // Anything MakeGeometry rejects, an axis other than hue, saturation or value, an out-of-range
    // base or a null output returns the error with nothing written.
    if (!MakeGeometry(chartSize, anchor, rowStep, columnStep, &geo) || rowAxis < 0 || rowAxis > 2 || columnAxis < 0 ||
        columnAxis > 2 || !BaseUsable(r, g, b) || !patches || !rowLabels || !columnLabels)
        return kTintsheetBadParameter;
    const ChartAxis &rows = geo.row, &cols = geo.column;

    int H, S, V;
    RGB2HSV(r, g, b, H, S, V);
    // Hue stays in degrees, while saturation and value are rescaled from 0..255 to percent, so 128
    // becomes 50.
    Ranged q[3] = {{H, H}, {0, 0}, {0, 0}};
    q[kSaturation].base = q[kSaturation].start = static_cast<int>(S / 255.0 * 100);
    q[kValue].base = q[kValue].start = static_cast<int>(V / 255.0 * 100);

    // Only a hue row or column moves the hue start. A kStart anchor sets it so the first row or
    // column shows H itself, and kEnd mirrors that on the other side of the centre.
    if (rowAxis == kHue) {
        if (rows.anchor == AnchorClass::kStart)
            q[kHue].start = H + kRowHalf * rowStep;
        if (rows.anchor == AnchorClass::kEnd)
            q[kHue].start = H - kRowHalf * rowStep;
    } else if (columnAxis == kHue) {
        if (cols.anchor == AnchorClass::kStart)
            q[kHue].start = H + cols.half * columnStep;
        if (cols.anchor == AnchorClass::kEnd)
            q[kHue].start = H - cols.half * columnStep;
    }
    // Saturation and value get the range rule against 100 when they lie on an axis; a quantity on
    // neither axis keeps its base.
    for (int k : {kSaturation, kValue}) {
        if (rowAxis == k) {
            ApplyRangeRule(q[k], rows, kPercentTop, q[k].rowFlag);
        } else if (columnAxis == k) {
            ApplyRangeRule(q[k], cols, kPercentTop, q[k].columnFlag);
        }
    }

    // A patch must come closer than 1000 to be chosen; otherwise nearest stays 0.
    double nearestDistance = 1000;
    int nearest = 0;
    bool baseShown = false;
    for (int i = 0; i < kRows; ++i) {
        for (int j = 0; j < cols.count; ++j) {
            // Every patch starts from each quantity's start, then the row and column quantities
            // are replaced. Hue steps freely from its start, while the others go through
            // RangedValue.
            int hsv[3] = {q[kHue].start, q[kSaturation].start, q[kValue].start};
            hsv[rowAxis] = rowAxis == kHue ? q[kHue].start + (i - kRowHalf) * rowStep
                                           : RangedValue(q[rowAxis], rows, q[rowAxis].rowFlag, i, kPercentTop);
            hsv[columnAxis] = columnAxis == kHue
                                  ? q[kHue].start + (j - cols.half) * columnStep
                                  : RangedValue(q[columnAxis], cols, q[columnAxis].columnFlag, j, kPercentTop);
            const int h = WrapHue(hsv[kHue]), s = hsv[kSaturation], v = hsv[kValue];
            // A value past 100 ends the row before its label is written. A value below zero ends
            // it afterwards, so that row's label can hold -1 with valid false.
            if (s > kPercentTop || v > kPercentTop)
                break;
            if (j == 0) {
                const int value = rowAxis == kHue ? h : hsv[rowAxis];
                const bool inRange = rowAxis == kHue || (value >= 0 && value <= kPercentTop);
                rowLabels[i] = {inRange ? value : -1, inRange};
            }
            if (s < 0 || v < 0)
                break;
            // Anchors 3 and 4 end a row once the column quantity passes its base, and anchors 2
            // and 4 once the row quantity does; hue is never checked.
            if ((anchor == 3 || anchor == 4) && columnAxis != kHue &&
                PassedBase(hsv[columnAxis], q[columnAxis].base, columnStep))
                break;
            if ((anchor == 2 || anchor == 4) && rowAxis != kHue && PassedBase(hsv[rowAxis], q[rowAxis].base, rowStep))
                break;
            // Column labels come only from the first row, and only for patches that were drawn.
            if (i == 0)
                columnLabels[j] = {columnAxis == kHue ? h : hsv[columnAxis], true};
            int pr, pg, pb;
            // Percent is converted back to 0..255 for HSV2RGB with truncation, so 50 gives 127.
            HSV2RGB(pr, pg, pb, h, static_cast<int>(s / 100.0 * 255), static_cast<int>(v / 100.0 * 255));
            // With bases up to 2^20, squares reach about 2^40, beyond int, so they are taken in
            // long long.
            const long long dr = pr - r, dg = pg - g, db = pb - b;
            const double distance = std::sqrt(static_cast<double>(dr * dr + dg * dg + db * db));
            if (distance < nearestDistance)
                nearestDistance = distance, nearest = j * kRows + i;
            // Only an exact match of the base RGB counts as the base.
            const bool isBase = pr == r && pg == g && pb == b;
            baseShown = baseShown || isBase;
            patches[j * kRows + i] = {pr, pg, pb, isBase};
        }
    }
    // The base colour is shown even when HSV and back does not reproduce it.
    if (!baseShown)
        patches[anchor == 1 ? 0 : nearest] = {r, g, b, true};
    return kTintsheetOk;
}

extern "C" int MakeTintsheetRGB(int r, int g, int b, int sizeFlag, int rowStep, int columnStep, int chartSize,
                                int anchor, int rowAxis, int columnAxis, ChartPatch *patches, ChartAxisLabel *rowLabels,
                                ChartAxisLabel *columnLabels)
{
    ChartGeometry geo;
    if (!MakeGeometry(chartSize, anchor, rowStep, columnStep, &geo) || rowAxis < 0 || rowAxis > 5 || columnAxis < 0 ||
        columnAxis > 5 || !BaseUsable(r, g, b) || !patches || !rowLabels || !columnLabels)
        return kTintsheetBadParameter;
    const ChartAxis &rows = geo.row, &cols = geo.column;
    const bool *onRow = kNames[rowAxis], *onColumn = kNames[columnAxis];

    // Each channel starts at its own value; only channels named by an axis get the range rule,
    // against 255.
    Ranged q[3] = {{r, r}, {g, g}, {b, b}};
    for (int c : {kRed, kGreen, kBlue}) {
        if (onRow[c])
            ApplyRangeRule(q[c], rows, kChannelTop, q[c].rowFlag);
        if (onColumn[c])
            ApplyRangeRule(q[c], cols, kChannelTop, q[c].columnFlag);
    }
    // Channels that move together keep one offset from their bases.
    static constexpr int kPairs[3][3] = {{3, kGreen, kBlue}, {4, kRed, kBlue}, {5, kRed, kGreen}};
    // For axes 3 to 5, the two channels' start offsets are cut to the smaller magnitude, keeping
    // that offset's sign, so offsets 10 and -30 become 10 and 10. Both channels' row and column
    // flags are then cleared.
    for (const auto &pair : kPairs) {
        if (rowAxis != pair[0] && columnAxis != pair[0])
            continue;
        Ranged &x = q[pair[1]], &y = q[pair[2]];
        const int dx = x.start - x.base, dy = y.start - y.base;
        if (std::abs(dx) < std::abs(dy))
            y.start = y.base + dx;
        if (std::abs(dx) > std::abs(dy))
            x.start = x.base + dy;
        x.rowFlag = x.columnFlag = y.rowFlag = y.columnFlag = 0;
    }

    for (int i = 0; i < kRows; ++i) {
        for (int j = 0; j < cols.count; ++j) {
            int ch[3];
            // When a channel is named by both axes, the column value overrides the row value.
            for (int c : {kRed, kGreen, kBlue}) {
                ch[c] = q[c].start;
                if (onRow[c])
                    ch[c] = RangedValue(q[c], rows, q[c].rowFlag, i, kChannelTop);
                if (onColumn[c])
                    ch[c] = RangedValue(q[c], cols, q[c].columnFlag, j, kChannelTop);
                // A value of 256 is drawn as 255, while anything higher ends the row.
                if (ch[c] == kChannelTop + 1)
                    ch[c] = kChannelTop;
            }
            if (ch[kRed] > kChannelTop || ch[kGreen] > kChannelTop || ch[kBlue] > kChannelTop)
                break;
            if (j == 0) {
                const int c = kLabelChannel[rowAxis];
                const bool inRange = ch[c] >= 0 && ch[c] <= kChannelTop;
                // A row label is the label channel's offset from its base, or -1 when that channel
                // is outside 0..255; for example, green 140 on base 100 gives 40.
                rowLabels[i] = {inRange ? ch[c] - q[c].base : -1, inRange};
            }
            if (ch[kRed] < 0 || ch[kGreen] < 0 || ch[kBlue] < 0)
                break;
            // Same anchor rules as the HSV chart, checked on every channel the axis names.
            bool passed = false;
            for (int c : {kRed, kGreen, kBlue})
                if ((anchor == 3 || anchor == 4) && onColumn[c])
                    passed = passed || PassedBase(ch[c], q[c].base, columnStep);
            for (int c : {kRed, kGreen, kBlue})
                if ((anchor == 2 || anchor == 4) && onRow[c])
                    passed = passed || PassedBase(ch[c], q[c].base, rowStep);
            if (passed)
                break;
            if (i == 0) {
                const int c = kLabelChannel[columnAxis];
                columnLabels[j] = {ch[c] - q[c].base, true};
            }
            // Stored column-major like the HSV chart, with the base flag set only on an exact
            // match.
            patches[j * kRows + i] = {ch[kRed], ch[kGreen], ch[kBlue],
                                      ch[kRed] == r && ch[kGreen] == g && ch[kBlue] == b};
        }
    }
    return kTintsheetOk;
}
