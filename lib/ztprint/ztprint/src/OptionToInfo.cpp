// The pipeline's job records from a checked and adjusted option record.
#include <cstring>

#include "OptionRules.h"
#include "ZTQ510PrintInfo.h"

using namespace ztoption;

namespace {

// The layout must match the PRINT_INFO fields from szPlatenName up to iCompressionType; the
// static_assert below checks the size, and a row is copied there as one block.
struct PlatenRow {
    char name[16];
    int32_t reserved[5];
    int32_t width; // 1/600 inch
    int32_t height;
    int32_t offsetX; // (8400 - width) / 2: centred on the 14-inch platen
    int32_t offsetY;
};

// Indexed by byPlatenSize; index 7 is the default platen. Example: the 10x12 row has width 6000,
// so offsetX is (8400-6000)/2 = 1200.
const PlatenRow kPlatens[8] = {
    {"16x21", {}, 9600, 12600, -600, -600},   {"16x18", {}, 9600, 10800, -600, -600},
    {"14x16", {}, 8400, 9600, 0, 0},          {"10x12", {}, 6000, 7200, 1200, 1200},
    {"7 x 8", {}, 4200, 4800, 2100, 1800},    {"24x24", {}, 14400, 14400, -3000, -1169},
    {"18x22", {}, 10800, 13200, -1200, -694}, {"14x16.5", {}, 8400, 9924, 0, 0},
};

// Calibration blend level by mask level 0..5.
const int32_t kMaskValues[6] = {20, 0, 10, 20, 30, 40};

// Out-of-range indices use the last entry: index 9 on the 8 platen rows gives row 7.
template <typename T, size_t N> const T &At(const T (&table)[N], unsigned index)
{
    return table[index < N ? index : N - 1];
}

// Copies a text field that a C caller may have left unterminated.
void CopyText(char *dst, size_t dstSize, const char *src, size_t srcSize)
{
    size_t n = strnlen(src, srcSize);
    if (n > dstSize - 1)
        n = dstSize - 1;
    std::memcpy(dst, src, n);
    std::memset(dst + n, 0, dstSize - n);
}

void FillEnvironment(ENVIRON_DATA *env, const _ZTQ510_OPTION &opt)
{
    std::memset(env, 0, sizeof *env);
    // The kind comes from the low byte of uiReserved1, with 0 read as 4. Kind 3 puts uiReserved2
    // in the third version slot; every other kind puts it in the first.
    env->byKind = static_cast<uint8_t>(opt.uiReserved1 & 0xFF);
    if (env->byKind == 0)
        env->byKind = 4;
    if (env->byKind == 3) {
        env->uiVersion[0] = 0xFFFFFFFFu;
        env->uiVersion[1] = 0;
        env->uiVersion[2] = opt.uiReserved2;
    } else {
        env->uiVersion[0] = opt.uiReserved2;
        env->uiVersion[1] = 0xFFFFFFFFu;
        env->uiVersion[2] = 0;
    }
    ZTQ_SUB_OptionToEnvironData(env, 1024);
}

} // namespace

ZT_API PRINT_INFO *ZTQ510_OptionToPrintInfo(PRINT_INFO *out, _ZTQ510_OPTION opt)
{
    if (!out)
        return out;
    unsigned char *p = reinterpret_cast<unsigned char *>(out);
    const size_t after = offsetof(PRINT_INFO, iCopies) + sizeof out->iCopies;
    // Bytes after iCopies are zeroed, so any field there not set below reads 0. Unassigned bytes
    // up to the end of iCopies keep the caller's values.
    std::memset(p + after, 0, sizeof *out - after);

    out->iInk = opt.byInk;
    static_assert(sizeof(PlatenRow) == offsetof(PRINT_INFO, iCompressionType) - offsetof(PRINT_INFO, szPlatenName),
                  "a platen row fills the platen fields");
    std::memcpy(out->szPlatenName, &At(kPlatens, opt.byPlatenSize), sizeof(PlatenRow));
    out->iCompressionType = 1; // run-length
    out->iCompressionParam = 99;
    out->iCopies = static_cast<int32_t>(opt.uiCopies);
    CopyText(out->szJobName, sizeof out->szJobName, opt.szJobName, sizeof opt.szJobName);
    out->bHeadFastMove = 1;
    out->bUniDirection = static_cast<uint8_t>(opt.bUniDirection);
    out->iWhiteLayers = 1;
    out->bMaterialBlack = static_cast<uint8_t>(opt.bMaterialBlack);
    out->bMultiple = static_cast<uint8_t>(opt.bMultiple);
    out->iDoublePrint = opt.byDoublePrint;
    out->iPrintMethod = opt.byPrintMethod;
    // Garment jobs send quality 0; other methods send byQuality+1, so the default quality 1
    // becomes 2.
    out->iQuality = opt.byPrintMethod == kMethodGarment ? 0 : opt.byQuality + 1;
    out->bConvICC = static_cast<uint8_t>(opt.bConvICC);
    return out;
}

