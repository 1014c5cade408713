// The option functions of the N4QZ: its mode byte stands where the film
// rules are.
#include "N4QZOption.h"
#include "SiblingExports.h"

namespace {

using ztsib::Fields;

// Takes the shared fields from CommonFields. Balance slots 4 and 5 carry the two extra inks, and a
// count of 6 makes CheckLook range-check all six.
Fields FieldsOf(const _N4QZ_OPTION &o)
{
    Fields f;
    ztsib::CommonFields(f, o);
    f.optionFlag = o.byOptionFlag;
    f.optionValue = o.byOptionValue;
    f.option1 = o.byOption1;
    f.mode = o.byMode;
    f.option3 = o.byOption3;
    f.resolution = o.byResolution;
    f.divide = o.bDivide != 0;
    f.divideSpan = o.byDivideSpan;
    f.pause = o.bPause != 0;
    f.pauseSpan = o.byPauseSpan;
    f.materialBlack = o.bMaterialBlack != 0;
    f.multiple = o.bMultiple != 0;
    f.balance[4] = o.iExtraBalance1;
    f.balance[5] = o.iExtraBalance2;
    f.balanceCount = 6;
    return f;
}

// Resets fields that the other settings make meaningless.
void ModifyRecord(_N4QZ_OPTION &o)
{
    // bySpare1 follows the resolution, bySpare3 the choke.
    if (o.byInk == 2) {
        if (o.bySpare1)
            o.bySpare3 = 0;
    } else {
        // Ink kinds other than 2 drop the choke and both spares.
        o.byChoke = 0;
        o.bySpare1 = 0;
        o.bySpare3 = 0;
    }
    // For example, resolution 1 gives bMultiple 0 and resolution 3 gives 1.
    o.bMultiple = o.byResolution != 1 ? 1 : 0;
    // Ink 1 or 2 in mode 0 forces ink volume 10 and no double print.
    if ((o.byInk == 1 || o.byInk == 2) && o.byMode == 0) {
        o.byInkVolume = 10;
        o.byDoublePrint = 0;
    }
    if (o.byInk == 0 || o.byInk == 3)
        ztsib::ClearTransparentColour(o);
    // Only resolutions 1 and 4 keep unidirection, double print and divide.
    if (o.byResolution != 1 && o.byResolution != 4) {
        o.bUniDirection = 0;
        o.byDoublePrint = 0;
        o.bDivide = 0;
    }
}

} // namespace

// Expands to the seven exported N4QZ functions over FieldsOf and ModifyRecord.
ZTSIB_EXPORTS(N4QZ, ztsib::Model::N4QZ)
