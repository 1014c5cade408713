/* Colour conversion: one RGB line into the 16-bit ink planes K, Y, C, M (and
 * W with white ink) through the adjusted lookup table and the colour-match
 * stage. One handle per page, shared by the colour-conversion threads. */
#ifndef XV_RGB8_TO_CMYK16_H
#define XV_RGB8_TO_CMYK16_H

#include <stdint.h>

#include "XVColorMatch.h"
#include "XVRecords.h"
#include "ZTQ510PrintInfo.h"

enum {
    XV_ERR_CONVERT_CLOSE = -901,
    XV_ERR_CONVERT = -902,
};

typedef struct _RGB8TOCMYK16_PARAM _RGB8TOCMYK16_PARAM;
#define XV_INVALID_CONVERT ((_RGB8TOCMYK16_PARAM *)(intptr_t)-1)

/* The lookup table of cProfileFilePath with contrast, saturation and
 * brightness applied; the all-ones handle and the failing code in *err. */
_RGB8TOCMYK16_PARAM *OpenXV_RGB8toCMYK16Param(OUTPUT_INFO oi, PRINT_INFO pi, int32_t *err);
int32_t CloseXV_RGB8toCMYK16Param(_RGB8TOCMYK16_PARAM *h);

/* count pixels (3 bytes each) into the line from plane index start. mask:
 * trans-file or alpha bytes, or null; cmykFlag: threshold conversion, no
 * ink limit; thread 0, 1 or 2. */
int32_t XV_RGB8toCMYK16(_RGB8TOCMYK16_PARAM *h, const uint8_t *rgb, const uint8_t *mask, int32_t count,
                        _LINE_ORDERING_DATA *line, int32_t start, int32_t lineNo, int8_t cmykFlag,
                        _COLOR_MATCH_PARAM *colourMatch, int32_t thread);
/* One pixel into planes[0..4][0]. */
int32_t XV_RGB8toCMYK16_MakeWhiteVolPatch(_RGB8TOCMYK16_PARAM *h, const uint8_t *rgb, uint16_t **planes,
                                          _COLOR_MATCH_PARAM *colourMatch);

#endif
