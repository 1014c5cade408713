/* Transparent colour: removes white under pure white pixels, fades all inks
 * out around the job's transparent colour and applies the white calibration.
 * One handle per colour-conversion thread. */
#ifndef XV_TRANS_COLOR_H
#define XV_TRANS_COLOR_H

#include <stdint.h>

enum {
    XV_ERR_TRANS_COLOR_CLOSE = -542,
    XV_ERR_TRANS_COLOR_SET = -543,
    XV_ERR_TRANS_COLOR = -544,
    XV_ERR_TRANS_COLOR_255 = -545,
    XV_ERR_TRANS_COLOR_MEMORY = -546,
    XV_ERR_TRANS_COLOR_TABLE = -547,
};

/* Fade factor (0..254 of 255) by squared distance scaled to 0..255. */
extern const int32_t iTRANS_TABLE[256];

typedef struct _TRANS_COLOR_PARAM _TRANS_COLOR_PARAM;

#ifdef __cplusplus
extern "C" {
#endif

/* whiteIn is iColorLayout: 1 and 2 are the layouts with colour, anything else
 * puts white under every pixel. Fails only when memory runs out (all-ones
 * handle, *err -546). */
_TRANS_COLOR_PARAM *OpenXVTransColorParam(int8_t transOn, uint32_t colour, int32_t tolerance, int32_t start,
                                          int32_t count, int8_t ownCopy, int32_t whiteIn, int32_t *err);
int32_t CloseXVTransColorParam(_TRANS_COLOR_PARAM *h);
/* forTrans is kept but read by no stage; noTrans (4081 entries) calibrates W. */
int32_t SetWhiteCalibrationTable(_TRANS_COLOR_PARAM *h, const uint16_t *forTrans, const uint16_t *noTrans);
/* The current line, 3 bytes a pixel, R first; null unsets it. */
int32_t XVSetRGBData_TransColor(_TRANS_COLOR_PARAM *h, const uint8_t *rgb);
/* After the lookup, before calibration: planes K, Y, C, M, W from start. */
int32_t XVTransColor(_TRANS_COLOR_PARAM *h, uint16_t **planes);
/* After the white scaling: fades W within three times the tolerance. */
int32_t XVTransColor_White(_TRANS_COLOR_PARAM *h, uint16_t **planes);
/* After calibration in layout 2: no white under pure white pixels. */
int32_t XVTransColor_Only255Whtie(_TRANS_COLOR_PARAM *h, uint16_t **planes);

/* The same three steps over an explicit pixel range, with the line given
 * (for single-pixel patches). */
int32_t XVTransColorRange(_TRANS_COLOR_PARAM *h, const uint8_t *rgb, uint16_t **planes, int32_t start, int32_t count);

#ifdef __cplusplus
}
#endif

#endif
