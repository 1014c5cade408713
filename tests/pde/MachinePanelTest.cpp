/*
 * Checks the Machine panel. It covers which colour balance controls each ink enables, that a
 * balance and the unidirectional check box are written on hide, and that a stored print setting
 * overrides the PPD choice. Saving sends a balance both to the print settings under its Q7R_ key
 * and to the marked PPD choice, while the unidirectional key is not mirrored. Summaries keep only
 * the Unidirectional row for white-only ink.
 */
#include "PanelTestSupport.h"

#include <gtest/gtest.h>

using pdetest::PanelCase;

namespace {

// Index of the Machine panel in the panel order.
const size_t kMachine = 3;

TEST(MachinePanel, BalancesFollowTheInk)
{
    // The expectations sample sliders, text fields and labels of different balances: black-only
    // ink leaves only black enabled, and white-only ink leaves none.
    const PanelCase cases[] = {
        {"white and colour enables every balance",
         {},
         nullptr,
         {"enabled:sliderCyan", "enabled:textMagenta", "enabled:labelYellow", "enabled:sliderBlack"}},
        {"black only enables only black",
         {{"XvInk", "BlackOnly"}},
         nullptr,
         {"disabled:sliderCyan", "disabled:labelMagenta", "disabled:textYellow", "enabled:sliderBlack"}},
        {"white only disables all four",
         {{"XvInk", "WhiteOnly"}},
         nullptr,
         {"disabled:sliderCyan", "disabled:sliderMagenta", "disabled:sliderYellow", "disabled:sliderBlack"}},
        {"a balance is written to the PPD and the print settings",
         {},
         [](pde::View &v) { EXPECT_TRUE(v.slide("sliderCyan", 3)); },
         {"XvCyanBalance=3", "XvBlackBalance=0", "XvUniDirection=False"}},
        {"one direction", {}, [](pde::View &v) { EXPECT_TRUE(v.click("checkUniDirection")); }, {"XvUniDirection=True"}},
        {"a stored print setting wins over the PPD",
         {{"XvCyanBalance", "2"}, {"PM:Q7R_CyanBalance", "-4"}},
         nullptr,
         {"XvCyanBalance=-4"}},
    };
    for (const PanelCase &c : cases)
        pdetest::RunCase(c, kMachine);
}

TEST(MachinePanel, WhiteOnlySummaryDropsTheBalances)
{
    pdetest::Dialog d(pdetest::Start{{"XvInk", "WhiteOnly"}});
    pde::Summary s = d.panel(kMachine).summaryInfo();
    // Only one row remains for white-only ink.
    EXPECT_EQ(s.order, std::vector<std::string>{"Unidirectional"});
    EXPECT_EQ(s.values["Unidirectional"], "Off");

    pdetest::Dialog colour({});
    s = colour.panel(kMachine).summaryInfo();
    // Five rows, matching the five keys the panel supports.
    EXPECT_EQ(s.order.size(), 5u);
    EXPECT_EQ(s.values["Cyan Balance"], "0");
}

TEST(MachinePanel, SliderSentToPrintSettings)
{
    pdetest::Dialog d({});
    pde::PDEBaseView &panel = d.panel(kMachine);
    panel.panelView();
    panel.willShow();
    panel.panelView()->slide("sliderMagenta", -2);
    // Sliding updates the text field at once.
    EXPECT_EQ(panel.panelView()->outletAs<pde::TextField>("textMagenta")->stringValue(), "-2");
    // Saving is what writes to the print settings and the PPD.
    EXPECT_TRUE(panel.saveValuesAndReturnError());
    std::string v;
    ASSERT_TRUE(d.host.printSettings()->getValue(pde::PDEBaseView::cfstrFromPMKey("Q7R_MagentaBalance"), &v));
    EXPECT_EQ(v, "-2");
    EXPECT_EQ(d.host.markedChoice("XvMagentaBalance"), "-2");
    // No suffix, no mirror.
    EXPECT_EQ(d.host.printSettings()->values().count(pde::PDEBaseView::cfstrFromPMKey("XvUniDirection")), 0u);
}

} // namespace
