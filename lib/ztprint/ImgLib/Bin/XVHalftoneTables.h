/* Built-in tables of the error-diffusion halftoning (made by
 * tools/zthalftone-tables, committed as XVHalftoneTables.cpp). */
#ifndef XV_HALFTONE_TABLES_H
#define XV_HALFTONE_TABLES_H

#include <stdint.h>

#include "zt_export.h"

ZT_BEGIN_C

/* 16-bit ink 0..65280 to 0..1023, rounded; the entries beyond are 0. */
ZT_EXPORT extern const uint16_t BN_in1023[65288];
/* Blue-noise threshold matrix 256 x 256, values 0..255. */
ZT_EXPORT extern const int16_t BN_p256[256 * 256];
/* Blue-noise modulation matrix 256 x 256, values -256..255. */
ZT_EXPORT extern const int16_t BN_pm256[256 * 256];
/* Initial errors, 4 rows of 256: row 0 small signed values, the rest zero. */
ZT_EXPORT extern const int16_t INITERR[4 * 256];

ZT_END_C

#ifdef __cplusplus
/* Threshold sequences of the variable-coefficient and threshold-sequence
 * families (each family reads them; neither changes them). */
namespace xvht {
extern const uint8_t THREOK[4096];
extern const uint8_t THREOK1[4096];
extern const uint8_t THREOK2[4096];
extern const uint8_t THREOK3[4096];
extern const uint8_t THREOK4[4096];
} // namespace xvht
#endif

#endif
