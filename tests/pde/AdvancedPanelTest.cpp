/*
 * Checks the Advanced panel of the ZTQ510 print dialog through the shared pdetest harness.
 * Table-driven cases pass start settings, a gesture and expected writes or control states to
 * RunCase. The minimum-white test builds its own Dialog so it can read the slider and matrix
 * directly. A model property list carrying a "SetupMode" integer can be written next to the test
 * binaries and handed to the panel before it is shown, because the minimum-white range depends on
 * it. The last test reads the transparent colour back from a stored print setting and from the
 * panel summary.
 */
#include "PanelTestSupport.h"
#include "ZTAdvancedSetting.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>

using pdetest::PanelCase;

namespace {

// Position of the Advanced panel in the plug-in's panel order Main, Ink, Advanced, Machine.
const size_t kAdvanced = 2;

// A model file with the given "SetupMode"; none with a negative mode.
std::string ModelFile(int setupMode)
{
    // The mode is part of the file name, so each mode gets its own file and -1 names a file that
    // is never written.
    std::string path = std::string(ZT_TEST_BINARY_DIR) + "/ZTQ510-setup" + std::to_string(setupMode) + ".plist";
    if (setupMode < 0)
        return path;
    std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                        << "<key>SetupMode</key><integer>" << setupMode << "</integer>\n</dict>\n</plist>\n";
    return path;
}

// Returns a hook for RunCase, which calls it before panelView and willShow. The path is captured
// by value so it outlives this call, and the dynamic_cast to a reference throws std::bad_cast if
// the panel is not a ZTAdvancedSetting.
auto WithModelFile(int setupMode)
{
    std::string path = ModelFile(setupMode);
    return [path](pde::PDEBaseView &p) { dynamic_cast<pde::ZTAdvancedSetting &>(p).setModelFile(path); };
}

TEST(AdvancedPanel, TransparentColourAndControls)
{
    const PanelCase cases[] = {
        {"turning the transparent colour off",
         {{"PM:Q7R_Transparent", "255"}},
         [](pde::View &v) { EXPECT_TRUE(v.click("checkTransparent")); },
         {"XvTransparent=False", "disabled:colorTransparent", "disabled:sliderTolerance", "disabled:labelTolerance"}},
        {"turning it on stores the well's colour",
         {},
         [](pde::View &v) {
             // pickColor reports false on a disabled well, so this proves the well stays locked
             // until the check box is turned on.
             EXPECT_FALSE(v.pickColor("colorTransparent", {0, 0, 1, 1})); // disabled while off
             EXPECT_TRUE(v.click("checkTransparent"));
             // Blue packs to 16711680 (1 times 65536), which is the value the case expects to be
             // written.
             EXPECT_TRUE(v.pickColor("colorTransparent", {0, 0, 1, 1}));
         },
         {"XvTransparent=16711680", "enabled:colorTransparent", "enabled:textTolerance"}},
        {"colour only hides transparent colour, minimum white and choke",
         {{"XvInk", "ColorOnly"}},
         nullptr,
         {"hidden:checkTransparent", "hidden:colorTransparent", "hidden:sliderTolerance", "hidden:matrixMinWhite",
          "hidden:sliderChoke", "shown:sliderSaturation"}},
        {"white only keeps the transparent colour",
         {{"XvInk", "WhiteOnly"}},
         nullptr,
         {"shown:checkTransparent", "hidden:sliderMinWhite", "hidden:textChoke"}},
        {"material black on a garment locks the minimum white",
         {{"XvMaterialBlack", "True"}},
         nullptr,
         {"disabled:sliderMinWhite", "disabled:matrixMinWhite", "disabled:checkBleedReduce"}},
        {"film with material black",
         {{"XvMaterialBlack", "True"}, {"XvPrintMethod", "Roll"}},
         nullptr,
         {"enabled:sliderMinWhite", "disabled:matrixMinWhite", "enabled:checkBleedReduce"}},
        {"the minimum white slider writes its value",
         {},
         [](pde::View &v) { EXPECT_TRUE(v.slide("sliderMinWhite", 2)); },
         {"XvMinWhite=2", "XvChoke=2", "XvTransparent=False"}},
    };
    // Passing -1 points every case at a model file that does not exist.
    for (const PanelCase &c : cases)
        pdetest::RunCase(c, kAdvanced, WithModelFile(-1));
}

// One row of the minimum-white table. setupMode -1 means no model file; method and minWhite are
// the starting PPD choices; pickColumn is the matrix column clicked before checking; column, min,
// max and ticks are the expected matrix column and slider range. In every row ticks equals max -
// min + 1, so 0..6 gives 7.
struct MinWhiteCase {
    const char *name;
    int setupMode;
    const char *method;
    const char *minWhite;
    int pickColumn; // -1: none
    int column, min, max, ticks;
};

TEST(AdvancedPanel, MinimumWhiteRanges)
{
    // Setup mode 2 lowers the garment minimum to 0, while mode 5 (binary 101, which lacks the bit
    // of value 2) keeps it at 1. Film always starts at 0, and a stored "4" picks the wide range
    // only on DTG.
    const MinWhiteCase cases[] = {
        {"garment without a model file", -1, "DTG", "1", -1, 0, 1, 2, 2},
        {"garment with setup mode 2", 2, "DTG", "1", -1, 0, 0, 2, 3},
        {"setup mode without flag 2", 5, "DTG", "1", -1, 0, 1, 2, 2},
        {"film always from 0", -1, "Roll", "1", -1, 0, 0, 2, 3},
        {"wide range from 1", -1, "DTG", "1", 1, 1, 1, 6, 6},
        {"wide range from 0", 2, "DTG", "1", 1, 1, 0, 6, 7},
        {"stored 4 selects the wide range", -1, "DTG", "4", -1, 1, 1, 6, 6},
        {"stored 4 on film stays normal", -1, "Roll", "4", -1, 0, 0, 2, 3},
        {"back to normal", -1, "DTG", "4", 0, 0, 1, 2, 2},
    };
    for (const MinWhiteCase &c : cases) {
        SCOPED_TRACE(c.name);
        pdetest::Dialog d(std::map<std::string, std::string>{{"XvPrintMethod", c.method}, {"XvMinWhite", c.minWhite}});
        auto &panel = dynamic_cast<pde::ZTAdvancedSetting &>(d.panel(kAdvanced));
        // This must come before willShow, which is when the panel sets its ranges.
        panel.setModelFile(ModelFile(c.setupMode));
        pde::View *view = panel.panelView();
        ASSERT_TRUE(panel.willShow());
        if (c.pickColumn >= 0) {
            EXPECT_TRUE(view->selectCell("matrixMinWhite", 0, c.pickColumn));
        }
        auto *matrix = view->outletAs<pde::Matrix>("matrixMinWhite");
        auto *slider = view->outletAs<pde::Slider>("sliderMinWhite");
        EXPECT_EQ(matrix->selectedColumn(), c.column);
        EXPECT_EQ(slider->minValue(), c.min);
        EXPECT_EQ(slider->maxValue(), c.max);
        EXPECT_EQ(slider->numberOfTickMarks(), c.ticks);
        // Column 0 keeps the title "Normal" whichever column ends up selected.
        EXPECT_EQ(matrix->cellAtRow(0, 0)->title, "Normal");
    }
}

TEST(AdvancedPanel, RedTransparentColour)
{
    // 255 is pure red in the packing shown by stringFromColor, so the well must read (1, 0, 0) and
    // the summary must show hex "FF0000".
    pdetest::Dialog d(pdetest::Start{{"PM:Q7R_Transparent", "255"}});
    pde::PDEBaseView &panel = d.panel(kAdvanced);
    pde::View *view = panel.panelView();
    panel.willShow();
    const pde::Color &c = view->outletAs<pde::ColorWell>("colorTransparent")->color();
    EXPECT_EQ(c.red, 1.0);
    EXPECT_EQ(c.green, 0.0);
    EXPECT_EQ(c.blue, 0.0);
    EXPECT_TRUE(view->outletAs<pde::Button>("checkTransparent")->state());
    pde::Summary s = panel.summaryInfo();
    EXPECT_EQ(s.values["Transparent Color"], "FF0000");

    // summaryInfo works without panelView or willShow. Colour-only ink drops the same rows whose
    // controls it hides and keeps Saturation.
    pdetest::Dialog colour(pdetest::Start{{"XvInk", "ColorOnly"}, {"PM:Q7R_Transparent", "255"}});
    s = colour.panel(kAdvanced).summaryInfo();
    EXPECT_EQ(s.values.count("Transparent Color"), 0u);
    EXPECT_EQ(s.values.count("Minimum White"), 0u);
    EXPECT_EQ(s.values.count("Saturation"), 1u);
}

} // namespace