ZT_API OUTPUT_INFO *ZTQ510_OptionToOutputInfo(OUTPUT_INFO *out, int8_t toFile, _ZTQ510_OPTION opt)
{
    if (!out)
        return out;
    unsigned char *p = reinterpret_cast<unsigned char *>(out);
    // Only the bytes from bAutoSetting onward are cleared; anything before it that is not assigned
    // below keeps the caller's value.
    const size_t from = offsetof(OUTPUT_INFO, bAutoSetting);
    std::memset(p + from, 0, sizeof *out - from);

    out->iResolutionH = 3; // 1200 dpi
    out->iResolutionV = 3;
    // Resolution 4 maps to 0, resolution 5 to 2, and any other value to 1.
    out->iQualityMode = opt.byResolution == 4 ? 0 : opt.byResolution == 5 ? 2 : 1;
    out->iInkVolumeMode = 0;
    // Trans layer 1 gives output kind 0 whatever `toFile` says; otherwise it is 1 for a file and 2
    // for anything else.
    out->iOutputKind = opt.byTransLayer == 1 ? 0 : toFile ? 1 : 2;
    out->bAutoSetting = 1;

    out->bWhite = WhiteUsed(opt) ? 1 : 0;
    out->bSpare1 = 1;
    // Ink 2 gives layout 1 with material black and 2 without; every other ink gives 3.
    out->iColorLayout = opt.byInk == 2 ? (opt.bMaterialBlack ? 1 : 2) : 3;
    out->iChokeX = opt.byChoke;
    out->iChokeY = opt.byChoke;
    out->bSpare4 = 1;
    out->iMaskValue = At(kMaskValues, opt.byMask);
    out->iMask = opt.byMask;
    out->iPrintTime = ZTQ510_GetPrintTime(opt);
    out->iHighlight = opt.byHighlight;
    out->iWhiteness = ZTQ510_GetWhiteness(opt);
    out->iMinWhite = opt.byMinWhite;
    // Mode 4 needs a whiteness of at least 401, white in use, and either multiple off or pause or
    // divide on; anything else gives 2.
    out->iWhiteLayerMode =
        (out->iWhiteness >= 401 && out->bWhite && (!opt.bMultiple || opt.bPause || opt.bDivide)) ? 4 : 2;
    out->bWhiteScale = 1;
    out->bEcoMode = static_cast<uint8_t>(opt.bEcoMode);
    out->bFastMode = static_cast<uint8_t>(opt.bFastMode);
    out->iWhiteEnhance = opt.byWhiteEnhance;
    out->iWhiteEnhanceNonBleed = opt.byWhiteEnhanceNonBleed;
    out->iNonBleedLevel1 = opt.byWhiteEnhanceNonBleed ? 100 : 0;
    out->iNonBleedLevel2 = opt.byWhiteEnhanceNonBleed ? 100 : 0;
    // The non-bleed whiteness uses a copy whose white enhance is min(enhance, 3) minus the
    // non-bleed level. Example: enhance 5 and non-bleed 2 give 3-2=1, so an ink-2 garment job adds
    // 25 to the base whiteness.
    _ZTQ510_OPTION nonBleed = opt;
    const uint8_t capped = opt.byWhiteEnhance < 3 ? opt.byWhiteEnhance : 3;
    nonBleed.byWhiteEnhance = static_cast<uint8_t>(capped - opt.byWhiteEnhanceNonBleed);
    out->iWhitenessNonBleed = ZTQ510_GetWhiteness(nonBleed);
    out->fWhiteFactor = opt.byPrintMethod == kMethodGarment ? 0.88f : 0.95f;

    out->bTransColor = static_cast<uint8_t>(opt.bTransColor);
    out->colorTrans = opt.colorTrans;
    // Tolerance is sent one higher: the default 30 goes out as 31.
    out->iTolerance = opt.byTolerance + 1;
    out->iSaturation = opt.bySaturation;
    out->iBrightness = opt.byBrightness;
    out->iContrast = opt.byContrast;
    out->bPause = static_cast<uint8_t>(opt.bPause);
    out->iPauseSpan = opt.byPauseSpan;
    out->bDivide = static_cast<uint8_t>(opt.bDivide);
    out->iDivideSpan = opt.byDivideSpan;
    out->iBalance[0] = opt.iCyanBalance;
    out->iBalance[1] = opt.iMagentaBalance;
    out->iBalance[2] = opt.iYellowBalance;
    out->iBalance[3] = opt.iBlackBalance;
    // The index runs opposite to the volume: volume 10 gives index 0, and volume 1 gives 9.
    out->iInkVolumeIndex = 10 - opt.byInkVolume;
    out->iSpare4 = 1;
    out->bBleedReduce = static_cast<uint8_t>(opt.bBleedReduce);
    out->iTransLayer = opt.byTransLayer;
    CopyText(out->szTransFile, sizeof out->szTransFile, opt.szTransFile, sizeof opt.szTransFile);

    // This goes last, so the environment block is filled after the rest of the record is set.
    FillEnvironment(&out->EnvironData, opt);
    return out;
}
