/* Colour lookup tables: 17 x 17 x 17 grids from 8-bit RGB to ink amounts,
 * read from ".xvl" files or built from planes, with tetrahedral
 * interpolation for the pipeline and a three-channel trilinear family. */
#ifndef XV_LUT_H
#define XV_LUT_H

#include <stdint.h>

#include "zt_export.h"

enum {
    XV_ERR_LUT_CLOSE = -605,
    XV_ERR_LUT_OPEN = -701,        /* file cannot be opened */
    XV_ERR_LUT_SHORT = -703,       /* table shorter than its kind needs */
    XV_ERR_LUT_HEADER = -704,      /* short header, wrong magic or kind */
    XV_ERR_LUT_CONVERT = -707,     /* XVLut: invalid handle */
    XV_ERR_LUT_ADJUST = -708,      /* adjustments: invalid handle */
    XV_ERR_LUT_ADJUST_BITS = -709, /* XVAdjustLUT: bits differ from the table's */
    XV_ERR_LUT_ADJUST_KIND = -710, /* XVAdjustLUT: bits not 10, 12 or 16 */
    XV_ERR_LUT_CMYK16 = -715,      /* XVLutRGB8toCMYK16: invalid handle */
    XV_ERR_LUT_PLANES = -717,      /* XVLut on a table built from planes */
    XV_ERR_LUT_CMYKW16 = -719,     /* XVLutRGB8toCMYKW16, XVLutRGB8toK16 */
};

#define XV_LUT_GRID 17
#define XV_LUT_POINTS 4913 /* 17 x 17 x 17 */
#define XV_INK_FULL 4080   /* full ink on the 12-bit scale, 255 x 16 */

/* One opened table; fields as the colour stages know them. */
typedef struct _XV_LUT_PARAM {
    void *pTable;         /* grid points, R slowest, B fastest, channels together */
    int32_t iBits;        /* value bits of the file (16 for tables built from planes) */
    int32_t bFromPlanes;  /* built by OpenXVLutParam_RGB8toCMYK16 */
    int32_t *pWeights;    /* trilinear weights of the three-channel family, or null */
    uint8_t bFourChannel; /* K, Y, C, M */
    uint8_t bFiveChannel; /* K, Y, C, M, W */
    uint8_t bColorOff;    /* five channels opened for white without colour */
} _XV_LUT_PARAM;

typedef _XV_LUT_PARAM *XV_LUT_HANDLE;

/* Null and the all-ones value are no handle; opens return the latter. */
#define XV_INVALID_LUT ((XV_LUT_HANDLE)(intptr_t)-1)

ZT_BEGIN_C

int XVLutIsValid(const _XV_LUT_PARAM *lut);
/* Channels per grid point: 3, 4 or 5. */
int XVLutChannels(const _XV_LUT_PARAM *lut);

/* The pipeline's open: a five-channel file (kind 3) with white, else a
 * four-channel one (kind 2). Values above 4080 are saturated to 4080. */
XV_LUT_HANDLE OpenXVLutParam_OutCMYKW(const char *path, int8_t white, int8_t colourOff, int *err);
/* Three-channel file (kind 1), 8-bit or uint16 values; makeWeights builds
 * the trilinear weight table. */
XV_LUT_HANDLE OpenXVLutParam(const char *path, int8_t makeWeights, int *err);
/* Interleaves four (five) arrays of 4913 values; values saturate at 4080. */
XV_LUT_HANDLE OpenXVLutParam_RGB8toCMYK16(uint16_t **planes, int8_t five, int *err);
int CloseXVLutParam(XV_LUT_HANDLE lut);

/* Per line: count RGB pixels (3 bytes) into planes[c][start + x]. */
int XVLutRGB8toCMYK16(XV_LUT_HANDLE lut, const uint8_t *rgb, uint16_t **planes, int count, int start);
int XVLutRGB8toCMYKW16(XV_LUT_HANDLE lut, const uint8_t *rgb, uint16_t **planes, int count, int start);
int XVLutRGB8toK16(XV_LUT_HANDLE lut, const uint8_t *rgb, uint16_t **planes, int count, int start);

/* One pixel, tetrahedral; table channel i goes to out<i>. */
void RGB8ToCMYK16_Sankaku(const uint8_t *rgb, uint16_t *out2, uint16_t *out3, uint16_t *out1, uint16_t *out0,
                          const uint16_t *table);
void RGB8ToCMYKW16_Sankaku(const uint8_t *rgb, uint16_t *out2, uint16_t *out3, uint16_t *out1, uint16_t *out0,
                           uint16_t *out4, const uint16_t *table);
void RGB8ToRGB16_Sankaku(const uint8_t *rgb, uint16_t *out, const uint16_t *table);

/* Three-channel family. */
int XVLut(XV_LUT_HANDLE lut, const void *in, void *out, int count);
int XVAdjustLUT(XV_LUT_HANDLE lut, const uint16_t *curve, int bits);
void GetDoubleIndexFromUS(int a, int b, int c, double *pa, double *pb, double *pc, int unit);
void HokanRGB(const _XV_LUT_PARAM *lut, double r, double g, double b, int *out0, int *out1, int *out2);

ZT_END_C

#ifdef __cplusplus
/* Tetrahedral lookup of one pixel in a table of 3, 4 or 5 channels. */
void XVSankakuPoint(const uint8_t *rgb, const uint16_t *table, int channels, uint32_t *out);
#endif

#endif
