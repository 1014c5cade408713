/* The image pipeline's job records, filled from a checked option record. */
#ifndef ZTQ510_PRINT_INFO_H
#define ZTQ510_PRINT_INFO_H

#include <stddef.h>
#include <stdint.h>

#include "ZTQ510Option.h"
#include "ZTQEnviron.h"

/* Natural alignment, not packed. */
typedef struct PRINT_INFO {
    int32_t iInk; /* 0 colour, 1 white, 2 white and colour, 3 black */
    char szPlatenName[16];
    int32_t iPlatenReserved[5];
    int32_t iPlatenWidth; /* 1/600 inch */
    int32_t iPlatenHeight;
    int32_t iPlatenOffsetX;
    int32_t iPlatenOffsetY;
    int32_t iCompressionType; /* COMPRESSION_TYPE */
    int32_t iCompressionParam;
    int32_t iCopies;
    uint8_t byGap[129];
    char szJobName[128];
    uint8_t bHeadFastMove;
    int32_t iSpare1;
    uint8_t bUniDirection;
    uint8_t byChecksumMode; /* 0 none, 1 checksum records */
    uint8_t bDirectionFlag;
    int32_t iWhiteLayers;
    uint8_t bMaterialBlack;
    uint8_t bMultiple;
    int32_t iDoublePrint;
    uint8_t bColorToWhite;
    int32_t iPrintMethod; /* 0 garment, 1 roll, 2 cut sheet */
    int32_t iQuality;
    uint8_t bConvICC;
} PRINT_INFO;

/* The white settings of OUTPUT_INFO, from bWhite to fWhiteFactor, handed on
 * as one record to the white choke and the line setter. */
typedef struct WHITEDATA_TYPE {
    uint8_t bWhite;
    uint8_t bSpare1;
    uint8_t bSpare2;
    uint8_t bSpare3;
    int32_t iColorLayout;
    int32_t iMultiWhite;
    int32_t iChokeX;
    int32_t iChokeY;
    uint8_t bSpare4;
    uint8_t bSpare5;
    uint8_t bSpare6;
    uint8_t bSpare7;
    int32_t iMaskValue;
    int32_t iMask;
    int32_t iPrintTime;
    int32_t iHighlight;
    int32_t iWhiteCeiling;
    int32_t iWhiteFloor;
    int32_t iWhitePassTotal;
    int32_t iWhiteness;
    int32_t iMinWhite;
    int32_t iWhiteLayerMode;
    int32_t iWhiteCapacity;
    uint8_t bWhiteScale;
    uint8_t bEcoMode;
    uint8_t bFastMode;
    uint8_t bSpare8;
    int32_t iWhiteEnhance;
    int32_t iWhiteEnhanceNonBleed;
    int32_t iNonBleedLevel1;
    int32_t iNonBleedLevel2;
    int32_t iWhitenessNonBleed;
    float fWhiteFactor;
} WHITEDATA_TYPE;

typedef struct OUTPUT_INFO {
    int32_t iResolutionH; /* RESOLUTION: 3 is 1200 dpi */
    int32_t iResolutionV;
    int32_t iQualityMode;
    int32_t iInkVolumeMode;
    int32_t iOutputKind; /* 0 no preview, 1 print file, 2 printer */
    uint8_t bAutoSetting;
    uint8_t byGap[3];
    /* white settings: same layout as WHITEDATA_TYPE */
    uint8_t bWhite;
    uint8_t bSpare1;
    uint8_t bSpare2;
    uint8_t bSpare3;
    int32_t iColorLayout;
    int32_t iMultiWhite;
    int32_t iChokeX;
    int32_t iChokeY;
    uint8_t bSpare4;
    uint8_t bSpare5;
    uint8_t bSpare6;
    uint8_t bSpare7;
    int32_t iMaskValue;
    int32_t iMask;
    int32_t iPrintTime;
    int32_t iHighlight;
    int32_t iWhiteCeiling;
    int32_t iWhiteFloor;
    int32_t iWhitePassTotal;
    int32_t iWhiteness;
    int32_t iMinWhite;
    int32_t iWhiteLayerMode;
    int32_t iWhiteCapacity;
    uint8_t bWhiteScale;
    uint8_t bEcoMode;
    uint8_t bFastMode;
    uint8_t bSpare8;
    int32_t iWhiteEnhance;
    int32_t iWhiteEnhanceNonBleed;
    int32_t iNonBleedLevel1;
    int32_t iNonBleedLevel2;
    int32_t iWhitenessNonBleed;
    float fWhiteFactor;
    /* end of white settings */
    uint8_t bTransColor;
    uint32_t colorTrans; /* 0x00BBGGRR */
    int32_t iTolerance;
    int32_t iSaturation;
    int32_t iBrightness;
    int32_t iContrast;
    uint8_t bPause;
    int32_t iPauseSpan;
    uint8_t bDivide;
    int32_t iDivideSpan;
    int32_t iBalance[4]; /* cyan, magenta, yellow, black */
    int32_t iInkVolumeIndex;
    char cCalFilePath[260];
    char cProfileFilePath[260];
    char cImproveFilePath[260];
    int32_t iInkLimit;
    int32_t iAutoParam;
    int32_t BinarizationType; /* BINARIZATION_TYPE */
    uint8_t bSpare9;
    float fInkLimitFactor;
    int32_t iSpare4;
    uint8_t bColorOff;
    uint8_t bBleedReduce;
    int32_t iTransLayer;
    char szTransFile[260];
    uint8_t bPureCMYK;
    uint8_t bInputCMYK;
    int32_t iWidthCMYK;
    int32_t iHeightCMYK;
    char cCMYKFilePath[260];
    uint8_t bInputKQ13TBL;
    char cKQ13TBLFilePath[260];
    int32_t iColorType;
    int32_t iColorSize;
    ENVIRON_DATA EnvironData;
} OUTPUT_INFO;

#ifdef __cplusplus
static_assert(offsetof(OUTPUT_INFO, bWhite) == 24, "white settings start aligned");
static_assert(offsetof(OUTPUT_INFO, fWhiteFactor) - offsetof(OUTPUT_INFO, bWhite) ==
                  offsetof(WHITEDATA_TYPE, fWhiteFactor),
              "white settings keep the WHITEDATA_TYPE layout");
static_assert(sizeof(WHITEDATA_TYPE) == offsetof(WHITEDATA_TYPE, fWhiteFactor) + sizeof(float),
              "WHITEDATA_TYPE has no tail padding");
#endif

/* The pipeline's records from a checked and adjusted option record. */
ZT_API PRINT_INFO *ZTQ510_OptionToPrintInfo(PRINT_INFO *out, _ZTQ510_OPTION opt);
/* `toFile` is non-zero when the job's output is a print file. */
ZT_API OUTPUT_INFO *ZTQ510_OptionToOutputInfo(OUTPUT_INFO *out, int8_t toFile, _ZTQ510_OPTION opt);
/* Applies a debug JSON text to both records; text that does not parse
 * changes nothing. File names resolve inside the driver folder only. */
ZT_API void ParseDebugToInfoA(const char *json, PRINT_INFO *pi, OUTPUT_INFO *oi);

#ifdef __cplusplus
#include <cstring>
/* The white settings of an OUTPUT_INFO as one record. */
inline WHITEDATA_TYPE ZTWhiteDataOf(const OUTPUT_INFO &oi)
{
    WHITEDATA_TYPE w;
    std::memcpy(&w, &oi.bWhite, sizeof w);
    return w;
}
#endif

#endif
