// What the print dialog gives a panel: the queue's PPD, the job's print
// settings, the page format's paper, the printer, option changes and alerts;
// the plug-in's bundle with its texts; the user defaults.
#ifndef PDE_HOST_H
#define PDE_HOST_H

#include <cups/ppd.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace pde {

// The job's print settings: text values by key.
class PrintSettings {
public:
    bool getValue(const std::string &key, std::string *value) const;
    void setValue(const std::string &key, const std::string &value) { values_[key] = value; }
    const std::map<std::string, std::string> &values() const { return values_; }

private:
    std::map<std::string, std::string> values_;
};

// The plug-in's bundle: its names, paths and localized texts.
struct Bundle {
    std::string bundleName = "ZTQ510PDE";
    std::string bundleIdentifier = "com.vantrel.print.pde.ZTQ510PDE";
    std::string bundlePath = "/Library/Printers/Vantrel/PDEs/ZTQ510PDE.plugin";
    std::string helpBookName = "ZTQ510 Help";
    std::map<std::string, std::string> strings;
    // The text for `key`; the key itself when there is none.
    std::string localizedString(const std::string &key) const;
    // The bundle with its English texts.
    static Bundle Default();
};

// The dialog's callback object.
class PDEHost {
public:
    virtual ~PDEHost() = default;
    virtual ppd_file_t *ppdFile() = 0;
    virtual PrintSettings *printSettings() = 0;
    // The PPD paper name of the page format's paper; empty when none.
    virtual std::string paperName() = 0;
    virtual std::string printerID() = 0;
    // Whether the host takes option changes; a host that does not gets no panel.
    virtual bool respondsToWillChangePPDOptionKeyValue() { return true; }
    virtual void willChangePPDOptionKeyValue(const std::string &key, const std::string &choice) = 0;
    virtual void runModalAlert(const std::string &title, const std::string &message) = 0;
    // The key window's close notification.
    virtual void addWindowCloseObserver(void *observer, std::function<void()> callback) {}
    virtual void removeObserver(void *observer) {}
    // The help manager.
    virtual bool registerHelpBooks(const std::string &helpBundlePath) { return false; }
    virtual bool gotoHelpAnchor(const std::string &anchor, const std::string &book) { return false; }
};

// A host over a real PPD file, as the dialog runs it: the PPD's defaults are
// marked on opening, and every option change marks its choice.
class DialogHost : public PDEHost {
public:
    explicit DialogHost(const std::string &ppdPath);
    ~DialogHost() override;
    DialogHost(const DialogHost &) = delete;
    DialogHost &operator=(const DialogHost &) = delete;

    bool ok() const { return ppd_ != nullptr; }
    ppd_file_t *ppdFile() override { return ppd_; }
    PrintSettings *printSettings() override { return hasSettings_ ? &settings_ : nullptr; }
    std::string paperName() override { return paper_; }
    std::string printerID() override { return printer_; }
    void willChangePPDOptionKeyValue(const std::string &key, const std::string &choice) override;
    void runModalAlert(const std::string &title, const std::string &message) override;
    void addWindowCloseObserver(void *observer, std::function<void()> callback) override;
    void removeObserver(void *observer) override;

    void setPaperName(const std::string &paper) { paper_ = paper; }
    void setPrinterID(const std::string &id) { printer_ = id; }
    void dropPrintSettings() { hasSettings_ = false; }
    // Every option change so far, in order.
    std::vector<std::pair<std::string, std::string>> &changes() { return changes_; }
    std::vector<std::pair<std::string, std::string>> &alerts() { return alerts_; }
    size_t observerCount() const { return observers_.size(); }
    // The marked choice of `key`, empty when none.
    std::string markedChoice(const std::string &key) const;

private:
    ppd_file_t *ppd_ = nullptr;
    PrintSettings settings_;
    bool hasSettings_ = true;
    std::string paper_, printer_;
    std::vector<std::pair<std::string, std::string>> changes_, alerts_;
    std::map<void *, std::function<void()>> observers_;
};

// User defaults: one JSON object per persistent domain in a folder.
class UserDefaults {
public:
    explicit UserDefaults(std::string folder) : folder_(std::move(folder)) {}
    // False when the domain has never been written or does not read as an object.
    bool persistentDomainForName(const std::string &name, nlohmann::json *domain) const;
    bool setPersistentDomain(const nlohmann::json &domain, const std::string &name);

private:
    std::string pathOf(const std::string &name) const;
    std::string folder_;
};

} // namespace pde

#endif
