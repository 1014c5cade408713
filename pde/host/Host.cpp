/*
 * Provides the dialog side that the panels call into: print-settings lookup, bundle texts with
 * English defaults, a host over an opened PPD file, and user defaults kept as one JSON file per
 * domain name. DialogHost opens the PPD, marks its default choices, then marks each option change
 * as it arrives. It also records every change and alert in order, and keeps close callbacks keyed
 * by observer pointer. UserDefaults turns a domain name into a file path inside its folder and
 * refuses names that could leave that folder.
 */
#include "Host.h"

#include <cstdio>
#include <memory>

#include "CallerFiles.h"

namespace pde {

// Writes to *value only on a hit; on a miss *value is left as it was and false is returned.
bool PrintSettings::getValue(const std::string &key, std::string *value) const
{
    auto it = values_.find(key);
    if (it == values_.end())
        return false;
    *value = it->second;
    return true;
}

std::string Bundle::localizedString(const std::string &key) const
{
    auto it = strings.find(key);
    // A missing text falls back to its key, e.g. an unlisted key "Foo" comes back as "Foo".
    return it == strings.end() ? key : it->second;
}

Bundle Bundle::Default()
{
    Bundle b;
    // The first four keys are the view names that LoadNib looks up; the rest are alert and summary
    // keys passed to localizedString. "WMAX" is a printf-style format, in which "%%" prints one
    // percent sign.
    b.strings = {
        {"ZTMainSetting", "Main"},
        {"ZTInkSetting", "Ink"},
        {"ZTAdvancedSetting", "Advanced"},
        {"ZTMachineSetting", "Machine"},
        {"ON", "On"},
        {"OFF", "Off"},
        {"Error", "Error"},
        {"ErrorPageSize", "The cut-sheet method prints only on the 14x16.5 and 16x21 platens."},
        {"ErrorFileViewer", "Start the file viewer before printing to this queue."},
        {"BLACKONLY", " (black only)"},
        {"MULTIPLEW", "Multiple white pass"},
        {"WMAX", "%u%%"},
        {"NORMAL", "Normal"},
        {"ECOMODE", "Eco mode"},
        {"MINWHITEWIDE", "Wide"},
    };
    return b;
}

DialogHost::DialogHost(const std::string &ppdPath)
{
    // On failure ppd_ stays null; ok() reports it, and each later PPD call here checks it.
    ppd_ = ppdOpenFile(ppdPath.c_str());
    // Marking the defaults lets markedChoice and ppdFindMarkedChoice return a choice before any
    // option has been changed.
    if (ppd_)
        ppdMarkDefaults(ppd_);
}

DialogHost::~DialogHost()
{
    if (ppd_)
        ppdClose(ppd_);
}

void DialogHost::willChangePPDOptionKeyValue(const std::string &key, const std::string &choice)
{
    // The change is recorded even when no PPD is open.
    changes_.emplace_back(key, choice);
    if (ppd_)
        ppdMarkOption(ppd_, key.c_str(), choice.c_str());
}

void DialogHost::runModalAlert(const std::string &title, const std::string &message)
{
    alerts_.emplace_back(title, message);
}

void DialogHost::addWindowCloseObserver(void *observer, std::function<void()> callback)
{
    // Keyed by observer, so a second add from the same observer replaces its callback instead of
    // adding another.
    observers_[observer] = std::move(callback);
}

void DialogHost::removeObserver(void *observer)
{
    observers_.erase(observer);
}

std::string DialogHost::markedChoice(const std::string &key) const
{
    ppd_choice_t *c = ppd_ ? ppdFindMarkedChoice(ppd_, key.c_str()) : nullptr;
    // Empty when no PPD is open or the option has no marked choice.
    return c ? c->choice : "";
}

std::string UserDefaults::pathOf(const std::string &name) const
{
    // e.g. folder "/tmp/d" and name "x" give "/tmp/d/x.json".
    return folder_ + "/" + name + ".json";
}

bool UserDefaults::persistentDomainForName(const std::string &name, nlohmann::json *domain) const
{
    // Names that are empty, contain a slash or start with a dot are refused, so the path stays one
    // file directly inside folder_.
    if (name.empty() || name.find('/') != std::string::npos || name[0] == '.')
        return false;
    // The FILE is closed by fclose when `in` leaves scope, on every return path.
    std::unique_ptr<FILE, int (*)(FILE *)> in(ztfile::OpenRegularStream(pathOf(name).c_str()), &std::fclose);
    if (!in)
        return false;
    // With exceptions off, malformed JSON yields a discarded value instead of throwing; is_object
    // rejects that, and also valid non-object JSON such as an array.
    nlohmann::json j = nlohmann::json::parse(in.get(), nullptr, false);
    if (!j.is_object())
        return false;
    *domain = std::move(j);
    return true;
}

bool UserDefaults::setPersistentDomain(const nlohmann::json &domain, const std::string &name)
{
    // Uses the same name rules as reading; a non-object domain is refused, because
    // persistentDomainForName would reject it when reading it back.
    if (name.empty() || name.find('/') != std::string::npos || name[0] == '.' || !domain.is_object())
        return false;
    // A new file renamed over the old one: a failed write keeps the old
    // defaults.
    const std::string text = domain.dump();
    return ztfile::WriteWhole(pathOf(name).c_str(), text.data(), text.size(), 0600);
}

} // namespace pde
