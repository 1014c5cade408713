/* The job option record of the N4QZ and its option functions, carried
 * by the driver library. */
#ifndef N4QZ_OPTION_H
#define N4QZ_OPTION_H

#include <stddef.h>
#include <stdint.h>

#include "ZTQ510PrintInfo.h"
#include "zt_export.h"

#pragma pack(push, 1)
/* Packed, little-endian, passed by value. */
typedef struct _N4QZ_OPTION {
    char szFileName[260];
    uint32_t uiCopies;
    char szJobName[128];
    uint8_t byPlatenSize;
    uint8_t byOptionFlag;
    uint8_t byOptionValue; /* 0..7 */
    uint8_t byInk;
    uint8_t byOption1; /* 0..8 */
    uint8_t byMode;    /* non-zero: the flat white-time rules */
    uint8_t byOption3;
    uint8_t byResolution; /* 0..4 */
    uint8_t bySpare1;
    uint8_t bySpare2;
    uint8_t byHighlight;
    uint8_t byMask;
    uint8_t byInkVolume;
    uint8_t byDoublePrint;
    int8_t bDivide;
    uint8_t byDivideSpan;
    int8_t bPause;
    uint8_t byPauseSpan;
    int8_t bMaterialBlack;
    int8_t bMultiple;
    int8_t bTransColor;
    uint32_t colorTrans; /* 0x00BBGGRR */
    uint8_t byTolerance;
    uint8_t byMinWhite;
    uint8_t byChoke;
    uint8_t bySpare3;
    uint8_t bySaturation;
    uint8_t byBrightness;
    uint8_t byContrast;
    int32_t iCyanBalance;
    int32_t iMagentaBalance;
    int32_t iYellowBalance;
    int32_t iBlackBalance;
    int32_t iExtraBalance1; /* the model's two additional inks, -5..5 */
    int32_t iExtraBalance2;
    int8_t bUniDirection;
    uint8_t byTransLayer;
    char szTransFile[260];
    uint32_t uiReserved1; /* 0x00010000 choke range 4..14, 0x00020000 film rules, low byte environment kind */
    uint32_t uiReserved2; /* version word of the environment record */
    uint32_t uiReserved3;
    uint32_t uiReserved4;
} _N4QZ_OPTION;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(_N4QZ_OPTION) == 726, "N4QZ option record is 726 bytes");
#endif

/* The pipeline records of the N4QZ: the ZTQ510 layouts. */
typedef PRINT_INFO N4QZ_PRINT_INFO;
typedef OUTPUT_INFO N4QZ_OUTPUT_INFO;

ZT_API int N4QZ_CheckOption(int8_t flag, _N4QZ_OPTION opt);
ZT_API void N4QZ_ModifyOption(_N4QZ_OPTION *opt);
ZT_API int N4QZ_GetWhiteness(_N4QZ_OPTION opt);
ZT_API int N4QZ_GetPrintTime(_N4QZ_OPTION opt);
ZT_API int N4QZ_GetPrintTimeDisp(_N4QZ_OPTION opt);
ZT_API N4QZ_PRINT_INFO *N4QZ_OptionToPrintInfo(N4QZ_PRINT_INFO *out, _N4QZ_OPTION opt);
ZT_API N4QZ_OUTPUT_INFO *N4QZ_OptionToOutputInfo(N4QZ_OUTPUT_INFO *out, int8_t toFile, _N4QZ_OPTION opt);

#endif
