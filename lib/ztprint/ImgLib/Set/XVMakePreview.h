/* Preview: samples the page's RGB (and mask) into a coarse grid over the
 * platen while the bands pass, and at the end of the page scales it to a
 * small picture, composites it for the ink set and encodes it as a PNG for
 * the print stream's preview record. One handle per page. */
#ifndef XV_MAKE_PREVIEW_H
#define XV_MAKE_PREVIEW_H

#include <stdint.h>

#include "XVSendCmd.h"
#include "ZTQ510PrintInfo.h"

enum {
    XV_ERR_PREVIEW_PNG_WRITER = -1, /* the PNG writer cannot be made or fails */
    XV_ERR_PREVIEW_PNG_INFO = -2,
};

typedef struct _MAKE_PREVIEW_PARAM _MAKE_PREVIEW_PARAM;

/* Geometry chosen at open, for the caller and tests. */
typedef struct XV_PREVIEW_GEOMETRY {
    int32_t gridWidth, gridHeight;
    int32_t pictureWidth, pictureHeight;
    int32_t ratio; /* platen pixels per grid cell */
    int32_t step;  /* sampling step across and along */
} XV_PREVIEW_GEOMETRY;

/* Null only when memory runs out. */
_MAKE_PREVIEW_PARAM *OpenXVMakePreViewParam(PRINT_INFO pi, OUTPUT_INFO oi, int32_t bandWidth);
int32_t CloseXVMakePreViewParam(_MAKE_PREVIEW_PARAM *h);
int32_t XVResetMakePreviewParam(_MAKE_PREVIEW_PARAM *h);
int32_t XVGetPreviewGeometry(const _MAKE_PREVIEW_PARAM *h, XV_PREVIEW_GEOMETRY *g);

/* Band form: `lines` rows of 3 x band width bytes from page line firstLine;
 * mask rows of band width bytes, or null (every pixel fully covered). */
int32_t XVMakePreview(_MAKE_PREVIEW_PARAM *h, const uint8_t *rgb, const uint8_t *mask, int32_t firstLine,
                      int32_t lines);
/* Line form. */
int32_t XVMakePreview(_MAKE_PREVIEW_PARAM *h, const uint8_t *rgbLine, const uint8_t *maskLine, int8_t *spare,
                      int32_t line);

/* The composited picture, rows of 3-byte RGB; the caller frees *data with
 * free(). Read once, at the end of the page. */
int32_t XVGetPreviewRAW(_MAKE_PREVIEW_PARAM *h, int32_t *size, uint8_t **data);
/* The picture as a PNG file in memory; the caller frees *data with free(). */
int32_t XVGetPreviewPNG(_MAKE_PREVIEW_PARAM *h, int32_t *size, uint8_t **data);

/* Record 0x65 with the PNG through the writer (a PNG that cannot be made
 * gives an empty record); *size is the record's size for the job end. */
int32_t XVSendPreviewCmd(_SENDCMD_PARAM *writer, _MAKE_PREVIEW_PARAM *preview, uint32_t *size);

#endif
