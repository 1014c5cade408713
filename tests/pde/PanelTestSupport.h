// Drives the panels as the print dialog does and states what a case expects.
#ifndef PDE_PANEL_TEST_SUPPORT_H
#define PDE_PANEL_TEST_SUPPORT_H

#include "ZTQ510_PDEPlugIn.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pdetest {

// One table row: starting settings (PPD choices, and print-settings values
// under keys that start with "PM:"), a gesture on the shown panel, and what
// must hold after the panel is saved:
//   "Key=Value"   the last value written for Key
//   "!Key"        Key was never written
//   "hidden:c", "shown:c", "enabled:c", "disabled:c"   control states
struct PanelCase {
    const char *name;
    std::map<std::string, std::string> start;
    std::function<void(pde::View &)> gesture;
    std::vector<std::string> expect;
};

using Start = std::map<std::string, std::string>;

struct Dialog {
    explicit Dialog(const std::map<std::string, std::string> &start);
    pde::DialogHost host;
    pde::Bundle bundle = pde::Bundle::Default();
    std::vector<std::unique_ptr<pde::PDEBaseView>> panels;
    pde::PDEBaseView &panel(size_t index) { return *panels.at(index); }
};

// Shows panel `index`, runs the gesture, saves; checks the expectations.
void RunCase(const PanelCase &c, size_t index, const std::function<void(pde::PDEBaseView &)> &beforeShow = nullptr);

} // namespace pdetest

#endif
