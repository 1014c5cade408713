// Resets the settings that the chosen print method and ink set do not use.
#include "OptionRules.h"

using namespace ztoption;

namespace {

// Runs only for ink 2. Garment jobs without the film bit fix the ink volume at 10 and cap the
// non-bleed level at white enhance. Other methods turn fast mode on and divide and pause off.
// Garment jobs with the film bit lose only the white-enhance settings.
void ModifyWhiteAndColour(_ZTQ510_OPTION &o, bool garment, bool filmBit)
{
    if (garment && !filmBit) {
        o.byInkVolume = 10;
        o.byDoublePrint = 0;
        o.bBleedReduce = 0;
        if (o.byWhiteEnhanceNonBleed > o.byWhiteEnhance)
            o.byWhiteEnhanceNonBleed = o.byWhiteEnhance;
    } else if (!garment) {
        o.byDoublePrint = 0;
        o.bFastMode = 1;
        o.bDivide = 0;
        o.bPause = 0;
        o.byWhiteEnhance = 0;
        o.byWhiteEnhanceNonBleed = 0;
    } else {
        o.byWhiteEnhance = 0;
        o.byWhiteEnhanceNonBleed = 0;
    }
}

// Runs for every ink but 2, including 0, 3 and out-of-range values. Fast mode ends up on only for
// ink 1.
void ModifySingleInk(_ZTQ510_OPTION &o, bool garment, bool filmBit)
{
    const bool whiteOnly = o.byInk == 1;
    o.byWhiteEnhance = 0;
    o.byChoke = 0;
    o.bFastMode = whiteOnly ? 1 : 0;
    o.bEcoMode = 0;
    o.bPause = 0;
    if (garment && !filmBit) {
        if (whiteOnly) {
            o.bMultiple = 0;
            o.byInkVolume = 10;
            o.byDoublePrint = 0;
            o.bBleedReduce = 0;
        } else {
            o.bTransColor = 0;
            o.colorTrans = 0x00FFFFFF;
            o.bDivide = 0;
        }
        o.byWhiteEnhanceNonBleed = 0;
        return;
    }
    // Reached for non-garment jobs and for garment jobs with the film bit. Only ink 1 off the
    // garment method gets the fixed volume and pause/divide reset.
    if (whiteOnly) {
        if (!garment) {
            o.byInkVolume = 10;
            o.byDoublePrint = 0;
            o.bFastMode = 1;
            o.bDivide = 0;
            o.bPause = 0;
        }
    } else {
        o.bTransColor = 0;
        o.colorTrans = 0x00FFFFFF;
        o.bDivide = 0;
    }
    o.byWhiteEnhance = 0;
    o.byWhiteEnhanceNonBleed = 0;
}

} // namespace

ZT_API void ZTQ510_ModifyOption(_ZTQ510_OPTION *opt)
{
    // A null record is ignored.
    if (!opt)
        return;
    _ZTQ510_OPTION &o = *opt;
    const bool garment = o.byPrintMethod == kMethodGarment;
    const bool filmBit = FilmRulesBit(o);
    if (o.byInk == 2)
        ModifyWhiteAndColour(o, garment, filmBit);
    else
        ModifySingleInk(o, garment, filmBit);

    // Every method but cut sheet is forced to resolution 1. Roll jobs tie the multiple flag to
    // quality 2.
    if (o.byPrintMethod == kMethodCutSheet) {
        o.bMaterialBlack = 0;
    } else {
        o.byResolution = 1;
        if (o.byPrintMethod == kMethodRoll) {
            o.bEcoMode = 0;
            o.bMultiple = o.byQuality == 2 ? 1 : 0;
        }
    }
}
