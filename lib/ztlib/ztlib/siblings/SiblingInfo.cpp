// The pipeline records of the sibling models, in the ZTQ510 layouts, with
// each model's platen table and environment model bit.
#include <cstring>

#include "SiblingRules.h"

namespace ztsib {
namespace {

// The row's bytes match PRINT_INFO from szPlatenName up to iCompressionType. One memcpy fills the
// name, reserved words, size and offsets, and the static_assert keeps the sizes equal. The ZTQ8
// and N4QZ numbers are six times the ZTQlux ones for the same size; for example, 16x21 is 9600
// against 1600.
struct PlatenRow {
    char name[16];
    int32_t reserved[5];
    int32_t width;
    int32_t height;
    int32_t offsetX;
    int32_t offsetY;
};
static_assert(sizeof(PlatenRow) == offsetof(PRINT_INFO, iCompressionType) - offsetof(PRINT_INFO, szPlatenName),
              "a platen row fills the platen fields");

// ZTQ8, ZTQ8HV, ZTQ950HM: the first seven ZTQ510 rows, "16x21" lower.
const PlatenRow kPlatensZtq8[7] = {
    {"16x21", {}, 9600, 12600, -600, -591},   {"16x18", {}, 9600, 10800, -600, -600},
    {"14x16", {}, 8400, 9600, 0, 0},          {"10x12", {}, 6000, 7200, 1200, 1200},
    {"7 x 8", {}, 4200, 4800, 2100, 1800},    {"24x24", {}, 14400, 14400, -3000, -1169},
    {"18x22", {}, 10800, 13200, -1200, -694},
};
// ZTQlux: 1/100 inch.
const PlatenRow kPlatensLux[5] = {
    {"16x21", {}, 1600, 2100, -100, -100}, {"16x18", {}, 1600, 1800, -100, -100}, {"14x16", {}, 1400, 1600, 0, 0},
    {"10x12", {}, 1000, 1200, 200, 200},   {"7 x 8", {}, 700, 800, 350, 300},
};
// N4QZ: the ZTQ8 rows with a larger first platen.
const PlatenRow kPlatensN4qz[7] = {
    {"22x23", {}, 13200, 13800, -2329, -2100}, {"16x18", {}, 9600, 10800, -600, -600},
    {"14x16", {}, 8400, 9600, 0, 0},           {"10x12", {}, 6000, 7200, 1200, 1200},
    {"7 x 8", {}, 4200, 4800, 2100, 1800},     {"24x24", {}, 14400, 14400, -3000, -1169},
    {"18x22", {}, 10800, 13200, -1200, -694},
};

// Indexed by the mask with clamping, so mask 0 gives the same 20 as mask 3, and any mask past 5
// gives 40.
const int32_t kMaskValues[6] = {20, 0, 10, 20, 30, 40};

const PlatenRow &PlatenOf(Model m, int index)
{
    // A negative platen index becomes a large unsigned value, so At clamps it to the last row.
    const unsigned i = static_cast<unsigned>(index);
    switch (m) {
    case Model::ZTQlux:
        return At(kPlatensLux, i);
    case Model::N4QZ:
        return At(kPlatensN4qz, i);
    default:
        return At(kPlatensZtq8, i);
    }
}

void CopyText(char *dst, size_t dstSize, const char *src, size_t srcSize)
{
    // At most srcSize bytes are read, so an unterminated source stays in bounds. The copy is cut
    // to dstSize-1 bytes and the rest is zero-filled, so dst always ends in a zero. dstSize must
    // be at least 1.
    size_t n = strnlen(src, srcSize);
    if (n > dstSize - 1)
        n = dstSize - 1;
    std::memcpy(dst, src, n);
    std::memset(dst + n, 0, dstSize - n);
}

void FillEnvironment(Model m, ENVIRON_DATA *env, const Fields &f)
{
    std::memset(env, 0, sizeof *env);
    // The low byte of reserved1 is the kind, and 0 defaults to 4. Kind 3 puts the version word in
    // slot 2 with all-ones in slot 0. Every other kind puts it in slot 0 with all-ones in slot 1.
    env->byKind = static_cast<uint8_t>(f.reserved1 & 0xFF);
    if (env->byKind == 0)
        env->byKind = 4;
    if (env->byKind == 3) {
        env->uiVersion[0] = 0xFFFFFFFFu;
        env->uiVersion[1] = 0;
        env->uiVersion[2] = f.reserved2;
    } else {
        env->uiVersion[0] = f.reserved2;
        env->uiVersion[1] = 0xFFFFFFFFu;
        env->uiVersion[2] = 0;
    }
    // Called last, on the already filled record, with this model's bit.
    ZTQ_SUB_OptionToEnvironData(env, ModelBit(m));
}

} // namespace

void ToPrintInfo(Model m, PRINT_INFO *out, const Fields &f)
{
    unsigned char *p = reinterpret_cast<unsigned char *>(out);
    // Only the bytes after iCopies are cleared. Earlier bytes keep the caller's contents unless
    // assigned below.
    const size_t after = offsetof(PRINT_INFO, iCopies) + sizeof out->iCopies;
    std::memset(p + after, 0, sizeof *out - after);
    out->iInk = f.ink;
    // Copies the whole row over the platen fields from szPlatenName onward, as the static_assert
    // above ensures.
    std::memcpy(out->szPlatenName, &PlatenOf(m, f.platen), sizeof(PlatenRow));
    out->iCompressionType = 1;
    out->iCompressionParam = 99;
    out->iCopies = static_cast<int32_t>(f.copies);
    CopyText(out->szJobName, sizeof out->szJobName, f.jobName, 128);
    out->bHeadFastMove = 1;
    out->bUniDirection = f.uniDirection;
    out->iWhiteLayers = 1;
    out->bMaterialBlack = f.materialBlack;
    out->bMultiple = f.multiple;
    out->iDoublePrint = f.doublePrint;
    out->iPrintMethod = f.method;
    // Film methods store the quality one-based; garment stores 0.
    out->iQuality = f.method == 0 ? 0 : f.quality + 1;
}

void ToOutputInfo(Model m, OUTPUT_INFO *out, int8_t toFile, const Fields &f)
{
    unsigned char *p = reinterpret_cast<unsigned char *>(out);
    // The bytes before bAutoSetting are not cleared, so any of them not assigned below keep what
    // the caller had.
    const size_t from = offsetof(OUTPUT_INFO, bAutoSetting);
    std::memset(p + from, 0, sizeof *out - from);
    out->iResolutionH = 3;
    out->iResolutionV = 3;
    // Resolution 4 maps to 0, 5 to 2, and every other value to 1.
    out->iQualityMode = f.resolution == 4 ? 0 : f.resolution == 5 ? 2 : 1;
    out->iInkVolumeMode = 0;
    // Trans layer 1 selects kind 0 whatever toFile says.
    out->iOutputKind = f.transLayer == 1 ? 0 : toFile ? 1 : 2;
    out->bAutoSetting = 1;
    out->bWhite = WhiteUsed(f) ? 1 : 0;
    out->bSpare1 = 1;
    // Ink 2 gives layout 1 on black material and 2 otherwise; every other ink gives 3.
    out->iColorLayout = f.ink == 2 ? (f.materialBlack ? 1 : 2) : 3;
    out->iChokeX = f.choke;
    out->iChokeY = f.choke;
    out->bSpare4 = 1;
    out->iMaskValue = At(kMaskValues, static_cast<unsigned>(f.mask));
    out->iMask = f.mask;
    out->iPrintTime = PrintTime(m, f);
    out->iHighlight = f.highlight;
    out->iWhiteness = Whiteness(m, f);
    out->iMinWhite = f.minWhite;
    // Mode 4 needs all of the following: a whiteness of at least 401, white in use, and either a
    // single pass or pause or divide set. Otherwise the mode is 2.
    out->iWhiteLayerMode = (out->iWhiteness >= 401 && out->bWhite && (!f.multiple || f.pause || f.divide)) ? 4 : 2;
    out->bWhiteScale = 1;
    out->bEcoMode = f.ecoMode;
    out->bFastMode = f.fastMode;
    out->iWhitenessNonBleed = out->iWhiteness; // no white enhancement in these models
    out->fWhiteFactor = f.method == 0 ? 0.88f : 0.95f;
    out->bTransColor = f.transColor;
    out->colorTrans = f.colorTrans;
    // Tolerance is stored one-based.
    out->iTolerance = f.tolerance + 1;
    out->iSaturation = f.saturation;
    out->iBrightness = f.brightness;
    out->iContrast = f.contrast;
    out->bPause = f.pause;
    out->iPauseSpan = f.pauseSpan;
    out->bDivide = f.divide;
    out->iDivideSpan = f.divideSpan;
    for (int i = 0; i < 4; ++i)
        out->iBalance[i] = f.balance[i];
    // The ink volume is inverted, so 10 gives index 0 and 0 gives index 10.
    out->iInkVolumeIndex = 10 - f.inkVolume;
    out->iSpare4 = 1;
    out->iTransLayer = f.transLayer;
    CopyText(out->szTransFile, sizeof out->szTransFile, f.transFile, 260);
    FillEnvironment(m, &out->EnvironData, f);
}

} // namespace ztsib
