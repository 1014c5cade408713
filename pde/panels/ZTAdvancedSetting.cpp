/*
 * Binds the advanced panel's eight options to their controls through the base view's control map;
 * the transparent option holds either a false word or a colour string. resoreValues caches ink and
 * black-material flags from other panels' settings, and initializeControls adds the film flag and
 * sets the minimum-white range. constrainControls hides or enables control groups from those
 * flags, PPDOptionKeyValueDidChange rewrites the transparent value and reapplies them, and
 * summaryInfo drops the entries the current ink does not use.
 */
#include "ZTAdvancedSetting.h"

#include "ZTQDriver.h"
#include "plist_file.h"

#include <cstdio>

namespace pde {
namespace {

// Each row gives key, main control, label, text field and print-settings suffix; the transparent
// checkbox sits in the label column.
const ControlMap kMap[] = {
    {"XvTransparent", nullptr, "checkTransparent", nullptr, "Q7R_Transparent"},
    {"XvTolerance", "sliderTolerance", "labelTolerance", "textTolerance", "Q7R_Tolerance"},
    {"XvMinWhite", "sliderMinWhite", "labelMinWhite", "textMinWhite", "Q7R_MinWhite"},
    {"XvChoke", "sliderChoke", "labelChoke", "textChoke", "Q7R_Choke"},
    {"XvBleedReduce", "checkBleedReduce", nullptr, nullptr, nullptr},
    {"XvSaturation", "sliderSaturation", "labelSaturation", "textSaturation", "Q7R_Saturation"},
    {"XvBrightness", "sliderBrightness", "labelBrightness", "textBrightness", "Q7R_Brightness"},
    {"XvContrast", "sliderContrast", "labelContrast", "textContrast", "Q7R_Contrast"},
};

const char *const kKeys[] = {"XvTransparent", "XvTolerance",  "XvMinWhite",   "XvChoke",
                             "XvBleedReduce", "XvSaturation", "XvBrightness", "XvContrast"};

// The "SetupMode" flag that allows a minimum white of 0 on garments.
const int64_t kSetupModeMinWhiteZero = 2;

} // namespace

const ControlMap *ZTAdvancedSetting::controlMap(size_t *count) const
{
    *count = sizeof kMap / sizeof kMap[0];
    return kMap;
}

// Runs only when a host object is held; shouldHide closes the shared colour panel.
ZTAdvancedSetting::~ZTAdvancedSetting()
{
    if (pdePluginCallbackObject)
        shouldHide();
}

// Name and PPD keys are set only after the base accepts the host; setModelFile can replace the
// default model file afterwards.
bool ZTAdvancedSetting::initWithCallback(PDEHost *callback, const Bundle *bundle)
{
    if (!PDEBaseView::initWithCallback(callback, bundle))
        return false;
    setPDEName("ZTAdvancedSetting");
    setPPDKeys(std::vector<std::string>(std::begin(kKeys), std::end(kKeys)));
    modelFile = std::string(ztq::DriverFolder()) + "ZTQ510.plist";
    return true;
}

// The checkbox and the colour well both edit XvTransparent.
std::string ZTAdvancedSetting::determineKey(Control *control)
{
    if (control && (control->name() == "checkTransparent" || control->name() == "colorTransparent"))
        return "XvTransparent";
    return PDEBaseView::determineKey(control);
}

void ZTAdvancedSetting::performAction(const std::string &action, Control *sender)
{
    if (action == "selectMinWhite:")
        selectMinWhite(sender);
    else
        PDEBaseView::performAction(action, sender);
}

void ZTAdvancedSetting::resoreValues()
{
    PDEBaseView::resoreValues();
    int ink = inkFromString(getSetting("XvInk"));
    // Ink 0 or 3 gives colour only, 1 white only, 2 both, and -1 (keyword not found) colour only.
    bColor = ink != 1;
    bWhite = ink == 1 || ink == 2;
    bBlackTs = booleanFromString(getSetting("XvMaterialBlack"));
}

void ZTAdvancedSetting::initializeControls()
{
    PDEBaseView::initializeControls();
    // Any method index but 0, including -1, counts as film.
    bFilm = methodFromString(getSetting("XvPrintMethod")) != 0;
    int64_t setupMode = 0;
    // Strict when the model file can't be read or lacks the flag; outside film mode the slider
    // minimum is then 1 instead of 0.
    bool strict = !ztplatform::PlistReadInt(modelFile.c_str(), "SetupMode", &setupMode) ||
                  (setupMode & kSetupModeMinWhiteZero) == 0;
    auto *matrix = dynamic_cast<Matrix *>(outletNamed("matrixMinWhite"));
    if (matrix) {
        if (Cell *c = matrix->cellAtRow(0, 0))
            c->title = localizedString("NORMAL");
        if (Cell *c = matrix->cellAtRow(0, 1))
            c->title = localizedString("MINWHITEWIDE");
        bool wide = intValue(getSetting("XvMinWhite")) >= 3 && !bFilm;
        matrix->selectCellAtRow(0, wide ? 1 : 0);
    }
    if (auto *slider = dynamic_cast<Slider *>(outletNamed("sliderMinWhite")))
        slider->setMinValue(strict && !bFilm ? 1 : 0);
    // Runs after the minimum is set so the tick count uses it.
    selectMinWhite(matrix);
}

void ZTAdvancedSetting::selectMinWhite(Control *sender)
{
    auto *matrix = dynamic_cast<Matrix *>(outletNamed("matrixMinWhite"));
    auto *slider = dynamic_cast<Slider *>(outletNamed("sliderMinWhite"));
    if (!slider)
        return;
    // Ticks cover each integer from minimum to maximum: minimum 1 and maximum 2 give 2 ticks,
    // minimum 0 and maximum 6 give 7.
    slider->setMaxValue(matrix && matrix->selectedColumn() > 0 ? 6 : 2);
    slider->setNumberOfTickMarks(static_cast<int>(slider->maxValue() - slider->minValue() + 1));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d", slider->intValue());
    updateControl(std::string(buf), "XvMinWhite");
}

void ZTAdvancedSetting::updateControls()
{
    PDEBaseView::updateControls();
    Setting value = getSetting("XvTransparent");
    auto *check = dynamic_cast<Button *>(outletNamed("checkTransparent"));
    // A false word unchecks the box and leaves the well alone; any other value checks it and is
    // read as a colour.
    if (isFalseFromString(value)) {
        if (check)
            check->setState(false);
    } else {
        if (check)
            check->setState(true);
        if (auto *well = dynamic_cast<ColorWell *>(outletNamed("colorTransparent")))
            well->setColor(colorFromString(value));
    }
}

void ZTAdvancedSetting::PPDOptionKeyValueDidChange(Control *control)
{
    PDEBaseView::PPDOptionKeyValueDidChange(control);
    // The base handler's value for the transparent controls is overwritten, then constrainControls
    // makes the tolerance controls follow the box.
    if (determineKey(control) != "XvTransparent")
        return;
    auto *check = dynamic_cast<Button *>(outletNamed("checkTransparent"));
    auto *well = dynamic_cast<ColorWell *>(outletNamed("colorTransparent"));
    if (check && check->state() && well)
        outputBin["XvTransparent"] = stringFromColor(well->color());
    else
        outputBin["XvTransparent"] = "False";
    constrainControls();
}

void ZTAdvancedSetting::constrainControls()
{
    // -1 leaves a state as it is; bools arrive as 0 or 1.
    auto set = [this](std::initializer_list<const char *> names, int hidden, int enabled) {
        for (const char *n : names)
            if (Control *c = outletNamed(n)) {
                if (hidden >= 0)
                    c->setHidden(hidden);
                if (enabled >= 0)
                    c->setEnabled(enabled);
            }
    };
    bool transparentOn = !isFalseFromString(binValue("XvTransparent"));
    set({"checkTransparent"}, !bWhite, -1);
    set({"colorTransparent", "labelTolerance", "sliderTolerance", "textTolerance"}, !bWhite, transparentOn);
    // Choke and minimum white show only when white and colour both print (ink 2).
    bool both = bWhite && bColor;
    set({"labelChoke", "sliderChoke", "textChoke"}, !both, -1);
    set({"labelMinWhite", "sliderMinWhite", "textMinWhite"}, !both, !bBlackTs || bFilm);
    set({"matrixMinWhite"}, !both, !bBlackTs && !bFilm);
    set({"checkBleedReduce"}, -1, bFilm);
}

Summary ZTAdvancedSetting::summaryInfo()
{
    Summary s = PDEBaseView::summaryInfo();
    Setting transparent = binValue("XvTransparent");
    std::string title = ppdTitle("XvTransparent");
    // The colour is shown as hex text, and only in an entry already present.
    if (!isFalseFromString(transparent) && !title.empty() && s.values.count(title))
        s.values[title] = hexcolorFomrString(transparent);
    std::vector<const char *> drop;
    if (!bWhite)
        drop = {"XvTransparent", "XvTolerance", "XvMinWhite", "XvChoke"};
    else if (!bColor)
        drop = {"XvMinWhite", "XvChoke"};
    // Keys without a PPD title are skipped.
    for (const char *k : drop) {
        std::string t = ppdTitle(k);
        if (!t.empty())
            s.remove(t);
    }
    return s;
}

bool ZTAdvancedSetting::shouldHide()
{
    if (ColorPanel::sharedColorPanelExists())
        ColorPanel::close();
    return PDEBaseView::shouldHide();
}

} // namespace pde
