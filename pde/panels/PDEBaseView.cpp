/*
 * Base panel logic that moves option values between the PPD and print settings, an output bin and
 * the view's controls. A subclass's control map ties each PPD keyword to its controls and an
 * optional print-settings suffix. After initWithCallback and setPPDKeys, willShow fills controls
 * from the PPD choices, then runs resoreValues (settings into outputBin) and updateControls
 * (outputBin into controls). Each user action captures one control back into outputBin, and
 * shouldHide or saveValuesAndReturnError write the bin out through setSetting. The same bin feeds
 * the summary, while print checks, help registration and alert suppression stored in user defaults
 * hang off the same host and bundle.
 */
#include "PDEBaseView.h"

#include "process_list.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace pde {

// Prefix that cfstrFromPMKey adds to a control map's suffix to form a print-settings key.
const char *const PDEBaseView::kSettingsPrefix = "com.vantrel.print.ZTQ510.settings.";
const char *const PDEBaseView::kPanelKindPrefix = "com.vantrel.print.ZTQ510.pde.";

void Summary::remove(const std::string &title)
{
    values.erase(title);
    // erase returns the next iterator, so consecutive duplicates are all removed.
    for (auto it = order.begin(); it != order.end();)
        it = *it == title ? order.erase(it) : it + 1;
}

PDEBaseView::~PDEBaseView()
{
    // Unregisters any close callback still held by the host, since that callback captures this.
    removeNotificationObserver();
}

bool PDEBaseView::initWithCallback(PDEHost *callback, const Bundle *bundle)
{
    // Hosts that can't take option changes are refused before any member is set.
    if (!callback || !callback->respondsToWillChangePPDOptionKeyValue())
        return false;
    pdePluginCallbackObject = callback;
    pluginBundle = bundle;
    // Without a bundle, thePDEName keeps its old value, and that value is the view name panelView
    // loads.
    if (bundle)
        thePDEName = bundle->bundleName;
    // May be null; each PPD use below checks for that.
    ppd = callback->ppdFile();
    return true;
}

View *PDEBaseView::panelView()
{
    // Loaded once; with this as owner, control actions come back through performAction.
    if (!view)
        view = LoadNib(thePDEName, this);
    return view.get();
}

void PDEBaseView::setPPDKeys(const std::vector<std::string> &keys)
{
    PPDKeys.clear();
    // Keeps only keys the PPD defines, in the given order; with no PPD the list ends empty.
    for (const std::string &k : keys)
        if (ppd && ppdFindOption(ppd, k.c_str()))
            PPDKeys.push_back(k);
}

// Returns the first entry in the subclass table whose key matches, or null.
const ControlMap *PDEBaseView::mapOf(const std::string &key) const
{
    size_t n = 0;
    const ControlMap *m = controlMap(&n);
    for (size_t i = 0; i < n; ++i)
        if (key == m[i].key)
            return &m[i];
    return nullptr;
}

Control *PDEBaseView::outletNamed(const char *name)
{
    return name && view ? view->outlet(name) : nullptr;
}

std::string PDEBaseView::determineKey(Control *control)
{
    size_t n = 0;
    const ControlMap *m = controlMap(&n);
    // Matches the control's name against each entry's ui outlet, skipping entries without one;
    // empty when nothing matches or control is null.
    for (size_t i = 0; control && i < n; ++i)
        if (m[i].ui && control->name() == m[i].ui)
            return m[i].key;
    return "";
}

Control *PDEBaseView::determineUI(const std::string &key)
{
    const ControlMap *m = mapOf(key);
    return m ? outletNamed(m->ui) : nullptr;
}

Control *PDEBaseView::determineLabel(const std::string &key)
{
    const ControlMap *m = mapOf(key);
    return m ? outletNamed(m->label) : nullptr;
}

Control *PDEBaseView::determineField(const std::string &key)
{
    const ControlMap *m = mapOf(key);
    return m ? outletNamed(m->field) : nullptr;
}

