#include "Host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace pde {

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
    return it == strings.end() ? key : it->second;
}

Bundle Bundle::Default()
{
    Bundle b;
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
    ppd_ = ppdOpenFile(ppdPath.c_str());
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
    observers_[observer] = std::move(callback);
}

void DialogHost::removeObserver(void *observer)
{
    observers_.erase(observer);
}

std::string DialogHost::markedChoice(const std::string &key) const
{
    ppd_choice_t *c = ppd_ ? ppdFindMarkedChoice(ppd_, key.c_str()) : nullptr;
    return c ? c->choice : "";
}

std::string UserDefaults::pathOf(const std::string &name) const
{
    return folder_ + "/" + name + ".json";
}

bool UserDefaults::persistentDomainForName(const std::string &name, nlohmann::json *domain) const
{
    if (name.empty() || name.find('/') != std::string::npos || name[0] == '.')
        return false;
    std::ifstream in(pathOf(name));
    if (!in)
        return false;
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object())
        return false;
    *domain = std::move(j);
    return true;
}

bool UserDefaults::setPersistentDomain(const nlohmann::json &domain, const std::string &name)
{
    if (name.empty() || name.find('/') != std::string::npos || name[0] == '.' || !domain.is_object())
        return false;
    // Written beside the old file and renamed over it: a failed write keeps
    // the old defaults.
    std::string path = pathOf(name), tmp = path + ".new";
    ::unlink(tmp.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0600);
    std::string text = domain.dump();
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

} // namespace pde
