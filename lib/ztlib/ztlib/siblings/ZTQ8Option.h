/* The job option record of the ZTQ8 and its option functions, carried
 * by the driver library. */
#ifndef ZTQ8_OPTION_H
#define ZTQ8_OPTION_H

#include <stddef.h>
#include <stdint.h>

#include "ZTQ510PrintInfo.h"
#include "zt_export.h"

#pragma pack(push, 1)
/* Packed, little-endian, passed by value. */
typedef struct _ZTQ8_OPTION {
    char szFileName[260];
    uint32_t uiCopies;
    char szJobName[128];
    uint8_t byPrintMethod; /* 0 garment, 2 cut-sheet film */
    uint8_t byPlatenSize;
    uint8_t byOptionFlag;
    uint8_t byOptionValue; /* 0..7 */
    uint8_t byInk;
    uint8_t byWhiteOption; /* 0..1 */
    uint8_t byResolution;
    uint8_t bySpare1;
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
} _ZTQ8_OPTION;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(_ZTQ8_OPTION) == 715, "ZTQ8 option record is 715 bytes");
#endif

/* The pipeline records of the ZTQ8: the ZTQ510 layouts. */
typedef PRINT_INFO ZTQ8_PRINT_INFO;
typedef OUTPUT_INFO ZTQ8_OUTPUT_INFO;

ZT_API int ZTQ8_CheckOption(int8_t flag, _ZTQ8_OPTION opt);
ZT_API void ZTQ8_ModifyOption(_ZTQ8_OPTION *opt);
ZT_API int ZTQ8_GetWhiteness(_ZTQ8_OPTION opt);
ZT_API int ZTQ8_GetPrintTime(_ZTQ8_OPTION opt);
ZT_API int ZTQ8_GetPrintTimeDisp(_ZTQ8_OPTION opt);
ZT_API ZTQ8_PRINT_INFO *ZTQ8_OptionToPrintInfo(ZTQ8_PRINT_INFO *out, _ZTQ8_OPTION opt);
ZT_API ZTQ8_OUTPUT_INFO *ZTQ8_OptionToOutputInfo(ZTQ8_OUTPUT_INFO *out, int8_t toFile, _ZTQ8_OPTION opt);

#endif
