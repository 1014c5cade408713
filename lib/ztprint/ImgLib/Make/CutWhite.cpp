/*
 * Keeps a sliding window of flag rows around the line being cut and lowers the W plane of its
 * middle row. AddLine flags each pixel of the newest line as white under colour, white alone, or
 * neither, then updates per-row prefix counts and per-column window totals. Cut then works on the
 * middle row. White under colour loses all white when a pixel without white lies in the choke
 * ellipse. White alone drops to the non-bleed limit when white under colour lies in the second
 * ellipse. Lines must be added in order, and each is cut my_ additions after its own.
 */
#include "CutWhite.h"

#include <algorithm>
#include <new>

namespace {

// Radii come from byte-sized settings; anything far above is a broken record.
constexpr int kMaxRadius = 4096;

int ClampRadius(int32_t r)
{
    // Only negatives are clamped here, because Create has already rejected radii above kMaxRadius.
    return r < 0 ? 0 : r;
}

uint16_t Saturate16(double v)
{
    // NaN and non-positive values give 0, and fractions are truncated.
    if (!(v > 0))
        return 0;
    return v >= 65535.0 ? 65535 : static_cast<uint16_t>(v);
}

std::vector<int> HalfWidths(int rx, int ry)
{
    EllipseBitmap e(rx, ry);
    // Stores one half width per ellipse row dy = -ry..ry at index dy + ry; a zero radius gives a
    // single row.
    std::vector<int> h(static_cast<size_t>(2 * ry + 1));
    for (int y = -ry; y <= ry; ++y)
        h[static_cast<size_t>(y + ry)] = e.HalfWidth(y);
    return h;
}

constexpr uint16_t kNoLimit = 65280;

} // namespace

