/*
 * Checks the Main panel: choosing a print method in the matrix, the ink pop-up and eco mode, and
 * the settings a method change resets when the panel hides. Film disables two ink items, and
 * switching back to garment restores them. The summary lists Print Method first and shows Eco Mode
 * only for white-and-colour ink.
 */
#include "PanelTestSupport.h"

#include <gtest/gtest.h>

using pdetest::PanelCase;

namespace {

// Index of the Main panel, the first one the plug-in creates.
const size_t kMain = 0;

// Matrix columns are 0 DTG, 1 Roll and 2 CutSheet, as the expected XvPrintMethod values show.
auto Method(int column)
{
    return [column](pde::View &v) { EXPECT_TRUE(v.selectCell("matrixPrintMethod", 0, column)); };
}

TEST(MainPanel, MethodInkAndResets)
{
    // Leaving garment resets the garment-only settings, sets choke to 3, and lowers a minimum
    // white above 2 to 2 while keeping a value of 1. Returning to garment writes choke 2, forces
    // 1212dpi and disables the resolution matrix, but keeps fast mode and double print. Without a
    // method change nothing is reset, and black-only ink on film is replaced by white and colour
    // as soon as the panel shows.
    const PanelCase cases[] = {
        {"garment to roll resets the garment-only settings",
         {{"XvFastMode", "True"},
          {"XvDivide", "True"},
          {"XvDoublePrint", "2"},
          {"XvWEnhance", "2"},
          {"XvMinWhite", "4"}},
         Method(1),
         {"XvPrintMethod=Roll", "XvFastMode=False", "XvDivide=False", "XvPause=False", "XvMaterialBlack=False",
          "XvDoublePrint=0", "XvWEnhance=0", "XvAntiblur=0", "XvChoke=3", "XvMinWhite=2", "enabled:matrixResolution",
          "enabled:labelResolution", "shown:matrixEcoMode"}},
        {"a minimum white of 2 or less is kept",
         {{"XvMinWhite", "1"}},
         Method(2),
         {"XvPrintMethod=CutSheet", "XvMinWhite=1", "XvChoke=3"}},
        {"back to garment writes only the choke",
         {{"XvPrintMethod", "Roll"},
          {"XvResolution", "0606dpi"},
          {"XvFastMode", "True"},
          {"XvDoublePrint", "2"},
          {"XvChoke", "4"}},
         Method(0),
         {"XvPrintMethod=DTG", "XvResolution=1212dpi", "XvChoke=2", "XvFastMode=True", "XvDoublePrint=2",
          "disabled:matrixResolution"}},
        {"closing without a method change resets nothing",
         {{"XvFastMode", "True"}, {"XvChoke", "4"}},
         nullptr,
         {"XvFastMode=True", "XvChoke=4", "XvDoublePrint=1"}},
        {"colour-only ink hides eco mode and is written at once",
         {},
         [](pde::View &v) { EXPECT_TRUE(v.selectItem("popupInk", 0)); },
         {"XvInk=ColorOnly", "hidden:matrixEcoMode", "hidden:labelEcoMode"}},
        {"black only on film becomes white and colour",
         {{"XvPrintMethod", "Roll"}, {"XvInk", "BlackOnly"}},
         nullptr,
         {"XvInk=WhiteColor", "shown:matrixEcoMode"}},
        {"eco mode", {}, [](pde::View &v) { EXPECT_TRUE(v.selectCell("matrixEcoMode", 0, 0)); }, {"XvEcoMode=True"}},
    };
    for (const PanelCase &c : cases)
        pdetest::RunCase(c, kMain);
}

TEST(MainPanel, FilmDisablesTheLastTwoInkItems)
{
    pdetest::Dialog d(pdetest::Start{{"XvPrintMethod", "Roll"}});
    pde::PDEBaseView &panel = d.panel(kMain);
    panel.panelView();
    panel.willShow();
    auto *popup = panel.panelView()->outletAs<pde::PopUpButton>("popupInk");
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->items().size(), 4u);
    // Automatic enabling is off, so the per-item enabled flags set by the panel stay in force.
    EXPECT_FALSE(popup->autoenablesItems());
    EXPECT_TRUE(popup->items()[0].enabled);
    EXPECT_TRUE(popup->items()[1].enabled);
    EXPECT_FALSE(popup->items()[2].enabled);
    EXPECT_FALSE(popup->items()[3].enabled);
    // Choosing DTG re-enables the last item.
    EXPECT_TRUE(panel.panelView()->selectCell("matrixPrintMethod", 0, 0));
    EXPECT_TRUE(popup->items()[3].enabled);
}

TEST(MainPanel, SummaryShowsEcoModeOnlyForWhiteAndColour)
{
    pdetest::Dialog d(pdetest::Start{{"XvEcoMode", "True"}});
    pde::Summary s = d.panel(kMain).summaryInfo();
    EXPECT_EQ(s.values["Eco Mode"], "Eco mode");
    EXPECT_EQ(s.values["Print Method"], "DTG");
    // Print Method is the first summary row.
    EXPECT_EQ(s.order.front(), "Print Method");

    pdetest::Dialog colour(pdetest::Start{{"XvInk", "ColorOnly"}});
    s = colour.panel(kMain).summaryInfo();
    EXPECT_EQ(s.values.count("Eco Mode"), 0u);
    // Colour-only ink drops Eco Mode from the order as well as from the values.
    for (const std::string &t : s.order)
        EXPECT_NE(t, "Eco Mode");
}

} // namespace
