// The panels' views, one table per view: what each outlet is, the content key
// it is bound to and the action it sends.
#include "View.h"

#include <cstring>

namespace pde {
namespace {

// The control kinds in the tables. Make builds one control class for each kind, and kLabel, kText
// and any unknown kind all become TextFields.
enum : int { kLabel, kMatrix, kPopUp, kButton, kSlider, kWell, kText };

// One row of a view table; fields that a kind does not use stay zero.
struct NibControl {
    const char *name;
    int kind;
    const char *binding; // content key, or null
    const char *action;  // action sent to the owner, or null
    int rows, columns;   // matrix cells
    double min, max;     // slider range
    int tag;             // slider tick step
};

// The base panel's performAction handles only this action name, so it is the one that moves a
// control's value into the panel's output bin.
const char *const kChange = "PPDOptionKeyValueDidChange:";

// Labels bind nothing and send nothing.
#define PDE_LABEL(n)                                                                                                   \
    {                                                                                                                  \
        n, kLabel, nullptr, nullptr, 0, 0, 0, 0, 0                                                                     \
    }
// A slider is bound to a content key and also sends kChange, so a slide first updates the content
// and then notifies the owner.
#define PDE_SLIDER(n, key, lo, hi, tag)                                                                                \
    {                                                                                                                  \
        n, kSlider, key, kChange, 0, 0, lo, hi, tag                                                                    \
    }
// A text field shares its slider's key but sends no action, so typing only updates the content and
// the other controls bound to that key.
#define PDE_TEXT(n, key)                                                                                               \
    {                                                                                                                  \
        n, kText, key, nullptr, 0, 0, 0, 0, 0                                                                          \
    }
// Check boxes have no binding; their state reaches the owner only through the action.
#define PDE_CHECK(n)                                                                                                   \
    {                                                                                                                  \
        n, kButton, nullptr, kChange, 0, 0, 0, 0, 0                                                                    \
    }
// Expands to three rows built by literal concatenation: e.g. PDE_SET("Mask", "XvMask", 1, 5, 0)
// gives labelMask, sliderMask limited to 1..5, and textMask. The slider and the text field are
// both bound to XvMask, so each one shows the other's value.
#define PDE_SET(name, key, lo, hi, tag)                                                                                \
    PDE_LABEL("label" name), PDE_SLIDER("slider" name, key, lo, hi, tag), PDE_TEXT("text" name, key)

// Matrix rows and columns give the cell count, e.g. matrixResolution has 2 rows of 3 columns, six
// cells in all.
const NibControl kMain[] = {
    PDE_LABEL("labelPrintMethod"), {"matrixPrintMethod", kMatrix, nullptr, kChange, 1, 3, 0, 0, 0},
    PDE_LABEL("labelInk"),         {"popupInk", kPopUp, nullptr, kChange, 0, 0, 0, 0, 0},
    PDE_LABEL("labelEcoMode"),     {"matrixEcoMode", kMatrix, nullptr, kChange, 1, 2, 0, 0, 0},
    PDE_LABEL("labelResolution"),  {"matrixResolution", kMatrix, nullptr, kChange, 2, 3, 0, 0, 0},
};

const NibControl kInk[] = {
    PDE_SET("InkVolume", "XvVolumeInk", 1, 10, 0),
    PDE_SET("DoublePrint", "XvDoublePrint", 0, 3, 0),
    PDE_SET("Highlight", "XvHighlight", 1, 13, 0),
    PDE_SET("Mask", "XvMask", 1, 5, 0),
    PDE_SET("WEnhance", "XvWEnhance", 0, 10, 0),
    PDE_SET("Antiblur", "XvAntiblur", 0, 3, 0),
    PDE_LABEL("labelPrintTime"),
    PDE_TEXT("textPrintTime", "XvPrintTime"),
    PDE_LABEL("labelWhiteness"),
    PDE_TEXT("textWhiteness", "XvWhiteness"),
    PDE_CHECK("checkDivide"),
    PDE_SET("Divide", "XvDivideSpan", 0, 60, 0),
    PDE_CHECK("checkPause"),
    PDE_SET("Pause", "XvPauseSpan", 0, 60, 0),
    PDE_CHECK("checkFastMode"),
    PDE_CHECK("checkMaterialBlack"),
    PDE_CHECK("checkMultiplePass"),
};

// matrixMinWhite sends "selectMinWhite:" instead of kChange, and the base panel ignores that name.
// sliderMinWhite alone carries tag 1 over the range 0..2 and shares XvMinWhite with textMinWhite.
const NibControl kAdvanced[] = {
    PDE_CHECK("checkTransparent"),
    {"colorTransparent", kWell, nullptr, kChange, 0, 0, 0, 0, 0},
    PDE_SET("Tolerance", "XvTolerance", 0, 50, 0),
    PDE_LABEL("labelMinWhite"),
    {"matrixMinWhite", kMatrix, nullptr, "selectMinWhite:", 1, 2, 0, 0, 0},
    PDE_SLIDER("sliderMinWhite", "XvMinWhite", 0, 2, 1),
    PDE_TEXT("textMinWhite", "XvMinWhite"),
    PDE_SET("Choke", "XvChoke", 0, 10, 0),
    PDE_CHECK("checkBleedReduce"),
    PDE_SET("Saturation", "XvSaturation", 0, 40, 0),
    PDE_SET("Brightness", "XvBrightness", 0, 40, 0),
    PDE_SET("Contrast", "XvContrast", 0, 40, 0),
};

// The balance sliders run from -5 to 5, the only negative ranges in the tables.
const NibControl kMachine[] = {
    PDE_SET("Cyan", "XvCyanBalance", -5, 5, 0),
    PDE_SET("Magenta", "XvMagentaBalance", -5, 5, 0),
    PDE_SET("Yellow", "XvYellowBalance", -5, 5, 0),
    PDE_SET("Black", "XvBlackBalance", -5, 5, 0),
    PDE_CHECK("checkUniDirection"),
};

struct Nib {
    const char *name;
    const NibControl *controls;
    size_t count;
};

// The names must match the view names passed to LoadNib. Each count is worked out at compile time
// from the array's size.
const Nib kNibs[] = {
    {"ZTMainSetting", kMain, sizeof kMain / sizeof kMain[0]},
    {"ZTInkSetting", kInk, sizeof kInk / sizeof kInk[0]},
    {"ZTAdvancedSetting", kAdvanced, sizeof kAdvanced / sizeof kAdvanced[0]},
    {"ZTMachineSetting", kMachine, sizeof kMachine / sizeof kMachine[0]},
};

// Builds the control for one row; only sliders take a range and a tag from the row.
std::unique_ptr<Control> Make(const NibControl &c)
{
    switch (c.kind) {
    case kMatrix:
        return std::make_unique<Matrix>(c.name, c.rows, c.columns);
    case kPopUp:
        return std::make_unique<PopUpButton>(c.name);
    case kButton:
        return std::make_unique<Button>(c.name);
    case kSlider: {
        auto s = std::make_unique<Slider>(c.name);
        s->setMinValue(c.min);
        s->setMaxValue(c.max);
        s->setTag(c.tag);
        return s;
    }
    case kWell:
        return std::make_unique<ColorWell>(c.name);
    default:
        return std::make_unique<TextField>(c.name);
    }
}

} // namespace

// Scans the table and builds the first view whose name matches; later duplicates are never
// reached.
std::unique_ptr<View> LoadNib(const std::string &name, ViewOwner *owner)
{
    for (const Nib &nib : kNibs) {
        if (name != nib.name)
            continue;
        auto view = std::make_unique<View>();
        view->owner_ = owner;
        for (size_t i = 0; i < nib.count; ++i) {
            const NibControl &c = nib.controls[i];
            auto control = Make(c);
            // A bound control is recorded by name for View::bindingOf and by key in the content
            // object for EffectContent::setValue. Several controls may share one key.
            if (c.binding) {
                view->bindings_[c.name] = c.binding;
                view->content_.bind(c.binding, control.get());
            }
            if (c.action)
                view->actions_[c.name] = c.action;
            // bind kept a raw pointer to the control; it stays valid because the view now owns the
            // same object for its whole life.
            view->controls_[c.name] = std::move(control);
        }
        return view;
    }
    // Unknown names give null.
    return nullptr;
}

} // namespace pde
