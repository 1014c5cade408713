/* Line setter: turns one halftoned line into the raster records of one
 * print layer (trimmed, compressed, dots counted) through the layer's
 * print-stream writer. One setter per layer; no allocation per line. */
#ifndef XV_SET_NLINE_H
#define XV_SET_NLINE_H

#include <stdint.h>

#include "XVRecords.h"
#include "ZTQ510PrintInfo.h"
#include "zt_export.h"

typedef struct _SET_NLINE_PARAM _SET_NLINE_PARAM;

enum {
    XV_ERR_SET_OPEN = -239, /* bad size or compression type, or no memory */
    XV_ERR_SET_CLOSE_NULL = -240,
    XV_ERR_SET_LINE = -241, /* null setter, or a line that does not fit it */
};

ZT_BEGIN_C

/* `writer` is the layer's _SENDCMD_PARAM; `ratio` in percent (the PackBits
 * form is used when it is shorter than that share of the data). */
ZT_EXPORT _SET_NLINE_PARAM *OpenXVSetNLineParam(LAYER_INFO layer, int32_t bytesPerLine, BINARIZATION_TYPE type,
                                                COMPRESSION_TYPE compression, int32_t ratio, WHITEDATA_TYPE white,
                                                int32_t planeMask, int32_t sizeMask, void *writer, int32_t *rc);
ZT_EXPORT int32_t CloseXVSetNLineParam(_SET_NLINE_PARAM *setter);

/* One line; a blank line writes nothing but is counted. Planes that the
 * plane and dot-size masks drop are cleared in `line`. */
ZT_EXPORT int32_t XVSet_N_LineData(_SET_NLINE_PARAM *setter, _LINE_ORDERING_DATA *line, int8_t whiteChannels);
/* End of page: a layer that sent no line gets line 0 with an empty raster
 * record. Plane 0 of `line` is cleared. */
ZT_EXPORT int32_t XVSet_N_EmpryLineData(_SET_NLINE_PARAM *setter, _LINE_ORDERING_DATA *line, int8_t whiteChannels);
/* The 24 dot counters (three per slot); null for a null setter. */
ZT_EXPORT int32_t *XVGetDotNum(_SET_NLINE_PARAM *setter);

/* Zero bytes at both ends of a plane; even counts for two-bit planes. */
ZT_EXPORT int32_t AnalyzeOffset(int32_t plane, const uint8_t *bytes, int32_t count, BINARIZATION_TYPE type,
                                int32_t *left, int32_t *right);
/* Writes one plane: the line number first when `*lineSent` is clear, then
 * the compression switch if needed and the raster record. */
ZT_EXPORT int32_t TiffAndSend(_SET_NLINE_PARAM *setter, int8_t *lineSent, const uint8_t *bytes, int32_t count,
                              int32_t slot, int32_t left, int32_t right, int8_t whiteChannels);

/* TIFF PackBits as the printer reads it; the length of the encoded form, or
 * -1 when it would not fit in `capacity` bytes. */
int32_t XVPackBits(const uint8_t *in, int32_t n, uint8_t *out, int32_t capacity);

ZT_END_C

#endif