std::string PDEBaseView::determinePMKey(const std::string &key)
{
    const ControlMap *m = mapOf(key);
    // A null pmKey gives an empty suffix, meaning the option has no print-settings entry.
    return m && m->pmKey ? m->pmKey : "";
}

void PDEBaseView::performAction(const std::string &action, Control *sender)
{
    // Any other action name is ignored.
    if (action == "PPDOptionKeyValueDidChange:")
        PPDOptionKeyValueDidChange(sender);
}

// --- Converters -------------------------------------------------------------

std::string PDEBaseView::stringFromInteger(long v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld", v);
    return buf;
}

std::string PDEBaseView::stringFromFloat(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

static bool IsOneOf(const Setting &s, const char *const *words)
{
    // A missing setting is neither true nor false; the match ignores case, e.g. "on" or "YES"
    // counts as true.
    if (!s)
        return false;
    for (; *words; ++words)
        if (strcasecmp(s->c_str(), *words) == 0)
            return true;
    return false;
}

bool PDEBaseView::isTrueFromString(const Setting &s)
{
    static const char *const kTrue[] = {"On", "Yes", "True", nullptr};
    return IsOneOf(s, kTrue);
}

bool PDEBaseView::isFalseFromString(const Setting &s)
{
    static const char *const kFalse[] = {"Off", "No", "False", nullptr};
    return IsOneOf(s, kFalse);
}

static long Channel(double c)
{
    // Maps a 0..1 channel to 0..255 with rounding, e.g. 0.5 gives 128.
    return static_cast<long>(c * 255 + 0.5);
}

std::string PDEBaseView::stringFromColor(const Color &c)
{
    // Red goes in the low byte, green in the middle and blue in the high byte, e.g. opaque blue
    // gives 16711680; alpha is dropped.
    return stringFromInteger(Channel(c.red) + Channel(c.green) * 256 + Channel(c.blue) * 65536);
}

Color PDEBaseView::colorFromString(const Setting &s)
{
    // A missing setting reads as 0, which is opaque black.
    long v = s ? std::strtol(s->c_str(), nullptr, 10) : 0;
    Color c;
    c.red = (v & 0xFF) / 255.0;
    c.green = ((v >> 8) & 0xFF) / 255.0;
    c.blue = ((v >> 16) & 0xFF) / 255.0;
    c.alpha = 1;
    return c;
}

std::string PDEBaseView::hexcolorFomrString(const Setting &s)
{
    long v = s ? std::strtol(s->c_str(), nullptr, 10) : 0;
    char buf[8];
    // Hex digits in red, green, blue order, e.g. 16711680 gives "0000FF"; six digits and the
    // terminator fit buf.
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", static_cast<unsigned>(v & 0xFF),
                  static_cast<unsigned>((v >> 8) & 0xFF), static_cast<unsigned>((v >> 16) & 0xFF));
    return buf;
}

static int IndexIn(const Setting &s, const char *const *words)
{
    // Exact, case-sensitive match giving the position, e.g. "Roll" gives 1 in the method list; -1
    // when missing or unlisted.
    for (int i = 0; s && words[i]; ++i)
        if (*s == words[i])
            return i;
    return -1;
}

int PDEBaseView::methodFromString(const Setting &s)
{
    static const char *const k[] = {"DTG", "Roll", "CutSheet", nullptr};
    return IndexIn(s, k);
}

int PDEBaseView::inkFromString(const Setting &s)
{
    static const char *const k[] = {"ColorOnly", "WhiteOnly", "WhiteColor", "BlackOnly", nullptr};
    return IndexIn(s, k);
}

int PDEBaseView::resolutionFromString(const Setting &s)
{
    static const char *const k[] = {"0606dpi", "1212dpi", "1209dpi", "1206dpi", "12HQdpi", "12PQdpi", nullptr};
    return IndexIn(s, k);
}

std::string PDEBaseView::cfstrFromPMKey(const std::string &suffix)
{
    // An empty suffix gives an empty key, which getSetting and setSetting skip.
    return suffix.empty() ? std::string() : kSettingsPrefix + suffix;
}

