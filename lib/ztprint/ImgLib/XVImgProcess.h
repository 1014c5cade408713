/* The image pipeline's page driver: one page, handed over in bands of RGB or
 * RGBA pixels, becomes the printer command stream of one print job through
 * the caller's output callback. Calling order: open; one band call per band
 * in page order; XVEndPage once; CloseXVImgProcessParam once. The stream is
 * complete only after the close. */
#ifndef XV_IMG_PROCESS_H
#define XV_IMG_PROCESS_H

#include <stdint.h>

#include "XVRecords.h"
#include "ZTQ510PrintInfo.h"
#include "zt_export.h"

enum {
    XV_ERR_PAGE_CLOSE_NULL = -20,
    XV_ERR_PAGE_BAND_NULL = -21,
    XV_ERR_PAGE_BAND = -22, /* no band header, a width other than the page's, a negative height or line */
    XV_ERR_PAGE_END_NULL = -23,
    XV_ERR_PAGE_PLANES = -24,    /* width of zero or less, or layers naming white planes the lines lack */
    XV_ERR_PAGE_OPEN = -25,      /* auto setting failed, or a stage or the output callback is missing */
    XV_ERR_PAGE_LAYER_ROW = -26, /* no layer-table row for the keys and the whiteness */
};

typedef struct _IMG_PROCESS_PARAM _IMG_PROCESS_PARAM;

ZT_BEGIN_C

/* Version of the pipeline's job records: 1. */
ZT_EXPORT int32_t GetInfoVersion(void);

/* Opens one page of `width` pixels; the handle and *out 0, or the all-ones
 * pointer (-1) and *out the negative code. sendParam stays the caller's and
 * must stay valid until the close. */
ZT_EXPORT _IMG_PROCESS_PARAM *OpenXVImgProcessParam(int32_t width, void *sendParam, SENDDATA_PROC send, int32_t *out,
                                                    PRINT_INFO pi, OUTPUT_INFO oi);
/* One band of 3-byte pixels (R, G, B), rows without gaps; null is a blank
 * band. The pixels may be rewritten in place (white only prints grey). */
ZT_EXPORT int32_t XVImgProcess(_IMG_PROCESS_PARAM *h, uint8_t *rgb, const BAND_INFO *band, int32_t firstLine,
                               int8_t whiteChannels, int8_t cmykFlag);
/* The same with 4-byte pixels (R, G, B, alpha); the pixels are not changed;
 * null is a band of zero pixels with zero alpha. */
ZT_EXPORT int32_t XVImgProcess_RGBA(_IMG_PROCESS_PARAM *h, const uint8_t *rgba, const BAND_INFO *band,
                                    int32_t firstLine, int8_t whiteChannels, int8_t cmykFlag);
ZT_EXPORT int32_t XVEndPage(_IMG_PROCESS_PARAM *h, int8_t whiteChannels);
ZT_EXPORT int32_t CloseXVImgProcessParam(_IMG_PROCESS_PARAM *h);

/* The model's custom mode (model bit 4). */
int GetCustomMode(void);

ZT_END_C

#ifdef __cplusplus
/* What the open chose, for tests and the demo. */
struct XVPageFacts {
    int32_t layerCount;
    int32_t repeatTotal;
    int32_t bytesPerLine;
    LAYER_INFO layers[4];
    int32_t whiteCeiling, whiteFloor, whiteCapacity, whitePassTotal, whitenessNonBleed;
    int32_t binarizationType;
    uint32_t previewSize;
    int32_t dots[24]; /* after the end of the page */
    float estimates[8];
};
int32_t XVGetPageFacts(const _IMG_PROCESS_PARAM *h, XVPageFacts *facts);
#endif

#endif
