/*
 * Builds the machine panel. The control map ties each of the four colour balance keys to its
 * slider, label and text outlets, and binds the one-direction key to a checkbox. resoreValues
 * turns the ink mode into two flags, which constrainControls and summaryInfo then use to enable
 * the balances or drop them from the summary. Until resoreValues runs, the flags keep their
 * defaults. Destruction and hiding both close the shared colour panel.
 */
#include "ZTMachineSetting.h"

namespace pde {
namespace {

const ControlMap kMap[] = {
    {"XvCyanBalance", "sliderCyan", "labelCyan", "textCyan", "Q7R_CyanBalance"},
    {"XvMagentaBalance", "sliderMagenta", "labelMagenta", "textMagenta", "Q7R_MagentaBalance"},
    {"XvYellowBalance", "sliderYellow", "labelYellow", "textYellow", "Q7R_YellowBalance"},
    {"XvBlackBalance", "sliderBlack", "labelBlack", "textBlack", "Q7R_BlackBalance"},
    {"XvUniDirection", "checkUniDirection", nullptr, nullptr, nullptr},
};

const char *const kKeys[] = {"XvCyanBalance", "XvMagentaBalance", "XvYellowBalance", "XvBlackBalance",
                             "XvUniDirection"};

} // namespace

const ControlMap *ZTMachineSetting::controlMap(size_t *count) const
{
    *count = sizeof kMap / sizeof kMap[0];
    return kMap;
}

ZTMachineSetting::~ZTMachineSetting()
{
    // The destructor runs shouldHide only while the base view still holds its host callback
    // object.
    if (pdePluginCallbackObject)
        shouldHide();
}

bool ZTMachineSetting::initWithCallback(PDEHost *callback, const Bundle *bundle)
{
    if (!PDEBaseView::initWithCallback(callback, bundle))
        return false;
    setPDEName("ZTMachineSetting");
    setPPDKeys(std::vector<std::string>(std::begin(kKeys), std::end(kKeys)));
    return true;
}

void ZTMachineSetting::resoreValues()
{
    PDEBaseView::resoreValues();
    int ink = inkFromString(getSetting("XvInk"));
    // Ink mode 1 clears bColor, and ink mode 3 sets bMono. For example, mode 3 gives bColor true
    // and bMono true.
    bColor = ink != 1;
    bMono = ink == 3;
}

void ZTMachineSetting::constrainControls()
{
    for (const char *colour : {"Cyan", "Magenta", "Yellow", "Black"}) {
        // Black needs colour alone, and the other three also need non-mono ink. Ink 1 disables all
        // four balances, ink 3 leaves only black enabled, and any other mode enables all four.
        bool on = std::string(colour) == "Black" ? bColor : bColor && !bMono;
        // Outlet names are built as part plus colour, such as "sliderCyan"; a name with no outlet
        // is skipped.
        for (const char *part : {"label", "slider", "text"})
            if (Control *c = outletNamed((std::string(part) + colour).c_str()))
                c->setEnabled(on);
    }
}

Summary ZTMachineSetting::summaryInfo()
{
    Summary s = PDEBaseView::summaryInfo();
    // Without colour, the four balance titles leave the summary; a key with no PPD title is
    // skipped.
    if (!bColor)
        for (const char *k : {"XvCyanBalance", "XvMagentaBalance", "XvYellowBalance", "XvBlackBalance"}) {
            std::string t = ppdTitle(k);
            if (!t.empty())
                s.remove(t);
        }
    return s;
}

bool ZTMachineSetting::shouldHide()
{
    // The colour panel is closed only if one already exists.
    if (ColorPanel::sharedColorPanelExists())
        ColorPanel::close();
    return PDEBaseView::shouldHide();
}

} // namespace pde