int PDEBaseView::intValue(const Setting &s)
{
    if (!s)
        return 0;
    long v = std::strtol(s->c_str(), nullptr, 10);
    // Clamps to int range; non-numeric text gives 0.
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int>(v);
}

double PDEBaseView::doubleValue(const Setting &s)
{
    if (!s)
        return 0;
    double v = std::strtod(s->c_str(), nullptr);
    // Infinite or NaN results, e.g. from "inf", become 0.
    return std::isfinite(v) ? v : 0;
}

// --- Settings ---------------------------------------------------------------

Setting PDEBaseView::binValue(const std::string &key) const
{
    auto it = outputBin.find(key);
    if (it == outputBin.end())
        return std::nullopt;
    return it->second;
}

Setting PDEBaseView::getSetting(const std::string &key)
{
    // Precedence runs from the PPD's marked choice, to the option's default, to a stored print
    // setting, which overrides both. With neither source the result is nullopt.
    Setting value;
    if (ppd) {
        ppd_choice_t *choice = ppdFindMarkedChoice(ppd, key.c_str());
        if (choice) {
            value = std::string(choice->choice);
        } else if (ppd_option_t *option = ppdFindOption(ppd, key.c_str())) {
            if (option->defchoice[0])
                value = std::string(option->defchoice);
        }
        // "None" becomes an empty string, which still counts as a present value.
        if (value && *value == "None")
            value = std::string();
    }
    std::string pmKey = cfstrFromPMKey(determinePMKey(key));
    PrintSettings *settings = pdePluginCallbackObject ? pdePluginCallbackObject->printSettings() : nullptr;
    std::string stored;
    if (!pmKey.empty() && settings && settings->getValue(pmKey, &stored))
        value = stored;
    return value;
}

void PDEBaseView::setSetting(const Setting &value, const std::string &key)
{
    // A missing value changes nothing: neither the print settings nor the host hear of it, so keys
    // absent from outputBin are left alone.
    if (!value || !pdePluginCallbackObject)
        return;
    std::string pmKey = cfstrFromPMKey(determinePMKey(key));
    PrintSettings *settings = pdePluginCallbackObject->printSettings();
    if (!pmKey.empty() && settings)
        settings->setValue(pmKey, *value);
    // The host is told even when the option has no print-settings key.
    pdePluginCallbackObject->willChangePPDOptionKeyValue(key, *value);
}

std::string PDEBaseView::ppdTitle(const std::string &key)
{
    ppd_option_t *option = ppd ? ppdFindOption(ppd, key.c_str()) : nullptr;
    // Empty when there is no PPD or no such option.
    return option ? option->text : "";
}

std::string PDEBaseView::localizedString(const std::string &key) const
{
    return pluginBundle ? pluginBundle->localizedString(key) : key;
}

// --- Controls ---------------------------------------------------------------

void PDEBaseView::initControl(const std::string &key)
{
    ppd_option_t *option = ppd ? ppdFindOption(ppd, key.c_str()) : nullptr;
    if (!option)
        return;
    Control *label = determineLabel(key);
    Control *ui = determineUI(key);
    if (!label && !ui)
        return;
    std::string text = option->text;
    // A text-field label gets the option text plus a colon, e.g. "Resolution:". Without a label, a
    // button control itself takes the option text as its title.
    if (label && label->kind() == ControlKind::TextField)
        static_cast<TextField *>(label)->setStringValue(text + ":");
    else if (label && label->kind() == ControlKind::Button)
        label->setTitle(text);
    else if (ui && ui->kind() == ControlKind::Button)
        ui->setTitle(text);
    if (!ui)
        return;
    if (ui->kind() == ControlKind::Matrix) {
        std::vector<Cell> &cells = static_cast<Matrix *>(ui)->cells();
        // Fills cells row by row up to the smaller of the cell and choice counts; extra cells are
        // left unchanged.
        for (size_t i = 0; i < cells.size() && i < static_cast<size_t>(option->num_choices); ++i)
            cells[i] = {option->choices[i].text, option->choices[i].choice};
    } else if (ui->kind() == ControlKind::PopUpButton) {
        auto *popup = static_cast<PopUpButton *>(ui);
        // Rebuilt on every call, so repeated willShow calls don't duplicate items.
        popup->removeAllItems();
        popup->setAutoenablesItems(false);
        for (int i = 0; i < option->num_choices; ++i)
            popup->addItem(option->choices[i].text, option->choices[i].choice);
    } else if (ui->kind() == ControlKind::ColorWell) {
        ColorPanel::close();
    }
}

