/*
 * Checks the Ink panel. Table cases run through pdetest::RunCase and cover how highlight, divide,
 * white enhance and anti-blur limit one another, and which controls each ink and print method
 * hides or disables. Further tests compare the displayed whiteness and print time with the ZTQ510
 * option functions applied to the panel's own option struct. They also confirm those two figures
 * are never written to the host, and check film titles and summary rows for white-only ink.
 */
#include "PanelTestSupport.h"
#include "ZTInkSetting.h"

#include <gtest/gtest.h>

using pdetest::PanelCase;

namespace {

// Index of the Ink panel in the order Main, Ink, Advanced, Machine.
const size_t kInk = 1;

// Gesture helper; the slider name is a string literal, so capturing the pointer is enough.
auto Slide(const char *slider, double v)
{
    return [slider, v](pde::View &view) { EXPECT_TRUE(view.slide(slider, v)); };
}

TEST(InkPanel, WhiteLayerLimitsAndControls)
{
    // Without divide the highlight is capped at 9, and on film it stays at 9 whatever divide says.
    // White enhance is capped at 9 minus the highlight, so a highlight of 5 gives 4. Anti-blur is
    // capped at twice the white enhance: 0.5 gives 1, 1 gives 2 and 1.5 leaves 3, while 0 forces
    // anti-blur to 0 and disables its slider.
    const PanelCase cases[] = {
        {"highlight above 9 without divide is lowered", {}, Slide("sliderHighlight", 12), {"XvHighlight=9"}},
        {"divide on a garment allows 13", {{"XvDivide", "True"}}, Slide("sliderHighlight", 12), {"XvHighlight=12"}},
        {"turning divide off lowers the highlight",
         {{"XvDivide", "True"}, {"XvHighlight", "12"}},
         [](pde::View &v) { EXPECT_TRUE(v.click("checkDivide")); },
         {"XvDivide=False", "XvHighlight=9", "disabled:sliderDivide"}},
        {"film keeps 9 whatever divide says",
         {{"XvPrintMethod", "Roll"}, {"XvDivide", "True"}, {"XvHighlight", "12"}, {"XvAntiblur", "3"}},
         nullptr,
         {"XvHighlight=9", "XvAntiblur=3", "disabled:sliderWEnhance", "disabled:checkDivide"}},
        {"white enhance is held to 9 minus the highlight",
         {{"XvHighlight", "5"}, {"XvWEnhance", "6"}},
         nullptr,
         {"XvWEnhance=4", "XvHighlight=5"}},
        {"white enhance 0.5 limits anti-blur to 1",
         {{"XvWEnhance", "0.5"}, {"XvAntiblur", "3"}},
         nullptr,
         {"XvAntiblur=1"}},
        {"white enhance 1 limits anti-blur to 2",
         {{"XvWEnhance", "1"}, {"XvAntiblur", "3"}},
         nullptr,
         {"XvAntiblur=2"}},
        {"white enhance 1.5 allows 3", {{"XvWEnhance", "1.5"}, {"XvAntiblur", "3"}}, nullptr, {"XvAntiblur=3"}},
        {"white enhance 0 forces anti-blur to 0 and disables it",
         {{"XvWEnhance", "1"}, {"XvAntiblur", "2"}},
         Slide("sliderWEnhance", 0),
         {"XvWEnhance=0", "XvAntiblur=0", "disabled:sliderAntiblur"}},
        {"colour only hides the white layer",
         {{"XvInk", "ColorOnly"}},
         nullptr,
         {"hidden:sliderHighlight", "hidden:textMask", "hidden:textWhiteness", "hidden:labelPrintTime",
          "hidden:checkDivide", "hidden:sliderWEnhance", "hidden:checkPause", "hidden:checkMaterialBlack",
          "shown:sliderInkVolume", "enabled:sliderInkVolume", "enabled:sliderDoublePrint",
          "enabled:checkMultiplePass"}},
        {"white only on a garment",
         {{"XvInk", "WhiteOnly"}},
         nullptr,
         {"hidden:sliderInkVolume", "hidden:textDoublePrint", "shown:sliderHighlight", "hidden:checkFastMode",
          "disabled:checkMultiplePass"}},
        {"white only on film",
         {{"XvInk", "WhiteOnly"}, {"XvPrintMethod", "CutSheet"}},
         nullptr,
         {"enabled:checkMultiplePass", "enabled:sliderInkVolume"}},
        {"white and colour on a garment",
         {},
         [](pde::View &v) { EXPECT_TRUE(v.click("checkPause")); },
         {"XvPause=True", "enabled:sliderPause", "shown:checkFastMode", "disabled:sliderInkVolume",
          "disabled:sliderDoublePrint", "enabled:sliderWEnhance", "XvVolumeInk=10"}},
    };
    for (const PanelCase &c : cases)
        pdetest::RunCase(c, kInk);
}

TEST(InkPanel, PrintTimeText)
{
    // The argument is in hundredths: 150 shows "x 1.5", and trailing zeros are dropped, so 200
    // shows "x 2".
    EXPECT_EQ(pde::ZTInkSetting::printTimeText(150), "x 1.5");
    EXPECT_EQ(pde::ZTInkSetting::printTimeText(200), "x 2");
    EXPECT_EQ(pde::ZTInkSetting::printTimeText(125), "x 1.25");
}

TEST(InkPanel, FiguresComeFromTheOptionFunctions)
{
    pdetest::Dialog d(pdetest::Start{{"XvHighlight", "7"}, {"XvInk", "WhiteOnly"}});
    auto &panel = dynamic_cast<pde::ZTInkSetting &>(d.panel(kInk));
    panel.panelView();
    panel.willShow();
    // option() builds the struct from the current settings, giving highlight 7 and white-only ink
    // as 1.
    _ZTQ510_OPTION o = panel.option();
    EXPECT_EQ(o.byHighlight, 7);
    EXPECT_EQ(o.byInk, 1);
    // The figures are computed on the adjusted copy, matching what the panel displays.
    ZTQ510_ModifyOption(&o);
    std::string whiteness = std::to_string(ZTQ510_GetWhiteness(o)) + "%";
    EXPECT_EQ(panel.panelView()->outletAs<pde::TextField>("textWhiteness")->stringValue(), whiteness);
    // values() holds the whiteness string even though it is never sent to the host.
    EXPECT_EQ(panel.values().at("XvWhiteness"), whiteness);
    std::string time = pde::ZTInkSetting::printTimeText(ZTQ510_GetPrintTimeDisp(o));
    EXPECT_EQ(panel.panelView()->outletAs<pde::TextField>("textPrintTime")->stringValue(), time);
    // Not options of the PPD: never written.
    panel.shouldHide();
    for (const auto &kv : d.host.changes()) {
        EXPECT_NE(kv.first, "XvWhiteness");
        EXPECT_NE(kv.first, "XvPrintTime");
    }
}

TEST(InkPanel, WhiteOnlyFilmTitlesMultiplePass)
{
    pdetest::Dialog d(pdetest::Start{{"XvInk", "WhiteOnly"}, {"XvPrintMethod", "Roll"}});
    pde::PDEBaseView &panel = d.panel(kInk);
    panel.panelView();
    panel.willShow();
    // White-only ink on film retitles the check boxes.
    EXPECT_EQ(panel.panelView()->outlet("checkMultiplePass")->title(), "Multiple white pass");
    EXPECT_EQ(panel.panelView()->outlet("checkMaterialBlack")->title(), "Material Black (black only)");
    // Summary without the lines white only does not use.
    pde::Summary s = panel.summaryInfo();
    // White-only ink omits Ink Volume and Multiple Pass but keeps Highlight.
    EXPECT_EQ(s.values.count("Ink Volume"), 0u);
    EXPECT_EQ(s.values.count("Multiple Pass"), 0u);
    EXPECT_EQ(s.values.count("Highlight"), 1u);
}

} // namespace
