// Whiteness and print time of a record, from the model's tables. Indices
// that the checks do not guard are clamped to the last entry of a table.
#include "OptionRules.h"
#include "OptionTables.h"

using namespace ztoption;

namespace {

// Without the film-rules bit, the white time depends on both the resolution and the white index.
int WhiteTime(const _ZTQ510_OPTION &o, unsigned whiteIndex)
{
    // Under the film-rules bit every column of a row is the row's colour time.
    if (FilmRulesBit(o))
        return zttables::ColourTime(o.byResolution);
    return zttables::WhiteTime(o.byResolution, whiteIndex);
}

int GarmentTime(const _ZTQ510_OPTION &o)
{
    // With divide on, the white index stays 0. Otherwise it is the highlight plus half the white
    // enhance, rounded up, for ink 2 without the film bit: highlight 5 and enhance 3 give 5+2=7.
    unsigned whiteIndex = 0;
    if (!o.bDivide) {
        uint8_t index = o.byHighlight;
        if (o.byInk == 2 && !FilmRulesBit(o))
            index = static_cast<uint8_t>(index + (o.byWhiteEnhance + 1) / 2);
        whiteIndex = index;
    }
    int w = WhiteTime(o, whiteIndex);
    if (FilmRulesBit(o) && o.bMultiple && o.byInk == 1)
        w *= 2;
    int c = zttables::ColourTime(o.byResolution);
    if (o.bMultiple)
        c *= 2;
    // For ink 2, pause and divide together give c+2w; neither gives the larger of the two; either
    // one alone gives w+c. Any ink other than 1 or 2 uses the colour time only.
    switch (o.byInk) {
    case 1:
        return o.bDivide ? 2 * w : w;
    case 2:
        if (o.bPause && o.bDivide)
            return c + 2 * w;
        if (!o.bPause && !o.bDivide)
            return w > c ? w : c;
        return w + c;
    default:
        return c;
    }
}

} // namespace

ZT_API int ZTQ510_GetWhiteness(_ZTQ510_OPTION opt)
{
    if (!WhiteUsed(opt))
        return 0;
    // Cut-sheet, roll and film-bit jobs read the film table. Garment jobs read the normal table
    // and add 25 per white-enhance step for ink 2: enhance 2 adds 50.
    if (opt.byPrintMethod != kMethodGarment || FilmRulesBit(opt))
        return zttables::WhitenessFilm(opt.byHighlight);
    int w = zttables::WhitenessNormal(opt.byHighlight);
    if (opt.byInk == 2)
        w += 25 * opt.byWhiteEnhance;
    return w;
}

ZT_API int ZTQ510_GetPrintTime(_ZTQ510_OPTION opt)
{
    if (opt.byPrintMethod == kMethodCutSheet) {
        if (opt.bMultiple)
            return 16;
        // Resolution 5 gives 12, resolution 4 gives 8, and any other value 4.
        return opt.byResolution == 5 ? 12 : opt.byResolution == 4 ? 8 : 4;
    }
    if (opt.byPrintMethod == kMethodRoll)
        return zttables::RollTime(opt.byQuality);
    return GarmentTime(opt);
}

ZT_API int ZTQ510_GetPrintTimeDisp(_ZTQ510_OPTION opt)
{
    const int t = ZTQ510_GetPrintTime(opt);
    int factor = (opt.byPrintMethod == kMethodCutSheet && opt.byResolution == 1 && !opt.bMultiple) ? 15 : 10;
    if (opt.byPrintMethod == kMethodGarment && opt.bFastMode)
        factor -= 1;
    int v = t * factor * 100;
    if (opt.bUniDirection)
        v *= 2;
    // Example: a cut-sheet job at resolution 1, not multiple, with t=4 uses factor 15, so v is
    // 6000, and 6000/10/4 gives 150.
    return opt.byPrintMethod == kMethodRoll ? (v / 10) / 6 : (v / 10) / 4;
}