void PDEBaseView::updateControl(const Setting &value, const std::string &key)
{
    Control *ui = determineUI(key);
    EffectContent *content = view ? view->effectContent() : nullptr;
    // Needs both a mapped control and a connected content object.
    if (!ui || !content)
        return;
    switch (ui->kind()) {
    case ControlKind::Matrix: {
        auto *matrix = static_cast<Matrix *>(ui);
        std::vector<Cell> &cells = matrix->cells();
        for (size_t i = 0; value && i < cells.size(); ++i)
            if (cells[i].representedObject == *value) {
                // Cells are row-major, e.g. index 4 in a 3-column matrix selects row 1, column 1.
                // A value matching no cell leaves the selection unchanged.
                matrix->selectCellAtRow(static_cast<int>(i) / matrix->numberOfColumns(),
                                        static_cast<int>(i) % matrix->numberOfColumns());
                break;
            }
        break;
    }
    case ControlKind::PopUpButton: {
        auto *popup = static_cast<PopUpButton *>(ui);
        for (size_t i = 0; value && i < popup->items().size(); ++i)
            if (popup->items()[i].representedObject == *value) {
                popup->selectItemAtIndex(static_cast<int>(i));
                break;
            }
        break;
    }
    case ControlKind::Button:
        static_cast<Button *>(ui)->setState(booleanFromString(value));
        break;
    case ControlKind::Slider: {
        // The option keyword is used as the content key, so the slider and its text field update
        // only when their nib binding uses that same keyword.
        ContentValue v;
        v.kind = ContentValue::Kind::Number;
        // A missing or non-numeric value gives 0.
        v.number = doubleValue(value);
        content->setValue(key, v);
        break;
    }
    case ControlKind::ColorWell: {
        ContentValue v;
        v.kind = ContentValue::Kind::Color;
        v.color = colorFromString(value);
        content->setValue(key, v);
        break;
    }
    case ControlKind::TextField: {
        ContentValue v;
        // A missing value shows as empty text.
        v.text = value.value_or("");
        content->setValue(key, v);
        break;
    }
    }
}

Setting PDEBaseView::captureControl(const std::string &key)
{
    Control *ui = determineUI(key);
    if (!ui || !view || !view->effectContent())
        return std::nullopt;
    switch (ui->kind()) {
    case ControlKind::Matrix: {
        Cell *cell = static_cast<Matrix *>(ui)->selectedCell();
        // With no selection, nullopt is returned and PPDOptionKeyValueDidChange keeps the bin's
        // earlier value.
        return cell ? Setting(cell->representedObject) : std::nullopt;
    }
    case ControlKind::PopUpButton: {
        MenuItem *item = static_cast<PopUpButton *>(ui)->selectedItem();
        return item ? Setting(item->representedObject) : std::nullopt;
    }
    case ControlKind::Button:
        return stringFromBoolean(static_cast<Button *>(ui)->state());
    case ControlKind::Slider:
        // %g formatting, e.g. 3.0 is stored as "3".
        return stringFromFloat(static_cast<Slider *>(ui)->doubleValue());
    case ControlKind::ColorWell:
        return stringFromColor(static_cast<ColorWell *>(ui)->color());
    case ControlKind::TextField:
        return static_cast<TextField *>(ui)->stringValue();
    }
    return std::nullopt;
}

