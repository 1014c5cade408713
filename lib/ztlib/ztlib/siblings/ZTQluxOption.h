/* The job option record of the ZTQlux and its option functions, carried
 * by the driver library. */
#ifndef ZTQLUX_OPTION_H
#define ZTQLUX_OPTION_H

#include <stddef.h>
#include <stdint.h>

#include "ZTQ510PrintInfo.h"
#include "zt_export.h"

#pragma pack(push, 1)
/* Packed, little-endian, passed by value. */
typedef struct _ZTQlux_OPTION {
    char szFileName[260];
    uint32_t uiCopies;
    char szJobName[128];
    uint8_t byPrintMethod; /* 0 garment, 1 roll film, 2 cut-sheet film */
    uint8_t byPlatenSize;
    uint8_t byInk;
    uint8_t byWhiteOption; /* 0..1 */
    uint8_t byResolution;
    int8_t bEcoMode;
    uint8_t byQuality; /* 0..2 */
    uint8_t byHighlight;
    uint8_t byMask;
    uint8_t byInkVolume;
    uint8_t byDoublePrint;
    int8_t bFastMode;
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
    uint8_t bySaturation;
    uint8_t byBrightness;
    uint8_t byContrast;
    int32_t iCyanBalance;
    int32_t iMagentaBalance;
    int32_t iYellowBalance;
    int32_t iBlackBalance;
    int8_t bUniDirection;
    uint8_t byTransLayer;
    char szTransFile[260];
    uint32_t uiReserved1; /* 0x00010000 choke range 4..14, 0x00020000 film rules, low byte environment kind */
    uint32_t uiReserved2; /* version word of the environment record */
    uint32_t uiReserved3;
    uint32_t uiReserved4;
} _ZTQlux_OPTION;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(_ZTQlux_OPTION) == 715, "ZTQlux option record is 715 bytes");
#endif

/* The pipeline records of the ZTQlux: the ZTQ510 layouts. */
typedef PRINT_INFO ZTQlux_PRINT_INFO;
typedef OUTPUT_INFO ZTQlux_OUTPUT_INFO;

ZT_API int ZTQlux_CheckOption(int8_t flag, _ZTQlux_OPTION opt);
ZT_API void ZTQlux_ModifyOption(_ZTQlux_OPTION *opt);
ZT_API int ZTQlux_GetWhiteness(_ZTQlux_OPTION opt);
ZT_API int ZTQlux_GetPrintTime(_ZTQlux_OPTION opt);
ZT_API int ZTQlux_GetPrintTimeDisp(_ZTQlux_OPTION opt);
ZT_API ZTQlux_PRINT_INFO *ZTQlux_OptionToPrintInfo(ZTQlux_PRINT_INFO *out, _ZTQlux_OPTION opt);
ZT_API ZTQlux_OUTPUT_INFO *ZTQlux_OptionToOutputInfo(ZTQlux_OUTPUT_INFO *out, int8_t toFile, _ZTQlux_OPTION opt);

#endif
