/* The job option record of the ZTQ950HM and its option functions, carried
 * by the driver library. */
#ifndef ZTQ950HM_OPTION_H
#define ZTQ950HM_OPTION_H

#include <stddef.h>
#include <stdint.h>

#include "ZTQ510PrintInfo.h"
#include "zt_export.h"

#pragma pack(push, 1)
/* Packed, little-endian, passed by value. */
typedef struct _ZTQ950HM_OPTION {
    char szFileName[260];
    uint32_t uiCopies;
    char szJobName[128];
    uint8_t byPlatenSize;
    uint8_t byInk;
    uint8_t bySpare1;
    uint8_t bySpare2;
    uint8_t byLevel; /* 0..2 */
    uint8_t byOptionFlag;
    uint8_t byOptionValue; /* 1..20 with the flag */
    uint8_t byHighlight;
    uint8_t byMask;
    uint8_t byInkVolume;
    uint8_t byDoublePrint; /* 0..2 */
    uint8_t byOption;
    uint8_t byDoubling;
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
    int32_t iOptionWord;  /* 100..400 with the flag */
    uint32_t uiReserved1; /* 0x00010000 choke range 4..14, 0x00020000 film rules, low byte environment kind */
    uint32_t uiReserved2; /* version word of the environment record */
    uint32_t uiReserved3;
    uint32_t uiReserved4;
} _ZTQ950HM_OPTION;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(_ZTQ950HM_OPTION) == 714, "ZTQ950HM option record is 714 bytes");
#endif

/* The pipeline records of the ZTQ950HM: the ZTQ510 layouts. */
typedef PRINT_INFO ZTQ950HM_PRINT_INFO;
typedef OUTPUT_INFO ZTQ950HM_OUTPUT_INFO;

ZT_API int ZTQ950HM_CheckOption(int8_t flag, _ZTQ950HM_OPTION opt);
ZT_API void ZTQ950HM_ModifyOption(_ZTQ950HM_OPTION *opt);
ZT_API int ZTQ950HM_GetWhiteness(_ZTQ950HM_OPTION opt);
ZT_API int ZTQ950HM_GetPrintTime(_ZTQ950HM_OPTION opt);
ZT_API int ZTQ950HM_GetPrintTimeDisp(_ZTQ950HM_OPTION opt);
ZT_API ZTQ950HM_PRINT_INFO *ZTQ950HM_OptionToPrintInfo(ZTQ950HM_PRINT_INFO *out, _ZTQ950HM_OPTION opt);
ZT_API ZTQ950HM_OUTPUT_INFO *ZTQ950HM_OptionToOutputInfo(ZTQ950HM_OUTPUT_INFO *out, int8_t toFile,
                                                         _ZTQ950HM_OPTION opt);

#endif
