/* Records that cross the stages of the image pipeline and its boundary. */
#ifndef XV_RECORDS_H
#define XV_RECORDS_H

#include <stdint.h>

/* Halftoning method of a page; types 3 and 4 write two bits per pixel, type 5
 * two bits per colour pixel and one per white pixel, the others one bit. */
typedef enum BINARIZATION_TYPE {
    XV_BINARIZATION_DITHER = 0,
    XV_BINARIZATION_NORVALIS = 1,
    XV_BINARIZATION_KQ13V2 = 2,
    XV_BINARIZATION_KQ13V4 = 3,
    XV_BINARIZATION_CASE_KQ13V4 = 4,
    XV_BINARIZATION_KQ13V4_WHITE_V2 = 5,
    XV_BINARIZATION_VARIABLE = 6,
} BINARIZATION_TYPE;

/* Compression of the raster lines of the print stream. */
typedef enum COMPRESSION_TYPE {
    XV_COMPRESSION_OFF = 0,
    XV_COMPRESSION_TIFF = 1, /* PackBits run-length */
    XV_COMPRESSION_ZLIB = 2,
} COMPRESSION_TYPE;

/* One print layer of a page, built by the page driver from its layer table. */
typedef struct LAYER_INFO {
    uint8_t bColor;       /* 1: prints the colour planes K, Y, C, M */
    int32_t iWhitePlane1; /* first white plane of the halftoned line, -1 none */
    int32_t iWhitePlane2; /* second white plane, -1 none */
    int32_t iWhitePasses; /* 2 when the row names two white planes, else 0 */
    int32_t iRepeat;
    int32_t iWhiteStep; /* 0..4 */
} LAYER_INFO;

/* Band header, laid out as the BMP information header. The pipeline reads
 * only the width (pixels per line) and the height (lines of the band). */
typedef struct BAND_INFO {
    int32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
} BAND_INFO;

#ifdef __cplusplus
static_assert(sizeof(BAND_INFO) == 40, "band header is 40 bytes");
#endif

/* The pipeline's only way out. index 0 is the job's output, 1..3 the caller's
 * temporary files; pad4 asks for zero bytes up to a multiple of four; flush
 * (no data) asks to append temporary file `index` to the output.
 * Negative on failure. */
typedef int32_t (*SENDDATA_PROC)(const uint8_t *data, int32_t length, void *param, int8_t pad4, int32_t index,
                                 int8_t flush);

/* One image line split into planes (K, Y, C, M, then white). */
typedef struct _LINE_ORDERING_DATA {
    int32_t iColorNum;
    uint8_t **ppByteData; /* byte planes; null in a 16-bit entry */
    int32_t iDataSize;    /* samples (16-bit) or bytes per plane */
    uint8_t bNULL;        /* blank line */
    uint8_t bInvalid;     /* not an output line yet */
    uint8_t b16bit;
    uint16_t **pp16bitData; /* 16-bit planes; null in a byte entry */
} _LINE_ORDERING_DATA;

typedef struct _POINT_ORDERING_DATA {
    uint8_t *pByteData;
    int32_t iByteSize;
    int32_t iColorNum;
    uint8_t bNULL;
} _POINT_ORDERING_DATA;

#endif
