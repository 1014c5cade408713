/*
 * Shared harness for the panel tests. Dialog opens a host on the test PPD, applies the start
 * settings and creates the plug-in's four panels. RunCase builds a Dialog per case and drives one
 * panel through an optional hook, panelView, willShow, the gesture and shouldHide. It then checks
 * the expectations against what was written to the host and the state of named controls.
 */
#include "PanelTestSupport.h"

#include <gtest/gtest.h>

namespace pdetest {

Dialog::Dialog(const std::map<std::string, std::string> &start) : host(PDE_TEST_PPD)
{
    EXPECT_TRUE(host.ok()) << PDE_TEST_PPD;
    for (const auto &kv : start) {
        // A "PM:" prefix sends the rest of the key to the print settings, so "PM:Q7R_Choke"
        // becomes kSettingsPrefix + "Q7R_Choke"; any other key is marked as a PPD option choice.
        // rfind at position 0 is a prefix test.
        if (kv.first.rfind("PM:", 0) == 0)
            host.printSettings()->setValue(pde::PDEBaseView::cfstrFromPMKey(kv.first.substr(3)), kv.second);
        else
            ppdMarkOption(host.ppdFile(), kv.first.c_str(), kv.second.c_str());
    }
    pde::ZTQ510_PDEPlugIn plugIn;
    // The panels are created only after every start setting is in place, so they see those
    // settings when created.
    panels = plugIn.PDEPanelsForType(pde::ZTQ510_PDEPlugIn::kPrintDialogType, &host, &bundle);
    EXPECT_EQ(panels.size(), 4u);
}

void RunCase(const PanelCase &c, size_t index, const std::function<void(pde::PDEBaseView &)> &beforeShow)
{
    SCOPED_TRACE(c.name);
    Dialog d(c.start);
    pde::PDEBaseView &panel = d.panel(index);
    // Runs before panelView so it can configure the panel, for example set a model file, before
    // the view is built.
    if (beforeShow)
        beforeShow(panel);
    pde::View *view = panel.panelView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(panel.willShow());
    if (c.gesture)
        c.gesture(*view);
    // An ASSERT failure returns from RunCase only, so the caller's loop goes on to the next case.
    ASSERT_TRUE(panel.shouldHide());

    std::map<std::string, std::string> written;
    // A key written more than once keeps its last value.
    for (const auto &kv : d.host.changes())
        written[kv.first] = kv.second;
    // Expectations take three forms: "!key" for a key that must not be written, "state:control"
    // with hidden, shown, enabled or disabled, and "key=value" for the last value written. Any
    // expectation containing a colon is read as a control state, so a key=value expectation cannot
    // contain one.
    for (const std::string &e : c.expect) {
        size_t colon = e.find(':');
        if (e[0] == '!') {
            EXPECT_EQ(written.count(e.substr(1)), 0u) << e;
        } else if (colon != std::string::npos) {
            std::string state = e.substr(0, colon), name = e.substr(colon + 1);
            pde::Control *control = view->outlet(name);
            ASSERT_NE(control, nullptr) << e;
            if (state == "hidden")
                EXPECT_TRUE(control->isHidden()) << e;
            else if (state == "shown")
                EXPECT_FALSE(control->isHidden()) << e;
            else if (state == "enabled")
                EXPECT_TRUE(control->isEnabled()) << e;
            else if (state == "disabled")
                EXPECT_FALSE(control->isEnabled()) << e;
            else
                ADD_FAILURE() << "unknown state " << e;
        } else {
            size_t eq = e.find('=');
            ASSERT_NE(eq, std::string::npos) << e;
            std::string key = e.substr(0, eq);
            auto it = written.find(key);
            if (it == written.end())
                ADD_FAILURE() << key << " not written";
            else
                EXPECT_EQ(it->second, e.substr(eq + 1)) << key;
        }
    }
}

} // namespace pdetest
