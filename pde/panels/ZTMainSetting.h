// The first panel: print method, resolution, ink mode and eco mode; a change
// of method resets what the other panels set for the old one.
#ifndef PDE_ZT_MAIN_SETTING_H
#define PDE_ZT_MAIN_SETTING_H

#include "PDEBaseView.h"

namespace pde {

class ZTMainSetting : public PDEBaseView {
public:
    bool initWithCallback(PDEHost *callback, const Bundle *bundle) override;
    std::string panelName() override { return localizedString(thePDEName); }
    void resoreValues() override;
    void saveValues() override;
    void PPDOptionKeyValueDidChange(Control *control) override;
    void constrainControls() override;
    Summary summaryInfo() override;

protected:
    const ControlMap *controlMap(size_t *count) const override;

private:
    int32_t byOldMethod = 0;
};

} // namespace pde

#endif
