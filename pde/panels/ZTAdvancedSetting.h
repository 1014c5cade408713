// The advanced panel: transparent colour, minimum white, choke, bleed reduce
// and the image adjustments.
#ifndef PDE_ZT_ADVANCED_SETTING_H
#define PDE_ZT_ADVANCED_SETTING_H

#include "PDEBaseView.h"

namespace pde {

class ZTAdvancedSetting : public PDEBaseView {
public:
    ~ZTAdvancedSetting() override;
    bool initWithCallback(PDEHost *callback, const Bundle *bundle) override;
    std::string panelName() override { return localizedString(thePDEName); }
    void initializeControls() override;
    void updateControls() override;
    void resoreValues() override;
    void PPDOptionKeyValueDidChange(Control *control) override;
    void constrainControls() override;
    Summary summaryInfo() override;
    bool shouldHide() override;
    std::string determineKey(Control *control) override;
    void performAction(const std::string &action, Control *sender) override;
    void selectMinWhite(Control *sender);

    // The model file read for "SetupMode"; the driver folder's by default.
    void setModelFile(const std::string &path) { modelFile = path; }

protected:
    const ControlMap *controlMap(size_t *count) const override;

private:
    bool bColor = true;
    bool bWhite = true;
    bool bBlackTs = false;
    bool bFilm = false;
    std::string modelFile;
};

} // namespace pde

#endif
