/* Calibration: per-ink curves from the 12-bit ink amounts of the lookup
 * (0..4080) to the 16-bit output scale (full ink 65280), with the colour
 * balance bending the colour curves and the white curve chosen by level. */
#ifndef XV_CALIBRATION_H
#define XV_CALIBRATION_H

#include <stdint.h>

#include "zt_export.h"

enum {
    XV_ERR_CAL_CLOSE = -100,
    XV_ERR_CAL_APPLY = -101,      /* XVCalibration12_16: invalid handle */
    XV_ERR_CAL_OPEN = -102,       /* calibration or balance file cannot be opened */
    XV_ERR_CAL_HEADER = -103,     /* bad header or kind not matching the white setting */
    XV_ERR_CAL_SHORT = -104,      /* short curve, or a balance value out of range */
    XV_ERR_CAL_APPLY_W = -106,    /* XVCalibration12_16_W: invalid handle */
    XV_ERR_CAL_APPLY_CMYK = -107, /* XVCalibration12_16_CMYK: invalid handle */
};

#define XV_CAL_ENTRIES 4081
#define XV_OUT_FULL 65280 /* full ink on the 16-bit scale, 255 x 256 */

/* Tables 0 K, 1 Y, 2 C, 3 M, 4 W for every pixel, 5 W for transparent-colour
 * pixels (white jobs only). Index: input ink amount 0..4080. */
typedef struct _XV_CALIBRATION_PARAM {
    uint16_t table[6][XV_CAL_ENTRIES];
} _XV_CALIBRATION_PARAM;

typedef _XV_CALIBRATION_PARAM *XV_CALIBRATION_HANDLE;
#define XV_INVALID_CALIBRATION ((XV_CALIBRATION_HANDLE)(intptr_t)-1)

ZT_BEGIN_C

/* Reads path (".xvc") and the driver folder's colour balance; the handle,
 * or XV_INVALID_CALIBRATION with the code in *err. spare is not read. */
XV_CALIBRATION_HANDLE OpenXVCalibration12Param(const char *path, int cyanBal, int magentaBal, int yellowBal,
                                               int blackBal, int8_t white, int whiteLevel, uint16_t whiteFloor,
                                               int spare, int8_t layoutMaterialBlack, int8_t pureCMYK, int *err,
                                               int8_t normalise);
int CloseXVCalibration12Param(XV_CALIBRATION_HANDLE cal);

/* Builds the tables from curves already read (and balanced): C, M, Y, K,
 * then with white W0, W10, W20, W30, W40. Null only when memory runs out. */
XV_CALIBRATION_HANDLE XVCalibrationFromCurves(const uint16_t (*curves)[256], int8_t white, int whiteLevel,
                                              uint16_t whiteFloor, int8_t layoutMaterialBlack, int8_t pureCMYK,
                                              int8_t normalise);

/* value := table[value] for planes[c][start .. start + count - 1].
 * Values above 4080 are taken as 4080. */
int XVCalibration12_16(XV_CALIBRATION_HANDLE cal, uint16_t **planes, int count, int start);
int XVCalibration12_16_CMYK(XV_CALIBRATION_HANDLE cal, uint16_t **planes, int count, int start);
int XVCalibration12_16_W(XV_CALIBRATION_HANDLE cal, uint16_t **planes, int count, int start);

const uint16_t *GetForTransTable(XV_CALIBRATION_HANDLE cal);   /* table 5 */
const uint16_t *GetForNoTransTable(XV_CALIBRATION_HANDLE cal); /* table 4 */

/* Bends the four 256-entry curves by the gammas of the driver folder's
 * balance file ("ZTQ510.xvcb"); 0, -102 or -104. */
int OpenBalanceFile(uint16_t *c, uint16_t *m, uint16_t *y, uint16_t *k, int cyanBal, int magentaBal, int yellowBal,
                    int blackBal);
/* The same with the balance file at path. */
int OpenBalanceFileAt(const char *path, uint16_t *c, uint16_t *m, uint16_t *y, uint16_t *k, int cyanBal, int magentaBal,
                      int yellowBal, int blackBal);

/* 256 curve entries to 4081: entry 16k + l = ((16 - l) s[k] + l s[k+1]) / 16. */
void Make4081Data(const uint16_t *s, uint16_t *out);

ZT_END_C

#endif
