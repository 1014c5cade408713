/* The line maker's state, shared by its lifecycle, band and flush files. */
#ifndef XV_MAKE_NLINE_INTERNAL_H
#define XV_MAKE_NLINE_INTERNAL_H

#include <memory>
#include <vector>

#include "CutWhite.h"
#include "XVBinarization.h"
#include "XVColorMatch.h"
#include "XVMakeNLine.h"
#include "XVRGB8toCMYK16.h"

struct _MAKE_NLINE_PARAM {
    _COLOR_MATCH_PARAM *colourMatch = nullptr;
    _BINARIZATION_PARAM *bin = nullptr;
    _RGB8TOCMYK16_PARAM *convert = nullptr;
    std::unique_ptr<CutWhite> cut;
    int32_t windowLines = 1;
    int32_t writeIndex = 0;
    int32_t readIndex = 0;
    _LINE_ORDERING_DATA *window = nullptr;
    _LINE_ORDERING_DATA *oneLine = nullptr;
    uint8_t blankAllowed = 1;
    int32_t width = 0, width2 = 0;
    int32_t startPixel = 0;
    int32_t bytesPerLine = 0;
    int32_t lineNo = 0;
    int32_t rest = -1;
    int32_t planes = 4;  /* of a converted line */
    int64_t linesIn = 0; /* lines that entered the window, for the flush */
    uint8_t grey = 0;
    uint8_t colour = 0;
    uint8_t white = 0;
    std::vector<int32_t> numbers; /* line number of each line of a band, reused */
    std::vector<int32_t> starts;  /* halftoning start indices of a band's lines, reused */
};

namespace xvmake {

inline bool IsNone(const _MAKE_NLINE_PARAM *h)
{
    return h == nullptr || h == reinterpret_cast<const _MAKE_NLINE_PARAM *>(intptr_t(-1));
}

/* Moves an index one line on; the read index climbs through its negative
 * start before it wraps. */
inline int32_t Advance(int32_t index, int32_t lines)
{
    ++index;
    return index >= lines ? 0 : index;
}

using GroupFn = int32_t (*)(_BINARIZATION_PARAM *, _LINE_ORDERING_DATA *, _LINE_ORDERING_DATA *, int32_t);

/* Converts lines first .. first + count - 1 of a band into out[0 ..
 * count - 1] with the conversion state of `part` (0 to 2, one thread per
 * part at a time); rgb null marks them blank. */
int32_t ConvertLines(_MAKE_NLINE_PARAM *h, uint8_t *rgb, const uint8_t *mask, int32_t firstLine, int32_t first,
                     int32_t count, _LINE_ORDERING_DATA *out, int8_t cmykFlag, int32_t part);
/* Halftoning of the choked lines `in` into `out`: the flags and line numbers
 * of the output lines, once for all groups and in line order, then each
 * plane group over the lines (groups are independent of one another). */
void NumberLines(_MAKE_NLINE_PARAM *h, const _LINE_ORDERING_DATA *in, _LINE_ORDERING_DATA *out, int32_t lines,
                 int32_t perLine, int32_t *numbers);
int32_t HalftoneGroup(_MAKE_NLINE_PARAM *h, GroupFn fn, _LINE_ORDERING_DATA *in, _LINE_ORDERING_DATA *out,
                      int32_t lines, int32_t perLine, const int32_t *numbers);
/* The groups the page prints, white first; their count. */
int32_t Groups(const _MAKE_NLINE_PARAM *h, GroupFn groups[3]);

/* White-only printing prints grey: (3R + 6G + B) / 10 into all three. */
void ToGrey(uint8_t *rgb, int32_t width);

} // namespace xvmake

#endif
