// The option functions of the ZTQ950HM.
#include "SiblingExports.h"
#include "ZTQ950HMOption.h"

namespace {

using ztsib::Fields;

// The record has no method field, so method stays 0. The ZTQ950HM's whiteness and time do not use
// it.
Fields FieldsOf(const _ZTQ950HM_OPTION &o)
{
    Fields f;
    ztsib::CommonFields(f, o);
    f.level = o.byLevel;
    f.optionFlag = o.byOptionFlag;
    f.optionValue = o.byOptionValue;
    f.doubling = o.byDoubling;
    f.optionWord = o.iOptionWord;
    return f;
}

void ModifyRecord(_ZTQ950HM_OPTION &o)
{
    const bool filmBit = (o.uiReserved1 & ztsib::kFilmRulesBit) != 0;
    // Choke, the first spare byte and doubling are kept only for ink 2. Inks 1 and 2 without the
    // film bit fix the ink volume at 10 and turn double print off.
    if (o.byInk != 2) {
        o.byChoke = 0;
        o.bySpare1 = 0;
        o.byDoubling = 0;
    }
    if ((o.byInk == 1 || o.byInk == 2) && !filmBit) {
        o.byInkVolume = 10;
        o.byDoublePrint = 0;
    }
    // For inks 0 and 3, the second spare byte is set, doubling follows level 2, and level 0
    // becomes 1. For example, level 2 gives doubling 1, and level 0 gives level 1 with doubling 0.
    if (o.byInk == 0 || o.byInk == 3) {
        ztsib::ClearTransparentColour(o);
        o.bySpare2 = 1;
        o.byDoubling = o.byLevel == 2 ? 1 : 0;
        if (o.byLevel == 0)
            o.byLevel = 1;
    }
}

} // namespace

ZTSIB_EXPORTS(ZTQ950HM, ztsib::Model::ZTQ950HM)
