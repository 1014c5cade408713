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

/* Defaults, JSON form and checks of the option record. None of these throws. */
ZT_API _ZTQ510_OPTION *DefaultOption(_ZTQ510_OPTION *opt);
/* Fills `opt` from JSON text; text that does not parse gives the defaults. */
ZT_API _ZTQ510_OPTION *ParseOptionA(_ZTQ510_OPTION *opt, const char *json);
/* Number of members whose key is not a field name; -1 when not JSON. */
ZT_API int ValidateOptionA(const char *json);
/* Writes the record as compact JSON into `dst` (`len` bytes), always
 * NUL-terminated and zero-filled; a text that does not fit is cut. */
ZT_API void MakeJsonOptionA(char *dst, size_t len, _ZTQ510_OPTION opt);

/* 0 when the record may be printed, else the first failing code
 * (-1101..-1149). A non-zero `flag` allows a minimum white of 0. */
ZT_API int ZTQ510_CheckOption(int8_t flag, _ZTQ510_OPTION opt);
/* Resets what the print method and ink set do not use. */
ZT_API void ZTQ510_ModifyOption(_ZTQ510_OPTION *opt);
ZT_API int ZTQ510_GetWhiteness(_ZTQ510_OPTION opt);
ZT_API int ZTQ510_GetPrintTime(_ZTQ510_OPTION opt);
ZT_API int ZTQ510_GetPrintTimeDisp(_ZTQ510_OPTION opt);

/* Option check codes. */
enum {
    ZTQ510_ERR_FILENAME = -1101,
    ZTQ510_ERR_COPIES = -1102,
    ZTQ510_ERR_PLATEN = -1105,
    ZTQ510_ERR_INK = -1106,
    ZTQ510_ERR_RESOLUTION = -1107,
    ZTQ510_ERR_HIGHLIGHT = -1108,
    ZTQ510_ERR_MASK = -1109,
    ZTQ510_ERR_INKVOLUME = -1110,
    ZTQ510_ERR_DOUBLEPRINT = -1111,
    ZTQ510_ERR_TOLERANCE = -1116,
    ZTQ510_ERR_MINWHITE = -1117,
    ZTQ510_ERR_CHOKE = -1118,
    ZTQ510_ERR_SATURATION = -1120,
    ZTQ510_ERR_BRIGHTNESS = -1121,
    ZTQ510_ERR_CONTRAST = -1122,
    ZTQ510_ERR_CYAN = -1123,
    ZTQ510_ERR_MAGENTA = -1124,
    ZTQ510_ERR_YELLOW = -1125,
    ZTQ510_ERR_TRANSLAYER = -1127,
    ZTQ510_ERR_TRANSFILE_OPEN = -1128,
    ZTQ510_ERR_TRANSFILE_SHORT = -1129,
    ZTQ510_ERR_TRANSFILE_HEADER = -1130,
    ZTQ510_ERR_TRANSFILE_PLATEN = -1132,
    ZTQ510_ERR_BLACK = -1133,
    ZTQ510_ERR_PAUSESPAN = -1135,
    ZTQ510_ERR_DIVIDESPAN = -1137,
    ZTQ510_ERR_WHITEENHANCE = -1147,
    ZTQ510_ERR_METHOD = -1148,
    ZTQ510_ERR_NONBLEED = -1149
};

#endif
