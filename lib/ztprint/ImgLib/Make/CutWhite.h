/* White choke: removes white under colour near the colour's edge and lowers
 * white-only pixels next to white under colour (the non-bleed rule). The line
 * maker feeds each converted line and cuts the line in the middle of the
 * window. */
#ifndef XV_CUT_WHITE_H
#define XV_CUT_WHITE_H

#include <stdint.h>

#include <memory>
#include <vector>

#include "XVCutFlags.h"
#include "XVEllipseBitmap.h"
#include "XVRecords.h"
#include "ZTQ510PrintInfo.h"

/* Flags of the window. */
enum : uint8_t {
    CUT_FLAG_NONE = 0,
    CUT_FLAG_WHITE = 1, /* white without colour */
    CUT_FLAG_UNDER = 2, /* white under colour */
    CUT_FLAG_WHITE_LIMITED = 129,
    CUT_FLAG_UNDER_CUT = 130,
};

class CutWhite {
public:
    virtual ~CutWhite() = default;
    /* line: planes K, Y, C, M, W; null (or blank) for a line without white. */
    virtual void AddLine(_LINE_ORDERING_DATA *line) = 0;
    /* Limits the W plane of the line given to AddLine `my` calls earlier. */
    virtual void Cut(_LINE_ORDERING_DATA *line) = 0;

    /* A choking object, or one that does nothing when the job has no white
     * or no radius. Null only when memory runs out or a radius is absurd. */
    static std::unique_ptr<CutWhite> Create(const WHITEDATA_TYPE &wd, int width);
};

class CutWhiteNull final : public CutWhite {
public:
    void AddLine(_LINE_ORDERING_DATA *) override {}
    void Cut(_LINE_ORDERING_DATA *) override {}
};

class CutWhiteImpl final : public CutWhite {
public:
    CutWhiteImpl(const WHITEDATA_TYPE &wd, int width);

    void AddLine(_LINE_ORDERING_DATA *line) override;
    void Cut(_LINE_ORDERING_DATA *line) override;
    /* Limit for pixel i of the middle line; 65280 means none. Marks the
     * pixel's flag when it is limited. */
    uint16_t GetWhiteLimit(unsigned long i);

    int WindowLines() const { return flags_.Lines(); }
    const CutFlags &Flags() const { return flags_; }
    uint16_t NonBleedLimit() const { return nonBleed_; }

private:
    // Counts of flags of one kind in columns [from, to] of logical row r, from
    // per-row prefix counts: an ellipse row costs one subtraction, whatever
    // its width. Marks never move a flag between the kinds counted.
    bool AnyNone(int r, int from, int to) const;
    bool AnyUnder(int r, int from, int to) const;
    void CountRow(int r, int sign);
    void PrepareWindowCounts();

    int width_;
    int rx1_, ry1_, rx2_, ry2_;
    uint16_t nonBleed_;
    int mx_, my_;
    std::vector<int> half1_, half2_; /* half width of each ellipse row */
    CutFlags flags_;
    std::vector<uint16_t> none_, under_; /* prefix counts per physical row, modulo 2^16 */
    size_t prefixStride_;
    // Per column, the flags of each kind over the whole window, and their
    // prefix over the columns: a pixel whose bounding box holds none of the
    // kind it looks for is settled without scanning its ellipse.
    std::vector<int32_t> colNone_, colUnder_;
    std::vector<uint32_t> boxNone_, boxUnder_;
    int hit1_ = 0, hit2_ = 0; /* row offset of the last hit, tried first */
};

#endif