void PDEBaseView::initializeControls()
{
    for (const std::string &key : PPDKeys)
        initControl(key);
}

void PDEBaseView::updateControls()
{
    for (const std::string &key : PPDKeys)
        updateControl(binValue(key), key);
}

void PDEBaseView::resoreValues()
{
    for (const std::string &key : PPDKeys) {
        Setting v = getSetting(key);
        // A key with no setting is dropped from the bin, so stale values don't survive a restore.
        if (v)
            outputBin[key] = *v;
        else
            outputBin.erase(key);
    }
}

void PDEBaseView::saveValues()
{
    // Keys missing from the bin are skipped by setSetting.
    for (const std::string &key : PPDKeys)
        setSetting(binValue(key), key);
}

void PDEBaseView::PPDOptionKeyValueDidChange(Control *control)
{
    std::string key = determineKey(control);
    // Controls not found in the map capture nothing, but constrainControls still runs.
    Setting value = key.empty() ? std::nullopt : captureControl(key);
    if (!key.empty() && value)
        outputBin[key] = *value;
    constrainControls();
}

// --- Panel protocol -----------------------------------------------------------

Summary PDEBaseView::summaryInfo()
{
    // Reloads the bin from getSetting first, so the summary shows the PPD and print-settings
    // values and overwrites earlier captures.
    resoreValues();
    Summary s;
    for (const std::string &key : PPDKeys) {
        ppd_option_t *option = ppd ? ppdFindOption(ppd, key.c_str()) : nullptr;
        if (!option)
            continue;
        std::string title = option->text;
        Setting value = binValue(key);
        std::string text;
        // On/Off words show as the localized ON and OFF; other values show the PPD choice's text,
        // or the raw value when no choice matches.
        if (isTrueFromString(value)) {
            text = localizedString("ON");
        } else if (isFalseFromString(value)) {
            text = localizedString("OFF");
        } else {
            text = value.value_or("");
            for (int i = 0; value && i < option->num_choices; ++i)
                if (*value == option->choices[i].choice) {
                    text = option->choices[i].text;
                    break;
                }
        }
        // Rows keep first-seen order; two keys with the same option text share one row, and the
        // later value wins.
        if (!s.values.count(title))
            s.order.push_back(title);
        s.values[title] = text;
    }
    return s;
}

void PDEBaseView::removeNotificationObserver()
{
    // Unregisters only while registered, and the flag is cleared anyway, so a second call does
    // nothing.
    if (observing && pdePluginCallbackObject)
        pdePluginCallbackObject->removeObserver(this);
    observing = false;
}

bool PDEBaseView::willShow()
{
    if (pdePluginCallbackObject) {
        // The host's close notification unregisters this panel.
        pdePluginCallbackObject->addWindowCloseObserver(this, [this] { removeNotificationObserver(); });
        observing = true;
    }
    initializeControls();
    return restoreValuesAndReturnError();
}

bool PDEBaseView::restoreValuesAndReturnError()
{
    resoreValues();
    updateControls();
    constrainControls();
    return true;
}

bool PDEBaseView::saveValuesAndReturnError()
{
    // Text editing ends before the bin is written out.
    if (view)
        view->endEditing();
    saveValues();
    return true;
}

bool PDEBaseView::shouldHide()
{
    saveValues();
    return true;
}

std::string PDEBaseView::getPageSize()
{
    // An empty paper name is returned as is. A paper missing from the PPD's PageSize choices gives
    // empty, and a PPD without PageSize leaves the paper unchanged.
    std::string paper = pdePluginCallbackObject ? pdePluginCallbackObject->paperName() : "";
    if (paper.empty() || !ppd)
        return paper;
    ppd_option_t *option = ppdFindOption(ppd, "PageSize");
    if (!option)
        return paper;
    return ppdFindChoice(option, paper.c_str()) ? paper : "";
}

