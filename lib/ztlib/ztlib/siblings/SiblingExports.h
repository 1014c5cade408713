// The seven exported option functions of one model, over its FieldsOf and
// ModifyRecord.
#ifndef ZTQ_SIBLING_EXPORTS_H
#define ZTQ_SIBLING_EXPORTS_H

#include "SiblingRules.h"
#include "ZTQDriver.h"

// Each expansion needs _NAME_OPTION, NAME_PRINT_INFO and NAME_OUTPUT_INFO, plus FieldsOf and
// ModifyRecord, visible where the macro is used. Records arrive by value, and each call builds a
// fresh Fields from that copy. CheckOption and GetPrintTimeDisp ask ZTQ_GetCustomMode for the
// model's bit on every call. A null opt is ignored, and a null out is returned unchanged without
// any write.
#define ZTSIB_EXPORTS(NAME, MODEL)                                                                                     \
    ZT_API int NAME##_CheckOption(int8_t flag, _##NAME##_OPTION opt)                                                   \
    {                                                                                                                  \
        return ztsib::Check(MODEL, flag, FieldsOf(opt), ZTQ_GetCustomMode(ztsib::ModelBit(MODEL)));                    \
    }                                                                                                                  \
    ZT_API void NAME##_ModifyOption(_##NAME##_OPTION *opt)                                                             \
    {                                                                                                                  \
        if (opt)                                                                                                       \
            ModifyRecord(*opt);                                                                                        \
    }                                                                                                                  \
    ZT_API int NAME##_GetWhiteness(_##NAME##_OPTION opt)                                                               \
    {                                                                                                                  \
        return ztsib::Whiteness(MODEL, FieldsOf(opt));                                                                 \
    }                                                                                                                  \
    ZT_API int NAME##_GetPrintTime(_##NAME##_OPTION opt)                                                               \
    {                                                                                                                  \
        return ztsib::PrintTime(MODEL, FieldsOf(opt));                                                                 \
    }                                                                                                                  \
    ZT_API int NAME##_GetPrintTimeDisp(_##NAME##_OPTION opt)                                                           \
    {                                                                                                                  \
        return ztsib::PrintTimeDisp(MODEL, FieldsOf(opt), ZTQ_GetCustomMode(ztsib::ModelBit(MODEL)));                  \
    }                                                                                                                  \
    ZT_API NAME##_PRINT_INFO *NAME##_OptionToPrintInfo(NAME##_PRINT_INFO *out, _##NAME##_OPTION opt)                   \
    {                                                                                                                  \
        if (out)                                                                                                       \
            ztsib::ToPrintInfo(MODEL, out, FieldsOf(opt));                                                             \
        return out;                                                                                                    \
    }                                                                                                                  \
    ZT_API NAME##_OUTPUT_INFO *NAME##_OptionToOutputInfo(NAME##_OUTPUT_INFO *out, int8_t toFile, _##NAME##_OPTION opt) \
    {                                                                                                                  \
        if (out)                                                                                                       \
            ztsib::ToOutputInfo(MODEL, out, toFile, FieldsOf(opt));                                                    \
        return out;                                                                                                    \
    }

namespace ztsib {

// The fields every record has, in the same places of the record's scheme.
template <typename O> void CommonFields(Fields &f, const O &o)
{
    // The text fields are taken as pointers into the record, so Fields must not outlive it; in the
    // exported functions that record is the by-value parameter. uiReserved3 and uiReserved4 are
    // not carried.
    f.fileName = o.szFileName;
    f.copies = o.uiCopies;
    f.jobName = o.szJobName;
    f.platen = o.byPlatenSize;
    f.ink = o.byInk;
    f.highlight = o.byHighlight;
    f.mask = o.byMask;
    f.inkVolume = o.byInkVolume;
    f.doublePrint = o.byDoublePrint;
    // Any non-zero flag byte becomes true.
    f.transColor = o.bTransColor != 0;
    f.colorTrans = o.colorTrans;
    f.tolerance = o.byTolerance;
    f.minWhite = o.byMinWhite;
    f.choke = o.byChoke;
    f.saturation = o.bySaturation;
    f.brightness = o.byBrightness;
    f.contrast = o.byContrast;
    f.balance[0] = o.iCyanBalance;
    f.balance[1] = o.iMagentaBalance;
    f.balance[2] = o.iYellowBalance;
    f.balance[3] = o.iBlackBalance;
    f.uniDirection = o.bUniDirection != 0;
    f.transLayer = o.byTransLayer;
    f.transFile = o.szTransFile;
    // CheckSpansAndWhite reads the choke bit from reserved1.
    f.reserved1 = o.uiReserved1;
    f.reserved2 = o.uiReserved2;
}

// Turns the transparent colour off and sets colorTrans to a fixed value; N4QZ's ModifyRecord calls
// it for ink 0 or 3.
template <typename O> void ClearTransparentColour(O &o)
{
    o.bTransColor = 0;
    o.colorTrans = 0x00FFFFFF;
}

} // namespace ztsib

#endif
