/*
 * Resets an option record to the defaults that the JSON parser starts from and returns the same
 * pointer; a null pointer is returned untouched.
 */
#include <cstring>

#include "ZTQ510Option.h"

ZT_API _ZTQ510_OPTION *DefaultOption(_ZTQ510_OPTION *opt)
{
    if (!opt)
        return opt;
    // Zeroing first means every field not named below, including the text fields and the reserved
    // words, starts at 0.
    std::memset(opt, 0, sizeof *opt);
    opt->uiCopies = 1;
    opt->byPlatenSize = 7;
    opt->byInk = 2;
    opt->byResolution = 1;
    opt->byQuality = 1;
    opt->byInkVolume = 10;
    opt->byDoublePrint = 1;
    opt->byHighlight = 5;
    opt->byMask = 3;
    opt->byDivideSpan = 20;
    opt->byPauseSpan = 20;
    opt->colorTrans = 0x00FFFFFF;
    opt->byTolerance = 30;
    opt->byMinWhite = 1;
    opt->byChoke = 2;
    opt->bBleedReduce = 1;
    opt->bySaturation = 5;
    opt->byBrightness = 5;
    opt->byContrast = 5;
    return opt;
}
