// The plug-in's principal object: the dialog asks it for the panels.
#ifndef PDE_ZTQ510_PDE_PLUGIN_H
#define PDE_ZTQ510_PDE_PLUGIN_H

#include "PDEBaseView.h"

#include <memory>
#include <vector>

namespace pde {

class ZTQ510_PDEPlugIn {
public:
    static const char *const kPrintDialogType;
    bool initWithBundle(const Bundle *bundle) { return true; }
    // The four panels for the print dialog's type, in order; none for any other type.
    std::vector<std::unique_ptr<PDEBaseView>> PDEPanelsForType(const std::string &type, PDEHost *hostInfo,
                                                               const Bundle *bundle);
};

} // namespace pde

#endif
