/* The window of white flags the choke looks at: a ring of flag rows, turned
 * through a row map so that no row is ever moved. */
#ifndef XV_CUT_FLAGS_H
#define XV_CUT_FLAGS_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

class CutFlags {
public:
    CutFlags(int lines, int width);

    /* The oldest row becomes the newest. */
    void Rotate();
    void CopyToBack(int8_t v);
    void ClearValue(int8_t v);

    int Lines() const { return lines_; }
    int Stride() const { return stride_; }
    /* Physical row of logical row r (0 oldest, lines - 1 newest). */
    int Physical(int r) const { return map_[static_cast<size_t>(r)]; }
    uint8_t *Row(int r) { return &bytes_[static_cast<size_t>(Physical(r)) * stride_]; }
    const uint8_t *Row(int r) const { return &bytes_[static_cast<size_t>(Physical(r)) * stride_]; }

private:
    int lines_, stride_;
    std::vector<int> map_;
    std::vector<uint8_t> bytes_;
};

#endif
