/* Line maker: turns the RGB bands of a page into halftoned lines. Per band
 * the page driver calls three steps: colour conversion (the caller and two
 * worker threads, a third of the lines each), the white choke window, and
 * halftoning (two workers for the colour plane groups, the caller for the
 * white planes). The choke window makes the output run m lines behind the
 * input (m the choke radius along the feed); the end of the page flushes
 * those lines one by one. One handle per page; every thread started by a
 * call is joined before it returns. */
#ifndef XV_MAKE_NLINE_H
#define XV_MAKE_NLINE_H

#include <stdint.h>

#include "XVRecords.h"
#include "ZTQ510PrintInfo.h"

enum {
    XV_ERR_MAKE_CLOSE_NULL = -40,
    XV_ERR_MAKE_NULL = -41, /* band or one-line operation without a handle */
    XV_ERR_MAKE_BAND = -42, /* band entries missing or of the wrong shape */
    XV_ERR_MAKE_CMYK_NULL = -44,
    XV_ERR_MAKE_WINDOW = -46,  /* the window could not be allocated */
    XV_ERR_MAKE_NO_LINE = -48, /* no line given while blank input is not allowed */
    XV_ERR_MAKE_REST_NULL = -52,
    XV_ERR_MAKE_REST_LINE_NULL = -53,
    XV_ERR_MAKE_REST_NONE = -54, /* no line left to flush */
};

typedef struct _MAKE_NLINE_PARAM _MAKE_NLINE_PARAM;

/* The handle, or the all-ones pointer (-1) with *rc negative. width is the
 * number of input pixels per line, width2 the samples of a converted line,
 * startPixel where the converted pixels begin in it. */
_MAKE_NLINE_PARAM *OpenXVMakeNLineParam(OUTPUT_INFO oi, PRINT_INFO pi, int32_t width, int32_t width2,
                                        int32_t startPixel, int32_t bytesPerLine, int32_t layerCount,
                                        LAYER_INFO *layers, int32_t *rc);
int32_t CloseXVMakeNLineParam(_MAKE_NLINE_PARAM *h);
int32_t XVResetMakeNLineParam(_MAKE_NLINE_PARAM *h);

/* Colour conversion of `lines` lines (3 x width bytes each, rewritten in
 * place when white-only printing turns them grey) into out[0..lines-1].
 * rgb null marks the lines blank; mask rows of width bytes or null. */
int32_t XVMake_N_BlockData_CMYK(_MAKE_NLINE_PARAM *h, uint8_t *rgb, const uint8_t *mask, int32_t firstLine,
                                int32_t lines, _LINE_ORDERING_DATA *out, int8_t cmykFlag);
/* The choke window: in[i] enters it, out[i] receives the line m lines
 * earlier, or a blank invalid placeholder while the window fills. */
int32_t XVMake_N_BlockData_Cut(_MAKE_NLINE_PARAM *h, _LINE_ORDERING_DATA *in, _LINE_ORDERING_DATA *out, int32_t lines);
/* Halftoning into out[0..lines-1]; the DBL form writes out[2i] and out[2i+1]. */
int32_t XVMake_N_BlockData_Bin(_MAKE_NLINE_PARAM *h, _LINE_ORDERING_DATA *in, _LINE_ORDERING_DATA *out, int32_t lines);
int32_t XVMake_N_BlockData_Bin_DBL(_MAKE_NLINE_PARAM *h, _LINE_ORDERING_DATA *in, _LINE_ORDERING_DATA *out,
                                   int32_t lines);

/* The three steps and the writing of a band in one call, overlapped: emit
 * receives the halftoned lines (out[2i] and out[2i+1] for DBL), invalid
 * placeholders included, in order and one call at a time, a chunk of lines
 * a call; the stream is the one the steps one after another make. The
 * first failure stops the band; lines emitted before it stay emitted.
 * colour and choked hold bufferLines entries, halftoned twice that for
 * DBL: a ring the band's chunks go through, at least
 * XVMakeBandBufferLines(lines) lines. */
typedef int32_t (*XVMakeEmit)(void *ctx, _LINE_ORDERING_DATA *lines, int32_t count);
int32_t XVMakeBandBufferLines(int32_t lines);
int32_t XVMake_N_Band(_MAKE_NLINE_PARAM *h, uint8_t *rgb, const uint8_t *mask, int32_t firstLine, int32_t lines,
                      _LINE_ORDERING_DATA *colour, _LINE_ORDERING_DATA *choked, _LINE_ORDERING_DATA *halftoned,
                      int32_t bufferLines, int8_t dbl, int8_t cmykFlag, XVMakeEmit emit, void *ctx);

/* End of the page: SetMakeRestDataFlag once, then while not done
 * MakeRestLine and (twice for DBL) MakeRestLine_Bin with XVGetNLineData. */
int32_t SetMakeRestDataFlag(_MAKE_NLINE_PARAM *h, int8_t *done);
int32_t MakeRestLine(_MAKE_NLINE_PARAM *h, int8_t *done);
int32_t MakeRestLine_Bin(_MAKE_NLINE_PARAM *h, int32_t spare);
_LINE_ORDERING_DATA *XVGetNLineData(_MAKE_NLINE_PARAM *h);

/* One-line forms for callers of the library (the page driver uses bands). */
int32_t XVMake_N_LineData(_MAKE_NLINE_PARAM *h, uint8_t *rgbLine, const uint8_t *maskLine, int8_t *ready,
                          int32_t lineNo, int8_t cmykFlag);
int32_t XVMake_N_LineData_CMYKInput(_MAKE_NLINE_PARAM *h, const uint8_t *cmyk, int32_t lineNo, int32_t width,
                                    int8_t *ready);

/* The lines of a band of `lines` lines that colour part 0 (the caller), 1
 * (the second worker) or 2 (the first worker) converts: first .. first +
 * count - 1. */
void XVMakeColourPart(int32_t lines, int32_t part, int32_t *first, int32_t *count);

/* For tests and benchmarks: the most threads a band step may use, for
 * every page of the process (1 runs the steps on the caller alone); 0, the
 * default, means every core. The stream is the same for any count. */
void XVMakeSetThreadLimit(int32_t threads);
int32_t XVMakeThreadLimit(void);

/* For tests: the window's line count and the line number of the next
 * halftoned line. */
int32_t XVMakeWindowLines(const _MAKE_NLINE_PARAM *h);
int32_t XVMakeLineNumber(const _MAKE_NLINE_PARAM *h);

#endif
