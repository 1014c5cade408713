// The ink panel: ink volume and the white layer, with the whiteness and the
// print time of the whole job setting.
#ifndef PDE_ZT_INK_SETTING_H
#define PDE_ZT_INK_SETTING_H

#include "PDEBaseView.h"
#include "ZTQ510Option.h"

namespace pde {

class ZTInkSetting : public PDEBaseView {
public:
    bool initWithCallback(PDEHost *callback, const Bundle *bundle) override;
    std::string panelName() override { return localizedString(thePDEName); }
    void initializeControls() override;
    void resoreValues() override;
    void PPDOptionKeyValueDidChange(Control *control) override;
    void constrainControls() override;
    Summary summaryInfo() override;

    // The job option record of the current settings.
    _ZTQ510_OPTION option();
    // The print-time text of hundredths.
    static std::string printTimeText(int hundredths);

protected:
    const ControlMap *controlMap(size_t *count) const override;

private:
    // Lowers highlight, white enhance and anti-blur to their joint limits;
    // `changed` gets each key whose value was lowered, with its new text.
    void limitWhiteLayer(const std::string &key, const Setting &captured,
                         std::vector<std::pair<std::string, std::string>> *changed);
    void show(const std::vector<const char *> &names, bool shown);
    void enable(const std::vector<const char *> &names, bool enabled);

    int byInk = 0;
    int byResolution = 0;
    bool bUniDirect = false;
    bool bFilm = false;
    bool bColor = true;
};

} // namespace pde

#endif
