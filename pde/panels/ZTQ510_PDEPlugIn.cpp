/*
 * Supplies the plug-in's panels. For the print dialog type it builds the main, ink, advanced and
 * machine panels in that order, and any other type gets an empty list.
 */
#include "ZTQ510_PDEPlugIn.h"

#include "ZTAdvancedSetting.h"
#include "ZTInkSetting.h"
#include "ZTMachineSetting.h"
#include "ZTMainSetting.h"

namespace pde {

const char *const ZTQ510_PDEPlugIn::kPrintDialogType = "BDB091F4-E57F-11D3-B5CC-0050E4603277";

std::vector<std::unique_ptr<PDEBaseView>> ZTQ510_PDEPlugIn::PDEPanelsForType(const std::string &type, PDEHost *hostInfo,
                                                                             const Bundle *bundle)
{
    std::vector<std::unique_ptr<PDEBaseView>> panels;
    if (type != kPrintDialogType)
        return panels;
    std::unique_ptr<PDEBaseView> made[] = {std::make_unique<ZTMainSetting>(), std::make_unique<ZTInkSetting>(),
                                           std::make_unique<ZTAdvancedSetting>(), std::make_unique<ZTMachineSetting>()};
    // A panel whose initWithCallback fails is not moved out, so it is destroyed with `made`. The
    // rest keep their order.
    for (auto &panel : made)
        if (panel->initWithCallback(hostInfo, bundle))
            panels.push_back(std::move(panel));
    return panels;
}

} // namespace pde
