/*
 * Binds the ink panel's fifteen options to their controls and computes two read-only values,
 * whiteness and print time. resoreValues caches ink, resolution, direction and method from other
 * panels' settings and clamps the restored white-layer values; each control change passes through
 * limitWhiteLayer before the base handler, so linked limits hold. option() merges this panel's
 * working values in outputBin with other panels' settings into a _ZTQ510_OPTION, which
 * constrainControls passes through ZTQ510_ModifyOption to decide enabling and to compute the
 * displayed values.
 */
#include "ZTInkSetting.h"

#include <cstdio>
#include <cstring>

namespace pde {
namespace {

// Print time and whiteness use their text field as main control because constrainControls writes
// their values; checkbox rows have no label, field or suffix.
const ControlMap kMap[] = {
    {"XvVolumeInk", "sliderInkVolume", "labelInkVolume", "textInkVolume", "Q7R_InkVolume"},
    {"XvDoublePrint", "sliderDoublePrint", "labelDoublePrint", "textDoublePrint", "Q7R_DoublePrint"},
    {"XvHighlight", "sliderHighlight", "labelHighlight", "textHighlight", "Q7R_Highlight"},
    {"XvMask", "sliderMask", "labelMask", "textMask", "Q7R_Mask"},
    {"XvWEnhance", "sliderWEnhance", "labelWEnhance", "textWEnhance", "Q7R_WEnhance"},
    {"XvAntiblur", "sliderAntiblur", "labelAntiblur", "textAntiblur", "Q7R_Antiblur"},
    {"XvPrintTime", "textPrintTime", "labelPrintTime", "textPrintTime", "Q7R_PrintTime"},
    {"XvWhiteness", "textWhiteness", "labelWhiteness", "textWhiteness", "Q7R_Whiteness"},
    {"XvDivide", "checkDivide", nullptr, nullptr, nullptr},
    {"XvDivideSpan", "sliderDivide", "labelDivide", "textDivide", "Q7R_Divide"},
    {"XvPause", "checkPause", nullptr, nullptr, nullptr},
    {"XvPauseSpan", "sliderPause", "labelPause", "textPause", "Q7R_PauseW"},
    {"XvFastMode", "checkFastMode", nullptr, nullptr, nullptr},
    {"XvMaterialBlack", "checkMaterialBlack", nullptr, nullptr, nullptr},
    {"XvMultiplePass", "checkMultiplePass", nullptr, nullptr, nullptr},
};

const char *const kKeys[] = {"XvVolumeInk", "XvDoublePrint", "XvHighlight", "XvMask",          "XvWEnhance",
                             "XvAntiblur",  "XvPrintTime",   "XvWhiteness", "XvDivide",        "XvDivideSpan",
                             "XvPause",     "XvPauseSpan",   "XvFastMode",  "XvMaterialBlack", "XvMultiplePass"};

// PDE_TRIO("Mask") expands to "labelMask", "sliderMask", "textMask".
#define PDE_TRIO(n) "label" n, "slider" n, "text" n

// Keeps the low eight bits, so 300 gives 44 and -1 gives 255.
uint8_t Byte(int v)
{
    return static_cast<uint8_t>(v);
}

} // namespace

const ControlMap *ZTInkSetting::controlMap(size_t *count) const
{
    *count = sizeof kMap / sizeof kMap[0];
    return kMap;
}

bool ZTInkSetting::initWithCallback(PDEHost *callback, const Bundle *bundle)
{
    if (!PDEBaseView::initWithCallback(callback, bundle))
        return false;
    setPDEName("ZTInkSetting");
    setPPDKeys(std::vector<std::string>(std::begin(kKeys), std::end(kKeys)));
    return true;
}

void ZTInkSetting::initializeControls()
{
    PDEBaseView::initializeControls();
    if (Control *c = outletNamed("checkMaterialBlack"))
        c->setTitle(c->title() + localizedString("BLACKONLY"));
}

// Records each clamped value as text in changed and writes nothing itself; the value for key comes
// from captured and the rest from outputBin, so an empty key reads all from outputBin.
void ZTInkSetting::limitWhiteLayer(const std::string &key, const Setting &captured,
                                   std::vector<std::pair<std::string, std::string>> *changed)
{
    auto pick = [&](const char *k) { return k == key ? captured : binValue(k); };
    bool divide = booleanFromString(pick("XvDivide"));
    int highlight = intValue(pick("XvHighlight"));
    double enhance = doubleValue(pick("XvWEnhance"));
    int antiblur = intValue(pick("XvAntiblur"));
    bool film = methodFromString(getSetting("XvPrintMethod")) != 0;
    // In film mode only highlight is clamped.
    int hmax = divide && !film ? 13 : 9;
    char buf[64];
    if (highlight > hmax) {
        highlight = hmax;
        std::snprintf(buf, sizeof buf, "%d", highlight);
        changed->emplace_back("XvHighlight", buf);
    }
    if (film)
        return;
    // Enhance is capped at the room highlight leaves, antiblur at twice enhance truncated and
    // capped at 3. Divide off, highlight 8, enhance 2.5 give hmax 9, enhance 1.0, limit 2, so
    // antiblur 3 becomes 2.
    if (enhance > hmax - highlight) {
        enhance = hmax - highlight;
        // Written as the PPD's choice keywords and the slider write it.
        changed->emplace_back("XvWEnhance", stringFromFloat(enhance));
    }
    int limit = static_cast<int>(2 * enhance);
    if (limit > 3)
        limit = 3;
    if (antiblur > limit) {
        std::snprintf(buf, sizeof buf, "%d", limit);
        changed->emplace_back("XvAntiblur", buf);
    }
}

void ZTInkSetting::resoreValues()
{
    PDEBaseView::resoreValues();
    byInk = inkFromString(getSetting("XvInk"));
    byResolution = resolutionFromString(getSetting("XvResolution"));
    bUniDirect = booleanFromString(getSetting("XvUniDirection"));
    bFilm = methodFromString(getSetting("XvPrintMethod")) != 0;
    // Ink index 1 means no colour; these cached values feed option(), constrainControls and
    // summaryInfo.
    bColor = byInk != 1;
    std::vector<std::pair<std::string, std::string>> changed;
    // Restored values are clamped with no key captured; only outputBin changes here, not the
    // controls.
    limitWhiteLayer("", std::nullopt, &changed);
    for (auto &kv : changed)
        outputBin[kv.first] = kv.second;
    // Multiple pass is retitled for white-only film printing.
    if (bFilm && !bColor)
        if (Control *c = outletNamed("checkMultiplePass"))
            c->setTitle(localizedString("MULTIPLEW"));
}

void ZTInkSetting::PPDOptionKeyValueDidChange(Control *control)
{
    std::string key = determineKey(control);
    // A control without a key skips clamping; otherwise outputBin and the controls hold the
    // clamped values before the base handler runs.
    if (!key.empty()) {
        std::vector<std::pair<std::string, std::string>> changed;
        limitWhiteLayer(key, captureControl(key), &changed);
        for (auto &kv : changed) {
            outputBin[kv.first] = kv.second;
            updateControl(kv.second, kv.first);
        }
    }
    PDEBaseView::PPDOptionKeyValueDidChange(control);
}

_ZTQ510_OPTION ZTInkSetting::option()
{
    _ZTQ510_OPTION o;
    // Zeroed so fields not set below stay 0. This panel's keys come from outputBin, other panels'
    // from getSetting.
    std::memset(&o, 0, sizeof o);
    o.byPrintMethod = Byte(methodFromString(getSetting("XvPrintMethod")));
    o.byInk = Byte(byInk);
    o.byResolution = Byte(byResolution);
    o.bEcoMode = isTrueFromString(getSetting("XvEcoMode"));
    o.byQuality = Byte(intValue(getSetting("XvQuality")));
    o.byInkVolume = Byte(intValue(binValue("XvVolumeInk")));
    o.byDoublePrint = Byte(intValue(binValue("XvDoublePrint")));
    o.byHighlight = Byte(intValue(binValue("XvHighlight")));
    o.byMask = Byte(intValue(binValue("XvMask")));
    // White enhance is stored doubled: 1.5 becomes 3.
    o.byWhiteEnhance = Byte(static_cast<int>(2 * doubleValue(binValue("XvWEnhance"))));
    o.byWhiteEnhanceNonBleed = Byte(intValue(binValue("XvAntiblur")));
    o.bFastMode = booleanFromString(binValue("XvFastMode"));
    o.bDivide = booleanFromString(binValue("XvDivide"));
    o.bPause = booleanFromString(binValue("XvPause"));
    o.bMaterialBlack = booleanFromString(binValue("XvMaterialBlack"));
    o.bMultiple = booleanFromString(binValue("XvMultiplePass"));
    o.byDivideSpan = Byte(intValue(binValue("XvDivideSpan")));
    o.byPauseSpan = Byte(intValue(binValue("XvPauseSpan")));
    o.byTolerance = Byte(intValue(getSetting("XvTolerance")));
    o.byMinWhite = Byte(intValue(getSetting("XvMinWhite")));
    o.byChoke = Byte(intValue(getSetting("XvChoke")));
    o.bySaturation = Byte(intValue(getSetting("XvSaturation")));
    o.byBrightness = Byte(intValue(getSetting("XvBrightness")));
    o.byContrast = Byte(intValue(getSetting("XvContrast")));
    o.iCyanBalance = intValue(getSetting("XvCyanBalance"));
    o.iMagentaBalance = intValue(getSetting("XvMagentaBalance"));
    o.iYellowBalance = intValue(getSetting("XvYellowBalance"));
    o.iBlackBalance = intValue(getSetting("XvBlackBalance"));
    o.bUniDirection = bUniDirect;
    return o;
}

std::string ZTInkSetting::printTimeText(int t)
{
    char buf[64];
    // t is in hundredths and gets only the decimals it needs: 200 gives "x 2", 150 "x 1.5", 125 "x
    // 1.25".
    const char *format = t % 100 == 0 ? "x %1.0f" : t % 10 == 0 ? "x %3.1f" : "x %4.2f";
    std::snprintf(buf, sizeof buf, format, t / 100.0);
    return buf;
}

void ZTInkSetting::show(const std::vector<const char *> &names, bool shown)
{
    // Names with no outlet are skipped.
    for (const char *n : names)
        if (Control *c = outletNamed(n))
            c->setHidden(!shown);
}

void ZTInkSetting::enable(const std::vector<const char *> &names, bool enabled)
{
    for (const char *n : names)
        if (Control *c = outletNamed(n))
            c->setEnabled(enabled);
}

void ZTInkSetting::constrainControls()
{
    _ZTQ510_OPTION o = option();
    // White enhance, divide, pause, whiteness and print time are read from the option after
    // ZTQ510_ModifyOption has been applied.
    ZTQ510_ModifyOption(&o);

    int i = byInk;
    // Volume and double print show unless ink is 1; highlight, mask, time, whiteness and divide
    // unless ink is 0 or 3; white enhance, antiblur, pause, fast mode and black material only for
    // ink 2.
    show({PDE_TRIO("InkVolume"), PDE_TRIO("DoublePrint")}, i != 1);
    show({PDE_TRIO("Highlight"), PDE_TRIO("Mask"), "labelPrintTime", "textPrintTime", "labelWhiteness", "textWhiteness",
          "checkDivide", PDE_TRIO("Divide")},
         i != 0 && i != 3);
    show({PDE_TRIO("WEnhance"), PDE_TRIO("Antiblur"), "checkPause", PDE_TRIO("Pause"), "checkFastMode",
          "checkMaterialBlack"},
         i == 2);

    bool colourInk = i == 0 || i == 3;
    // Ink 0 or 3 prints colour; in film mode only volume and multiple pass stay enabled for other
    // inks, while white-layer switches turn off.
    enable({PDE_TRIO("InkVolume")}, colourInk || bFilm);
    enable({PDE_TRIO("DoublePrint")}, colourInk);
    enable({PDE_TRIO("WEnhance"), "checkFastMode", "checkDivide", "checkPause", "checkMaterialBlack"}, !bFilm);
    enable({PDE_TRIO("Antiblur")}, !bFilm && o.byWhiteEnhance != 0);
    enable({PDE_TRIO("Divide")}, !bFilm && o.bDivide);
    enable({PDE_TRIO("Pause")}, !bFilm && o.bPause);
    enable({"checkMultiplePass"}, i != 1 || bFilm);

    char buf[128];
    unsigned whiteness = static_cast<unsigned>(ZTQ510_GetWhiteness(o));
    std::string format = localizedString("WMAX");
    // The format comes from the bundle; it takes one unsigned number and no more.
    if (format.find('%') == std::string::npos)
        std::snprintf(buf, sizeof buf, "%u", whiteness);
    else
        std::snprintf(buf, sizeof buf, format.c_str(), whiteness);
    // Each constraint pass stores both computed values in outputBin and shows them.
    outputBin["XvWhiteness"] = buf;
    updateControl(std::string(buf), "XvWhiteness");

    std::string time = printTimeText(ZTQ510_GetPrintTimeDisp(o));
    outputBin["XvPrintTime"] = time;
    updateControl(time, "XvPrintTime");
}

Summary ZTInkSetting::summaryInfo()
{
    Summary s = PDEBaseView::summaryInfo();
    std::vector<const char *> drop;
    // Ink 0 or 3 drops white-layer entries, 1 drops colour entries and those shown only for ink 2,
    // 2 drops volume and double print; any other index drops nothing.
    if (byInk == 0 || byInk == 3)
        drop = {"XvHighlight", "XvMask",     "XvPrintTime", "XvWhiteness", "XvDivide",   "XvDivideSpan",
                "XvWEnhance",  "XvAntiblur", "XvPause",     "XvPauseSpan", "XvFastMode", "XvMaterialBlack"};
    else if (byInk == 1)
        drop = {"XvVolumeInk", "XvDoublePrint", "XvWEnhance",      "XvAntiblur",    "XvPause",
                "XvPauseSpan", "XvFastMode",    "XvMaterialBlack", "XvMultiplePass"};
    else if (byInk == 2)
        drop = {"XvVolumeInk", "XvDoublePrint"};
    for (const char *k : drop) {
        // Keys without a PPD title are skipped.
        std::string title = ppdTitle(k);
        if (!title.empty())
            s.remove(title);
    }
    return s;
}

} // namespace pde
