/* The job option record of the ZTQ510 and its JSON form. */
#ifndef ZTQ510_OPTION_H
#define ZTQ510_OPTION_H

#include <stddef.h>
#include <stdint.h>

#include "zt_export.h"

#pragma pack(push, 1)
/* Packed, little-endian, passed by value across the C interface. */
typedef struct _ZTQ510_OPTION {
    char szFileName[260];
    uint32_t uiCopies;
    char szJobName[128];
    uint8_t byPrintMethod;
    uint8_t byPlatenSize;
    uint8_t byInk;
    uint8_t byResolution;
    int8_t bEcoMode;
    uint8_t byQuality;
    uint8_t byInkVolume;
    uint8_t byDoublePrint;
    uint8_t byHighlight;
    uint8_t byMask;
    uint8_t byWhiteEnhance;
    uint8_t byWhiteEnhanceNonBleed;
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
    int8_t bBleedReduce;
    uint8_t bySaturation;
    uint8_t byBrightness;
    uint8_t byContrast;
    int32_t iCyanBalance;
    int32_t iMagentaBalance;
    int32_t iYellowBalance;
    int32_t iBlackBalance;
    int8_t bUniDirection;
    int8_t bConvICC;
    uint8_t byTransLayer;
    char szTransFile[260];
    uint32_t uiReserved1;
    uint32_t uiReserved2;
    uint32_t uiReserved3;
    uint32_t uiReserved4;
} _ZTQ510_OPTION;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(_ZTQ510_OPTION) == 718, "option record is 718 bytes");
static_assert(offsetof(_ZTQ510_OPTION, uiCopies) == 260, "layout");
static_assert(offsetof(_ZTQ510_OPTION, byPrintMethod) == 392, "layout");
static_assert(offsetof(_ZTQ510_OPTION, colorTrans) == 412, "layout");
static_assert(offsetof(_ZTQ510_OPTION, iCyanBalance) == 423, "layout");
static_assert(offsetof(_ZTQ510_OPTION, bUniDirection) == 439, "layout");
static_assert(offsetof(_ZTQ510_OPTION, szTransFile) == 442, "layout");
static_assert(offsetof(_ZTQ510_OPTION, uiReserved1) == 702, "layout");
static_assert(offsetof(_ZTQ510_OPTION, uiReserved4) == 714, "layout");
#endif

#endif
