// The option functions of the ZTQlux: the ZTQ510 rules without white
// enhancement and bleed reduction, and the roll method allowed.
#include "SiblingExports.h"
#include "ZTQluxOption.h"

namespace {

using ztsib::Fields;

Fields FieldsOf(const _ZTQlux_OPTION &o)
{
    Fields f;
    ztsib::CommonFields(f, o);
    f.method = o.byPrintMethod;
    f.whiteOption = o.byWhiteOption;
    f.resolution = o.byResolution;
    f.ecoMode = o.bEcoMode != 0;
    f.quality = o.byQuality;
    f.fastMode = o.bFastMode != 0;
    f.divide = o.bDivide != 0;
    f.divideSpan = o.byDivideSpan;
    f.pause = o.bPause != 0;
    f.pauseSpan = o.byPauseSpan;
    f.materialBlack = o.bMaterialBlack != 0;
    f.multiple = o.bMultiple != 0;
    return f;
}

void ModifyRecord(_ZTQlux_OPTION &o)
{
    const bool garment = o.byPrintMethod == 0;
    const bool filmBit = (o.uiReserved1 & ztsib::kFilmRulesBit) != 0;
    // Ink 2 on film forces fast mode and drops double print, divide and pause. Ink 2 on garment
    // with the film bit is left unchanged.
    if (o.byInk == 2) {
        if (garment && !filmBit) {
            o.byInkVolume = 10;
            o.byDoublePrint = 0;
        } else if (!garment) {
            o.byDoublePrint = 0;
            o.bFastMode = 1;
            o.bDivide = 0;
            o.bPause = 0;
        }
    } else {
        const bool whiteOnly = o.byInk == 1;
        o.byChoke = 0;
        // For any ink but 2, fast mode stays on only for white-only ink, and eco mode and pause
        // are turned off.
        o.bFastMode = whiteOnly ? 1 : 0;
        o.bEcoMode = 0;
        o.bPause = 0;
        if (whiteOnly) {
            if (garment && !filmBit) {
                o.bMultiple = 0;
                o.byInkVolume = 10;
                o.byDoublePrint = 0;
            } else if (!garment) {
                o.byInkVolume = 10;
                o.byDoublePrint = 0;
                o.bFastMode = 1;
                o.bDivide = 0;
                o.bPause = 0;
            }
        } else {
            // Colour-only ink loses the transparent colour and divide.
            ztsib::ClearTransparentColour(o);
            o.bDivide = 0;
        }
    }
    // Cut sheet keeps its resolution but drops black material. Garment and roll are fixed at
    // resolution 1. Roll also turns eco mode off and sets multiple only for quality 2.
    if (o.byPrintMethod == 2) {
        o.bMaterialBlack = 0;
    } else {
        o.byResolution = 1;
        if (o.byPrintMethod == 1) {
            o.bEcoMode = 0;
            o.bMultiple = o.byQuality == 2 ? 1 : 0;
        }
    }
}

} // namespace

ZTSIB_EXPORTS(ZTQlux, ztsib::Model::ZTQlux)
