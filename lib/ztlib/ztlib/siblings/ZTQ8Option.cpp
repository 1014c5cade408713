// The option functions of the ZTQ8 and the ZTQ8HV.
#include "SiblingExports.h"
#include "ZTQ8HVOption.h"
#include "ZTQ8Option.h"

namespace {

using ztsib::Fields;

// Shared by both records, since their fields carry the same names. CommonFields runs first, and
// the model's own fields are added after it.
template <typename O> Fields Ztq8Fields(const O &o)
{
    Fields f;
    ztsib::CommonFields(f, o);
    f.method = o.byPrintMethod;
    f.optionFlag = o.byOptionFlag;
    f.optionValue = o.byOptionValue;
    f.whiteOption = o.byWhiteOption;
    f.resolution = o.byResolution;
    f.divide = o.bDivide != 0;
    f.divideSpan = o.byDivideSpan;
    f.pause = o.bPause != 0;
    f.pauseSpan = o.byPauseSpan;
    f.materialBlack = o.bMaterialBlack != 0;
    f.multiple = o.bMultiple != 0;
    return f;
}

Fields FieldsOf(const _ZTQ8_OPTION &o)
{
    return Ztq8Fields(o);
}

// The ZTQ8HV also carries option1, option3 and the two extra balances, so six balances count.
Fields FieldsOf(const _ZTQ8HV_OPTION &o)
{
    Fields f = Ztq8Fields(o);
    f.option1 = o.byOption1;
    f.option3 = o.byOption3;
    f.balance[4] = o.iExtraBalance1;
    f.balance[5] = o.iExtraBalance2;
    f.balanceCount = 6;
    return f;
}

template <typename O> void Ztq8Modify(O &o)
{
    const bool garment = o.byPrintMethod == 0;
    const bool filmBit = (o.uiReserved1 & ztsib::kFilmRulesBit) != 0;
    // Ink 2 on garment without the film bit fixes the ink volume at 10 and turns double print off.
    // Any other ink clears choke and the first spare byte. On non-film garment, ink 1 also drops
    // multiple, and the remaining inks lose the transparent colour.
    if (o.byInk == 2) {
        if (garment && !filmBit) {
            o.byInkVolume = 10;
            o.byDoublePrint = 0;
        }
    } else {
        o.byChoke = 0;
        o.bySpare1 = 0;
        if (garment && !filmBit) {
            if (o.byInk == 1) {
                o.bMultiple = 0;
                o.byInkVolume = 10;
                o.byDoublePrint = 0;
            } else {
                ztsib::ClearTransparentColour(o);
            }
        }
    }
    // Film methods allow only resolutions 1 and 4 (any other becomes 1). They drop double print,
    // divide, pause and black material, and fix the option flag at 1 and its value at 18.
    if (!garment) {
        if (o.byResolution != 1 && o.byResolution != 4)
            o.byResolution = 1;
        o.byDoublePrint = 0;
        o.bDivide = 0;
        o.bPause = 0;
        o.bMaterialBlack = 0;
        o.byOptionFlag = 1;
        o.byOptionValue = 18;
    }
    // This covers the film cases. Non-film garment with inks other than 1 and 2 was already
    // cleared above.
    if ((!garment || filmBit) && o.byInk != 1 && o.byInk != 2)
        ztsib::ClearTransparentColour(o);
    // After the film rule above, only garment jobs can still have such a resolution here.
    if (o.byResolution != 1 && o.byResolution != 4) {
        o.bPause = 0;
        o.bMultiple = 0;
        o.bUniDirection = 0;
        o.byDoublePrint = 0;
        o.bDivide = 0;
    }
}

void ModifyRecord(_ZTQ8_OPTION &o)
{
    Ztq8Modify(o);
}

void ModifyRecord(_ZTQ8HV_OPTION &o)
{
    // This runs after the shared rules, so bySpare1 is already 0 for every ink but 2 when it is
    // tested below.
    Ztq8Modify(o);
    // Its first spare byte follows the resolution, its second the choke.
    if (o.byInk != 2)
        o.bySpare2 = 0;
    if (o.byOption1 == 0) {
        o.byOption3 = 0;
        o.bySpare2 = 0;
    }
    if (o.bySpare1)
        o.bySpare2 = 0;
    if (o.byInk == 1 || o.byInk == 3)
        o.byOption1 = 0;
    if (o.byPrintMethod != 0)
        o.bySpare2 = 0;
}

} // namespace

ZTSIB_EXPORTS(ZTQ8, ztsib::Model::ZTQ8)
ZTSIB_EXPORTS(ZTQ8HV, ztsib::Model::ZTQ8HV)