void PDEBaseView::runAlert(const std::string &key)
{
    if (pdePluginCallbackObject)
        pdePluginCallbackObject->runModalAlert(localizedString("Error"), localizedString(key));
}

bool PDEBaseView::shouldPrint()
{
    std::string pageSize = getPageSize();
    Setting method = getSetting("XvPrintMethod");
    // Refuses printing when the paper isn't recognized or no method is set, and refuses CutSheet
    // on any paper other than the two listed, e.g. "Letter".
    if (pageSize.empty() || !method || (*method == "CutSheet" && pageSize != "14x16.5" && pageSize != "16x21")) {
        runAlert("ErrorPageSize");
        return false;
    }
    // Only printer IDs containing "FileOutput" need a running viewer; finding either name is
    // enough.
    if (checkFileOutput() && !checkProcess({"ZTQ510FileViewer", "ZTQ510 File Viewer"})) {
        runAlert("ErrorFileViewer");
        return false;
    }
    return true;
}

bool PDEBaseView::checkFileOutput()
{
    std::string id = pdePluginCallbackObject ? pdePluginCallbackObject->printerID() : "";
    return id.find("FileOutput") != std::string::npos;
}

bool PDEBaseView::checkProcess(const std::vector<std::string> &names)
{
    // The file viewer's name is longer than the kernel's short name, so the
    // full executable name decides.
    for (const std::string &name : names) {
        bool listed = false;
        if (ztplat::FindProcessByName(name.c_str(), nullptr, &listed))
            return true;
    }
    return false;
}

bool PDEBaseView::registerHelp()
{
    if (!pluginBundle || !pdePluginCallbackObject)
        return false;
    std::string path = pluginBundle->bundlePath;
    // Strips trailing slashes, then the last path part, twice: e.g. "/a/b/c/X.plugin" becomes
    // "/a/b". A path with no slash becomes ".", and "/x" becomes "/".
    for (int up = 0; up < 2; ++up) {
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        size_t slash = path.rfind('/');
        path = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    }
    if (path.back() != '/')
        path += '/';
    path += "Help/" + thePDEName + ".help";
    struct stat st;
    // The help book is registered only if the path exists.
    if (::stat(path.c_str(), &st) != 0)
        return false;
    pdePluginCallbackObject->registerHelpBooks(path);
    return true;
}

bool PDEBaseView::shouldShowHelp()
{
    std::string anchor = helpAnchor(), book = helpBook();
    if (!anchor.empty() && !book.empty() && pdePluginCallbackObject) {
        pdePluginCallbackObject->gotoHelpAnchor(anchor, book);
        // Returns false once the host has been sent to the anchor, and true otherwise.
        return false;
    }
    return true;
}

bool PDEBaseView::shouldShowAlert(const std::string &key, const UserDefaults *defaults) const
{
    nlohmann::json domain;
    // Any missing bundle, identifier, defaults or domain means the alert is shown.
    if (!defaults || !pluginBundle || pluginBundle->bundleIdentifier.empty() ||
        !defaults->persistentDomainForName(pluginBundle->bundleIdentifier, &domain))
        return true;
    auto it = domain.find(key);
    // Only a boolean entry decides, e.g. {"key": false} suppresses the alert.
    if (it == domain.end() || !it->is_boolean())
        return true;
    return it->get<bool>();
}

void PDEBaseView::alertDidEnd(bool suppressionOn, const std::string &key, UserDefaults *defaults)
{
    if (key.empty() || !defaults || !pluginBundle || pluginBundle->bundleIdentifier.empty())
        return;
    nlohmann::json domain = nlohmann::json::object();
    // The result is ignored; a missing or unreadable domain leaves the empty object, so only this
    // key is written.
    defaults->persistentDomainForName(pluginBundle->bundleIdentifier, &domain);
    // Stores the inverse, so turning suppression on writes false, which shouldShowAlert reads as
    // "don't show".
    domain[key] = !suppressionOn;
    defaults->setPersistentDomain(domain, pluginBundle->bundleIdentifier);
}

} // namespace pde
