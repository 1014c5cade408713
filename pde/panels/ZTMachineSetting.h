// The machine panel: colour balances and one-direction printing.
#ifndef PDE_ZT_MACHINE_SETTING_H
#define PDE_ZT_MACHINE_SETTING_H

#include "PDEBaseView.h"

namespace pde {

// Panel of the four colour balances and the one-direction checkbox.
class ZTMachineSetting : public PDEBaseView {
public:
    ~ZTMachineSetting() override;
    bool initWithCallback(PDEHost *callback, const Bundle *bundle) override;
    std::string panelName() override { return localizedString(thePDEName); }
    void resoreValues() override;
    void constrainControls() override;
    Summary summaryInfo() override;
    bool shouldHide() override;

protected:
    const ControlMap *controlMap(size_t *count) const override;

private:
    // False only when the ink mode reads as 1.
    bool bColor = true;
    // True for ink mode 3, which leaves only the black balance enabled.
    bool bMono = false;
};

} // namespace pde

#endif
