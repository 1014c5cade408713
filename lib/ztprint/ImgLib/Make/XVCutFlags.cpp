/*
 * Keeps a fixed ring of byte rows reached through a logical-to-physical row map, so rotating the
 * window renumbers rows and never copies their bytes.
 */
#include "XVCutFlags.h"

#include <algorithm>

// Lines are clamped to at least 1 and a negative width to 0, and the stride is rounded up to a
// multiple of 4, e.g. width 5 gives stride 8.
CutFlags::CutFlags(int lines, int width)
    : lines_(lines < 1 ? 1 : lines), stride_(((width < 0 ? 0 : width) + 3) / 4 * 4), map_(static_cast<size_t>(lines_)),
      bytes_(static_cast<size_t>(lines_) * static_cast<size_t>(stride_), 0)
{
    for (int i = 0; i < lines_; ++i)
        map_[static_cast<size_t>(i)] = i;
}

void CutFlags::Rotate()
{
    // With 3 lines the map {0,1,2} becomes {1,2,0}, so physical row 0, which was the oldest, is
    // now logical row 2, the newest.
    for (int &m : map_)
        m = (m + 1) % lines_;
}

void CutFlags::CopyToBack(int8_t v)
{
    std::fill_n(Row(lines_ - 1), stride_, static_cast<uint8_t>(v));
}

void CutFlags::ClearValue(int8_t v)
{
    std::fill(bytes_.begin(), bytes_.end(), static_cast<uint8_t>(v));
}
