// The generic binding of a panel: controls, PPD options and print settings.
#ifndef PDE_BASE_VIEW_H
#define PDE_BASE_VIEW_H

#include "Host.h"
#include "View.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pde {

// One option's controls and its print-settings suffix (null where none).
struct ControlMap {
    const char *key;
    const char *ui;
    const char *label;
    const char *field;
    const char *pmKey;
};

// A panel's summary: title to value text, and the titles in key order.
struct Summary {
    std::map<std::string, std::string> values;
    std::vector<std::string> order; // "Summary Display Order"
    void remove(const std::string &title);
};

using Setting = std::optional<std::string>;

class PDEBaseView : public ViewOwner {
public:
    static const char *const kSettingsPrefix;
    static const char *const kPanelKindPrefix;

    PDEBaseView() = default;
    ~PDEBaseView() override;
    PDEBaseView(const PDEBaseView &) = delete;
    PDEBaseView &operator=(const PDEBaseView &) = delete;

    // False when the host cannot take option changes: no panel then.
    virtual bool initWithCallback(PDEHost *callback, const Bundle *bundle);

    // Panel protocol.
    virtual std::string panelName() { return thePDEName; }
    std::string panelKind() const { return kPanelKindPrefix + thePDEName; }
    View *panelView();
    virtual Summary summaryInfo();
    bool willShow();
    virtual bool shouldHide();
    bool shouldPrint();
    std::vector<std::string> supportedPPDOptionKeys() const { return PPDKeys; }
    bool restoreValuesAndReturnError();
    bool saveValuesAndReturnError();
    bool shouldShowHelp();

    // What the panels override.
    virtual void initializeControls();
    virtual void updateControls();
    virtual void constrainControls() {}
    virtual void resoreValues();
    virtual void saveValues();
    virtual void PPDOptionKeyValueDidChange(Control *control);
    virtual std::string determineKey(Control *control);
    Control *determineUI(const std::string &key);
    Control *determineLabel(const std::string &key);
    Control *determineField(const std::string &key);
    std::string determinePMKey(const std::string &key);

    void performAction(const std::string &action, Control *sender) override;

    void initControl(const std::string &key);
    void updateControl(const Setting &value, const std::string &key);
    Setting captureControl(const std::string &key);
    Setting getSetting(const std::string &key);
    void setSetting(const Setting &value, const std::string &key);
    std::string getPageSize();
    std::string ppdTitle(const std::string &key);
    std::string localizedString(const std::string &key) const;
    void setPDEName(const std::string &name) { thePDEName = name; }
    void setPPDKeys(const std::vector<std::string> &keys);
    void removeNotificationObserver();

    static std::string stringFromInteger(long v);
    static std::string stringFromFloat(double v);
    static std::string stringFromBoolean(bool v) { return v ? "True" : "False"; }
    static bool booleanFromString(const Setting &s) { return isTrueFromString(s); }
    static bool isTrueFromString(const Setting &s);
    static bool isFalseFromString(const Setting &s);
    static std::string stringFromColor(const Color &c);
    static Color colorFromString(const Setting &s);
    static std::string hexcolorFomrString(const Setting &s);
    // Indexes of the method, ink and resolution keywords; -1 when not found.
    static int methodFromString(const Setting &s);
    static int inkFromString(const Setting &s);
    static int resolutionFromString(const Setting &s);
    // The print-settings key of a suffix; empty for an empty suffix.
    static std::string cfstrFromPMKey(const std::string &suffix);
    // The integer and real values of a text (0 for none).
    static int intValue(const Setting &s);
    static double doubleValue(const Setting &s);

    static bool checkProcess(const std::vector<std::string> &names);
    bool checkFileOutput();
    bool registerHelp();
    std::string helpAnchor() const { return "VtHelpAnchor"; }
    std::string helpBook() const { return pluginBundle ? pluginBundle->helpBookName : std::string(); }
    bool showHelpFile() { return shouldShowHelp(); }
    bool shouldShowAlert(const std::string &key, const UserDefaults *defaults) const;
    void alertDidEnd(bool suppressionOn, const std::string &key, UserDefaults *defaults);

    // The panel's working values, for the dialog's inspection.
    const std::map<std::string, std::string> &values() const { return outputBin; }

protected:
    virtual const ControlMap *controlMap(size_t *count) const = 0;
    const ControlMap *mapOf(const std::string &key) const;
    Control *outletNamed(const char *name);
    void runAlert(const std::string &key);
    Setting binValue(const std::string &key) const;

    PDEHost *pdePluginCallbackObject = nullptr;
    std::string thePDEName;
    std::map<std::string, std::string> outputBin;
    std::vector<std::string> PPDKeys;
    ppd_file_t *ppd = nullptr;
    const Bundle *pluginBundle = nullptr;
    std::unique_ptr<View> view;
    bool observing = false;
};

} // namespace pde

#endif
