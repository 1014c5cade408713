/* The print-file tools for outside programs: a file's summary and preview,
 * its print time, and the transforms that write new print files. Flat C;
 * nothing throws, prints or is kept between calls. */
#ifndef ZT_XVP_ZTXVPAPI_H
#define ZT_XVP_ZTXVPAPI_H

#include <stddef.h>
#include <stdint.h>

#include "zt_export.h"

#pragma pack(push, 1)
/* Summary of a print file; 32-bit values little-endian and unaligned. */
typedef struct EXTRACT_INFO {
    char szJobName[128];
    char szDate[20]; /* local time, "%d/%m/%Y %H:%M"; empty without a date */
    uint8_t byQuality;
    char szPlatenName[8];
    uint8_t byInkKind;
    uint8_t byEcoMode;
    uint8_t byPrintQuality;
    uint8_t byPreviewMode;
    uint8_t byInkVolume;
    uint8_t byPauseClass;
    uint8_t byHighlight;
    uint8_t byMask;
    uint8_t byWhiteEnhance;
    uint8_t byWhiteEnhanceNonBleed;
    int32_t iPrintTime;
    int32_t iWhiteness;
    uint8_t bFastMode;
    uint8_t bWhitePause;
    uint8_t byWhitePause;
    uint8_t bColorPause;
    uint8_t byColorPause;
    uint8_t bMaterialBlack;
    uint8_t bMultiple;
    uint8_t bTransColor;
    int32_t colorTrans; /* 0x00BBGGRR */
    uint8_t byTolerance;
    uint8_t byMinWhite;
    uint8_t byChoke;
    uint8_t bBleedReduce;
    uint8_t bySaturation;
    uint8_t byBrightness;
    uint8_t byContrast;
    int32_t iBalance[4]; /* cyan, magenta, yellow, black */
    uint8_t bUniDirection;
    int32_t iColorInk;
    int32_t iWhiteInk;
    int32_t iPrintCount;
} EXTRACT_INFO;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(EXTRACT_INFO) == 223, "EXTRACT_INFO is 223 bytes");
static_assert(offsetof(EXTRACT_INFO, iPrintTime) == 167, "layout");
static_assert(offsetof(EXTRACT_INFO, colorTrans) == 183, "layout");
static_assert(offsetof(EXTRACT_INFO, iBalance) == 194, "layout");
static_assert(offsetof(EXTRACT_INFO, iPrintCount) == 219, "layout");
#endif

ZT_BEGIN_C

/* Loads the file named by `path`; on a failed load (-2201) the reader's text
 * replaces the path, never longer than the path was. The preview is written
 * as a PNG when pngPath is given (requested size 0 x 0: natural). */
ZT_EXPORT int32_t ZTExtractData(char *path, EXTRACT_INFO *info, const char *pngPath, int32_t width, int32_t height);
/* Seconds as decimal digits into outPath, or onto standard output when it is empty. */
ZT_EXPORT int32_t ZTPrintTime(const char *path, const char *outPath);
ZT_EXPORT int32_t ZTStackData(const char *first, const char *second, int32_t pause, const char *output);
ZT_EXPORT int32_t ZTStackData_WKD(const char *first, const char *second, int32_t pause, int32_t level,
                                  const char *output);
ZT_EXPORT int32_t ZTMergeData(const char *white, const char *colour, const char *output);
ZT_EXPORT int32_t ZTSplitData(const char *input, const char *white, const char *colour);
ZT_EXPORT int32_t ZTModifyDivide2(const char *input, const char *output, uint8_t first, uint8_t second);
ZT_EXPORT int32_t ZTPolyEData(const char *input, const char *output, int32_t level);
ZT_EXPORT int32_t ZTReversalData(const char *input, const char *output, int32_t level);

ZT_END_C

#endif