std::unique_ptr<CutWhite> CutWhite::Create(const WHITEDATA_TYPE &wd, int width)
{
    try {
        // A job without white, or with all four radii zero, gets the object that does nothing.
        if (!wd.bWhite || (wd.iChokeX == 0 && wd.iChokeY == 0 && wd.iNonBleedLevel1 == 0 && wd.iNonBleedLevel2 == 0))
            return std::unique_ptr<CutWhite>(new CutWhiteNull());
        // Only upper bounds are rejected here; negative radii reach the constructor and become 0.
        if (wd.iChokeX > kMaxRadius || wd.iChokeY > kMaxRadius || wd.iNonBleedLevel1 > kMaxRadius ||
            wd.iNonBleedLevel2 > kMaxRadius || width < 0)
            return nullptr;
        return std::unique_ptr<CutWhite>(new CutWhiteImpl(wd, width));
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

CutWhiteImpl::CutWhiteImpl(const WHITEDATA_TYPE &wd, int width)
    : width_(width), rx1_(ClampRadius(wd.iChokeX)), ry1_(ClampRadius(wd.iChokeY)),
      rx2_(ClampRadius(wd.iNonBleedLevel1)), ry2_(ClampRadius(wd.iNonBleedLevel2)),
      // Saturated: a scaled limit above 16 bits means no limit, not a wrapped one.
      nonBleed_(Saturate16(wd.bWhiteScale ? static_cast<double>(wd.iWhitenessNonBleed) * wd.fWhiteFactor
                                          : static_cast<double>(wd.iWhitenessNonBleed))),
      mx_(std::max(rx1_, rx2_)), my_(std::max(ry1_, ry2_)), half1_(HalfWidths(rx1_, ry1_)),
      half2_(HalfWidths(rx2_, ry2_)), flags_(2 * my_ + 1, 2 * mx_ + width),
      prefixStride_(static_cast<size_t>(flags_.Stride()) + 1)
{
    // An empty window row is all "no white": prefix count of none = column.
    // Counts wrap at 16 bits; a difference over one ellipse row (at most
    // 2 x 4096 + 1 columns) still comes out exact.
    none_.resize(prefixStride_ * static_cast<size_t>(flags_.Lines()));
    under_.assign(prefixStride_ * static_cast<size_t>(flags_.Lines()), 0);
    for (int r = 0; r < flags_.Lines(); ++r)
        for (size_t c = 0; c < prefixStride_; ++c)
            none_[static_cast<size_t>(r) * prefixStride_ + c] = static_cast<uint16_t>(c);
    // At start every window row counts as none in each column, matching the prefix rows set above.
    colNone_.assign(static_cast<size_t>(flags_.Stride()), flags_.Lines());
    colUnder_.assign(static_cast<size_t>(flags_.Stride()), 0);
    boxNone_.assign(prefixStride_, 0);
    boxUnder_.assign(prefixStride_, 0);
}

void CutWhiteImpl::CountRow(int r, int sign)
{
    const uint8_t *row = flags_.Row(r);
    for (int c = 0; c < flags_.Stride(); ++c) {
        // None means flag 0 and under means bit 1 set, so UNDER_CUT (130) counts as under and
        // WHITE_LIMITED (129) as neither. Marking a pixel therefore never changes these counts,
        // and subtracting a marked row later undoes exactly what was added.
        colNone_[static_cast<size_t>(c)] += sign * (row[c] == 0);
        colUnder_[static_cast<size_t>(c)] += sign * ((row[c] & 2) != 0);
    }
}

void CutWhiteImpl::PrepareWindowCounts()
{
    uint32_t a = 0, b = 0;
    for (int c = 0; c < flags_.Stride(); ++c) {
        a += static_cast<uint32_t>(colNone_[static_cast<size_t>(c)]);
        b += static_cast<uint32_t>(colUnder_[static_cast<size_t>(c)]);
        // boxNone_[c + 1] totals columns 0..c over all window rows, so columns [from, to] cost
        // boxNone_[to + 1] - boxNone_[from]; boxNone_[0] stays 0.
        boxNone_[static_cast<size_t>(c) + 1] = a;
        boxUnder_[static_cast<size_t>(c) + 1] = b;
    }
}

void CutWhiteImpl::AddLine(_LINE_ORDERING_DATA *line)
{
    // Must run before Rotate, because afterwards logical row 0 is a different row.
    CountRow(0, -1); // the oldest row leaves the window
    flags_.Rotate();
    flags_.CopyToBack(0);
    const int newest = flags_.Lines() - 1;
    uint8_t *row = flags_.Row(newest);
    // Only pixels with white are written, as UNDER when any colour plane is non-zero and WHITE
    // otherwise. At most width_ pixels are written, starting after the left padding.
    if (line && !line->bNULL && line->pp16bitData && line->iColorNum >= 5) {
        uint16_t *const *p = line->pp16bitData;
        const int n = std::min(width_, line->iDataSize);
        uint8_t *out = row + mx_;
        for (int i = 0; i < n; ++i) {
            if (p[4][i] == 0)
                continue;
            out[i] = (p[0][i] | p[1][i] | p[2][i] | p[3][i]) ? CUT_FLAG_UNDER : CUT_FLAG_WHITE;
        }
    }
    // Prefix counts are stored by physical row, so rotation never moves them; AnyNone and AnyUnder
    // map logical rows the same way.
    const size_t phys = static_cast<size_t>(flags_.Physical(newest));
    uint16_t *none = &none_[phys * prefixStride_];
    uint16_t *under = &under_[phys * prefixStride_];
    uint16_t a = 0, b = 0;
    none[0] = under[0] = 0;
    for (int c = 0; c < flags_.Stride(); ++c) {
        a = static_cast<uint16_t>(a + (row[c] == 0));
        b = static_cast<uint16_t>(b + ((row[c] & 2) != 0));
        none[c + 1] = a;
        under[c + 1] = b;
    }
    // With the new row counted, the column totals cover exactly the window again, and the box
    // prefix is rebuilt for the next cuts.
    CountRow(newest, 1);
    PrepareWindowCounts();
}

bool CutWhiteImpl::AnyNone(int r, int from, int to) const
{
    const uint16_t *p = &none_[static_cast<size_t>(flags_.Physical(r)) * prefixStride_];
    // Differences are taken modulo 2^16, so a non-zero difference means at least one flag in the
    // range.
    return p[to + 1] != p[from];
}

bool CutWhiteImpl::AnyUnder(int r, int from, int to) const
{
    const uint16_t *p = &under_[static_cast<size_t>(flags_.Physical(r)) * prefixStride_];
    return p[to + 1] != p[from];
}

uint16_t CutWhiteImpl::GetWhiteLimit(unsigned long i)
{
    // Pixels past the line width are never limited.
    if (i >= static_cast<unsigned long>(width_))
        return kNoLimit;
    const int c = mx_ + static_cast<int>(i);
    uint8_t &s = flags_.Row(my_)[c];
    // For UNDER, the box test below compares window totals over columns c - rx1 .. c + rx1 across
    // all rows, which covers the whole ellipse. For example, rx1 = 3 at column 10 compares
    // boxNone_[14] with boxNone_[7]. Equal totals mean no pixel without white, so there is no
    // limit.
    if (s == CUT_FLAG_UNDER) {
        // Any pixel without white inside the choke ellipse removes this white.
        // The centre itself is white, so whole ellipse rows can be counted.
        if (boxNone_[static_cast<size_t>(c + rx1_) + 1] == boxNone_[static_cast<size_t>(c - rx1_)])
            return kNoLimit;
        if (hit1_ >= -ry1_ && hit1_ <= ry1_ &&
            AnyNone(my_ + hit1_, c - half1_[static_cast<size_t>(hit1_ + ry1_)],
                    c + half1_[static_cast<size_t>(hit1_ + ry1_)])) {
            // Marking the pixel UNDER_CUT makes Cut skip it afterwards. The counts stay unchanged,
            // so later pixels of the row see the same flags, whatever the order.
            s = CUT_FLAG_UNDER_CUT;
            return 0;
        }
        // The full scan covers every ellipse row and remembers the row that hit for the next
        // pixel.
        for (int dy = -ry1_; dy <= ry1_; ++dy) {
            const int a = half1_[static_cast<size_t>(dy + ry1_)];
            if (AnyNone(my_ + dy, c - a, c + a)) {
                hit1_ = dy;
                s = CUT_FLAG_UNDER_CUT;
                return 0;
            }
        }
        // With no pixel without white in the choke ellipse, white under colour is kept.
        return kNoLimit;
    }
    if (s == CUT_FLAG_WHITE) {
        // The same box test for white alone looks for white under colour, cut or not, within rx2
        // columns.
        if (boxUnder_[static_cast<size_t>(c + rx2_) + 1] == boxUnder_[static_cast<size_t>(c - rx2_)])
            return kNoLimit;
        if (hit2_ >= -ry2_ && hit2_ <= ry2_ &&
            AnyUnder(my_ + hit2_, c - half2_[static_cast<size_t>(hit2_ + ry2_)],
                     c + half2_[static_cast<size_t>(hit2_ + ry2_)])) {
            s = CUT_FLAG_WHITE_LIMITED;
            // White alone next to white under colour is lowered to the non-bleed limit rather than
            // removed.
            return nonBleed_;
        }
        for (int dy = -ry2_; dy <= ry2_; ++dy) {
            const int a = half2_[static_cast<size_t>(dy + ry2_)];
            if (AnyUnder(my_ + dy, c - a, c + a)) {
                hit2_ = dy;
                s = CUT_FLAG_WHITE_LIMITED;
                return nonBleed_;
            }
        }
        return kNoLimit;
    }
    // Flags already marked, and pixels without white, get no limit.
    return kNoLimit;
}

void CutWhiteImpl::Cut(_LINE_ORDERING_DATA *line)
{
    // A line without a W plane is left untouched.
    if (!line || line->bNULL || !line->pp16bitData || line->iColorNum < 5)
        return;
    uint16_t *w = line->pp16bitData[4];
    // The middle window row holds this line's flags, my_ additions after it was added.
    const uint8_t *row = flags_.Row(my_) + mx_;
    const int n = std::min(width_, line->iDataSize);
    for (int i = 0; i < n; ++i) {
        if (row[i] != CUT_FLAG_UNDER && row[i] != CUT_FLAG_WHITE)
            continue; // no limit for other flags
        const uint16_t lim = GetWhiteLimit(static_cast<unsigned long>(i));
        // This only ever lowers white; a value at or below the limit is kept.
        if (w[i] > lim)
            w[i] = lim;
    }
}
