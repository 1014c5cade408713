// Valid records of each sibling model to start a case from.
#ifndef ZTQ_TEST_SIBLING_RECORDS_H
#define ZTQ_TEST_SIBLING_RECORDS_H

#include <cstring>
#include <functional>

#include "N4QZOption.h"
#include "ZTQ8HVOption.h"
#include "ZTQ8Option.h"
#include "ZTQ950HMOption.h"
#include "ZTQluxOption.h"

namespace sibtest {

// Garment, white and colour, highlight 5, mask 3: passes every check.
template <typename O>
O Base() {
    O o;
    // Zeroes every byte, including fields the model records add, so only the fields set below are
    // nonzero; this relies on O being a plain record.
    std::memset(&o, 0, sizeof o);
    o.uiCopies = 1;
    o.byInk = 2;
    o.byHighlight = 5;
    o.byMask = 3;
    o.byInkVolume = 10;
    o.byMinWhite = 1;
    o.byChoke = 2;
    o.byTolerance = 30;
    o.bySaturation = o.byBrightness = o.byContrast = 5;
    o.colorTrans = 0x00FFFFFF;
    return o;
}

// Each model function starts from Base and sets only the fields that model adds.
inline _ZTQ8_OPTION Ztq8() {
    auto o = Base<_ZTQ8_OPTION>();
    o.byPlatenSize = 1;
    o.byResolution = 1;
    return o;
}
inline _ZTQ8HV_OPTION Ztq8hv() {
    auto o = Base<_ZTQ8HV_OPTION>();
    o.byPlatenSize = 1;
    o.byResolution = 1;
    return o;
}
// This model needs nothing beyond Base.
inline _ZTQ950HM_OPTION Ztq950() { return Base<_ZTQ950HM_OPTION>(); }
inline _ZTQlux_OPTION Lux() {
    auto o = Base<_ZTQlux_OPTION>();
    o.byResolution = 1;
    o.byQuality = 1;
    return o;
}
inline _N4QZ_OPTION N4qz() {
    auto o = Base<_N4QZ_OPTION>();
    o.byResolution = 1;
    return o;
}

// what names the case, change edits a valid record, and want is the result expected for it.
template <typename O>
struct Case {
    const char *what;
    std::function<void(O &)> change;
    int want;
};

}  // namespace sibtest

#endif
