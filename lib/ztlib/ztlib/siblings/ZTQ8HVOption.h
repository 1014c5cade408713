/* The job option record of the ZTQ8HV and its option functions, carried
 * by the driver library. */
#ifndef ZTQ8HV_OPTION_H
#define ZTQ8HV_OPTION_H

#include <stddef.h>
#include <stdint.h>

#include "ZTQ510PrintInfo.h"
#include "zt_export.h"

#pragma pack(push, 1)
/* Packed, little-endian, passed by value. */
typedef struct _ZTQ8HV_OPTION {
    char szFileName[260];
    uint32_t uiCopies;
    char szJobName[128];
    uint8_t byPrintMethod; /* 0 garment, 2 cut-sheet film */
    uint8_t byPlatenSize;
    uint8_t byOptionFlag;
    uint8_t byOptionValue; /* 0..7 */
    uint8_t byInk;
    uint8_t byOption1;
    uint8_t byWhiteOption; /* 0..1 */
    uint8_t byOption3;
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
    uint8_t bySpare2;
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
} _ZTQ8HV_OPTION;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(_ZTQ8HV_OPTION) == 726, "ZTQ8HV option record is 726 bytes");
#endif

/* The pipeline records of the ZTQ8HV: the ZTQ510 layouts. */
typedef PRINT_INFO ZTQ8HV_PRINT_INFO;
typedef OUTPUT_INFO ZTQ8HV_OUTPUT_INFO;

ZT_API int ZTQ8HV_CheckOption(int8_t flag, _ZTQ8HV_OPTION opt);
ZT_API void ZTQ8HV_ModifyOption(_ZTQ8HV_OPTION *opt);
ZT_API int ZTQ8HV_GetWhiteness(_ZTQ8HV_OPTION opt);
ZT_API int ZTQ8HV_GetPrintTime(_ZTQ8HV_OPTION opt);
ZT_API int ZTQ8HV_GetPrintTimeDisp(_ZTQ8HV_OPTION opt);
ZT_API ZTQ8HV_PRINT_INFO *ZTQ8HV_OptionToPrintInfo(ZTQ8HV_PRINT_INFO *out, _ZTQ8HV_OPTION opt);
ZT_API ZTQ8HV_OUTPUT_INFO *ZTQ8HV_OptionToOutputInfo(ZTQ8HV_OUTPUT_INFO *out, int8_t toFile, _ZTQ8HV_OPTION opt);

#endif
