/*
 * Builds the first panel. resoreValues records the method in force, and saveValues compares it
 * with the outgoing method to write reset values into outputBin before the base save. A change of
 * ink or method stores the new value and reruns constrainControls. That call enables resolution
 * only outside method 0, allows ink items 2 and 3 only in method 0, and shows eco mode only for
 * ink 2. summaryInfo rewrites or drops the eco-mode line to match the ink.
 */
#include "ZTMainSetting.h"

namespace pde {
namespace {

const ControlMap kMap[] = {
    {"XvPrintMethod", "matrixPrintMethod", "labelPrintMethod", nullptr, nullptr},
    {"XvInk", "popupInk", "labelInk", nullptr, nullptr},
    {"XvEcoMode", "matrixEcoMode", "labelEcoMode", nullptr, nullptr},
    {"XvResolution", "matrixResolution", "labelResolution", nullptr, nullptr},
    {"XvDoublePrint", nullptr, nullptr, nullptr, "Q7R_DoublePrint"},
    {"XvWEnhance", nullptr, nullptr, nullptr, "Q7R_WEnhance"},
    {"XvAntiblur", nullptr, nullptr, nullptr, "Q7R_Antiblur"},
    {"XvMinWhite", nullptr, nullptr, nullptr, "Q7R_MinWhite"},
    {"XvChoke", nullptr, nullptr, nullptr, "Q7R_Choke"},
};

// The last nine have no control here: they are carried so that a change of
// method can reset them.
const char *const kKeys[] = {"XvPrintMethod", "XvResolution", "XvInk",           "XvEcoMode",     "XvFastMode",
                             "XvDivide",      "XvPause",      "XvMaterialBlack", "XvDoublePrint", "XvWEnhance",
                             "XvAntiblur",    "XvMinWhite",   "XvChoke"};

} // namespace

const ControlMap *ZTMainSetting::controlMap(size_t *count) const
{
    *count = sizeof kMap / sizeof kMap[0];
    return kMap;
}

bool ZTMainSetting::initWithCallback(PDEHost *callback, const Bundle *bundle)
{
    if (!PDEBaseView::initWithCallback(callback, bundle))
        return false;
    setPDEName("ZTMainSetting");
    setPPDKeys(std::vector<std::string>(std::begin(kKeys), std::end(kKeys)));
    return true;
}

void ZTMainSetting::resoreValues()
{
    PDEBaseView::resoreValues();
    // This is the method as restored, and saveValues compares against it.
    byOldMethod = methodFromString(getSetting("XvPrintMethod"));
}

void ZTMainSetting::saveValues()
{
    // The outgoing value is read here, not the stored setting.
    int m = methodFromString(binValue("XvPrintMethod"));
    if (m != byOldMethod) {
        // Leaving for a non-zero method clears four flags, zeroes three counts, sets choke to 3
        // and caps min white at 2. A min white of 4 becomes 2, while 1 stays.
        if (m != 0) {
            for (const char *k : {"XvFastMode", "XvDivide", "XvPause", "XvMaterialBlack"})
                outputBin[k] = "False";
            for (const char *k : {"XvDoublePrint", "XvWEnhance", "XvAntiblur"})
                outputBin[k] = "0";
            outputBin["XvChoke"] = "3";
            if (intValue(getSetting("XvMinWhite")) > 2)
                outputBin["XvMinWhite"] = "2";
        } else {
            // Switching to method 0 resets only the choke, to 2.
            outputBin["XvChoke"] = "2";
        }
    }
    PDEBaseView::saveValues();
}

void ZTMainSetting::PPDOptionKeyValueDidChange(Control *control)
{
    PDEBaseView::PPDOptionKeyValueDidChange(control);
    std::string key = determineKey(control);
    // A control with no key or no captured value changes nothing.
    Setting value = key.empty() ? std::nullopt : captureControl(key);
    if (!value)
        return;
    if (key == "XvInk") {
        // The value is stored first because constrainControls reads it back through getSetting.
        setSetting(value, key);
        constrainControls();
    } else if (key == "XvPrintMethod") {
        // Method 0 selects the first resolution row and writes 1212dpi, since the resolution
        // matrix is disabled there.
        if (methodFromString(value) == 0) {
            if (auto *matrix = dynamic_cast<Matrix *>(determineUI("XvResolution")))
                matrix->selectCellAtRow(0, 0);
            outputBin["XvResolution"] = "1212dpi";
        }
        setSetting(value, key);
        constrainControls();
    }
}

void ZTMainSetting::constrainControls()
{
    int m = methodFromString(getSetting("XvPrintMethod"));
    int i = inkFromString(getSetting("XvInk"));
    bool dtg = m == 0;
    for (const char *name : {"labelResolution", "matrixResolution"})
        if (Control *c = outletNamed(name))
            c->setEnabled(!dtg);
    auto *popup = dynamic_cast<PopUpButton *>(determineUI("XvInk"));
    if (popup) {
        // Ink items 2 and 3 can be chosen only under method 0.
        for (int item : {2, 3})
            if (MenuItem *mi = popup->itemAtIndex(item))
                mi->enabled = dtg;
        MenuItem *selected = popup->selectedItem();
        if (!dtg && popup->indexOfSelectedItem() > 1 && selected->representedObject != "WhiteColor") {
            // The pop-up must show the ink it writes: pick the white-and-colour
            // item, the first one when the PPD lacks it.
            int target = 0;
            // The last item that represents WhiteColor wins; if none does, item 0 is used.
            for (size_t k = 0; k < popup->items().size(); ++k)
                if (popup->items()[k].representedObject == "WhiteColor")
                    target = static_cast<int>(k);
            popup->selectItemAtIndex(target);
            setSetting(std::string("WhiteColor"), "XvInk");
            outputBin["XvInk"] = "WhiteColor";
            // i becomes 2 for the new selection, so the eco-mode controls below are shown.
            i = 2;
        }
    }
    for (const char *name : {"labelEcoMode", "matrixEcoMode"})
        if (Control *c = outletNamed(name))
            c->setHidden(i != 2);
}

Summary ZTMainSetting::summaryInfo()
{
    Summary s = PDEBaseView::summaryInfo();
    std::string title = ppdTitle("XvEcoMode");
    // With no PPD title for eco mode, the summary is left unchanged.
    if (title.empty())
        return s;
    // Under ink 2, an existing eco-mode line gets the localized ECOMODE or NORMAL text. Under any
    // other ink, the line is removed.
    if (inkFromString(getSetting("XvInk")) == 2) {
        if (s.values.count(title))
            s.values[title] = localizedString(isTrueFromString(binValue("XvEcoMode")) ? "ECOMODE" : "NORMAL");
    } else {
        s.remove(title);
    }
    return s;
}

} // namespace pde
