/* Clustered-dot threshold matrices of the ordered dither (made by
 * tools/zthalftone-tables, committed as XVDitherTables.cpp). Planes 0..4 are
 * K, Y, C, M, W; each matrix holds 0..254 row after row. */
#ifndef XV_DITHER_TABLES_H
#define XV_DITHER_TABLES_H

#include <stdint.h>

#include "zt_export.h"

ZT_BEGIN_C

extern const uint8_t K600Dither[12 * 24];
extern const uint8_t Y600Dither[16 * 16];
extern const uint8_t C600Dither[4 * 68];
extern const uint8_t M600Dither[4 * 68];
extern const uint8_t W600Dither[12 * 24];

extern const uint8_t *const pDitherPointer600[5];
extern const int32_t iDitherSizeX600[5];
extern const int32_t iDitherSizeY600[5];
extern const int32_t iDitherInterval600[5];

ZT_END_C

#endif
