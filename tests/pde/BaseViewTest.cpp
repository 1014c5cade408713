/*
 * Tests the shared panel base and its helpers. It covers which panels the plug-in creates for a
 * host, the static string and colour converters, and shouldPrint's check of print method, paper
 * and, for file output, a running viewer process. It also covers how stored print settings and PPD
 * choices combine, summaries, the window-close observer, two control behaviours, and the
 * alert-suppression record kept by UserDefaults. Viewer processes are faked by copying /bin/sleep
 * under the viewer's name and killing the copy afterwards, and the check with no viewer runs
 * inside ztqtest::InOwnProcessList. Most tests build a pdetest::Dialog over the test PPD, while
 * NoneReadsAsEmpty writes its own minimal PPD.
 */
#include "PanelTestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "process_list.h"
#include "special_files.h"
#include "viewer_standin.h"

using pde::PDEBaseView;

namespace {

// A host that declines willChangePPDOptionKeyValue; the plug-in then creates no panels at all.
class NoChangeHost : public pde::DialogHost {
public:
    NoChangeHost() : DialogHost(PDE_TEST_PPD) {}
    bool respondsToWillChangePPDOptionKeyValue() override { return false; }
};

TEST(PlugIn, PanelsForTheDialogType)
{
    pdetest::Dialog d({});
    std::vector<std::string> names, kinds;
    for (auto &p : d.panels) {
        names.push_back(p->panelName());
        kinds.push_back(p->panelKind());
    }
    // This order fixes the panel indexes the other test files use.
    EXPECT_EQ(names, (std::vector<std::string>{"Main", "Ink", "Advanced", "Machine"}));
    EXPECT_EQ(kinds[0], std::string(PDEBaseView::kPanelKindPrefix) + "ZTMainSetting");
    // The Machine panel's keys come back in exactly this order.
    EXPECT_EQ(d.panel(3).supportedPPDOptionKeys(),
              (std::vector<std::string>{"XvCyanBalance", "XvMagentaBalance", "XvYellowBalance", "XvBlackBalance",
                                        "XvUniDirection"}));
    // Keys the PPD lacks are left out.
    for (const std::string &k : d.panel(1).supportedPPDOptionKeys()) {
        EXPECT_NE(k, "XvPrintTime");
        EXPECT_NE(k, "XvWhiteness");
    }

    pde::ZTQ510_PDEPlugIn plugIn;
    pde::Bundle bundle = pde::Bundle::Default();
    // Any dialog type other than kPrintDialogType yields no panels.
    EXPECT_TRUE(plugIn.PDEPanelsForType("8B9A7A4E-0000-0000-0000-000000000000", &d.host, &bundle).empty());
    NoChangeHost refusing;
    EXPECT_TRUE(plugIn.PDEPanelsForType(pde::ZTQ510_PDEPlugIn::kPrintDialogType, &refusing, &bundle).empty());
}

TEST(BaseView, Converters)
{
    // Matching ignores case and accepts only whole words: "oN" passes while "1", an empty string
    // and "Truely" fail, and an absent value is never true.
    for (const char *t : {"On", "yes", "TRUE", "true", "oN"})
        EXPECT_TRUE(PDEBaseView::isTrueFromString(std::string(t))) << t;
    for (const char *t : {"1", "", "Truely", "False"})
        EXPECT_FALSE(PDEBaseView::isTrueFromString(std::string(t))) << t;
    EXPECT_FALSE(PDEBaseView::isTrueFromString(std::nullopt));
    for (const char *t : {"Off", "no", "FALSE"})
        EXPECT_TRUE(PDEBaseView::isFalseFromString(std::string(t))) << t;

    // Channels are scaled by 255 and packed as red + green*256 + blue*65536.
    EXPECT_EQ(PDEBaseView::stringFromColor({1, 0, 0, 1}), "255");
    EXPECT_EQ(PDEBaseView::stringFromColor({0, 1, 0, 1}), "65280");
    EXPECT_EQ(PDEBaseView::stringFromColor({0, 0, 1, 1}), "16711680");
    // 0.5*255 = 127.5 rounds to 128, 0.2*255 = 51, and 0.0019*255 = 0.48 rounds to 0, so each
    // channel is rounded to the nearest integer.
    EXPECT_EQ(PDEBaseView::stringFromColor({0.5, 0.2, 0.0019, 1}), std::to_string(128 + 51 * 256 + 0 * 65536));
    EXPECT_EQ(PDEBaseView::hexcolorFomrString(std::string("255")), "FF0000");
    // 1193046 is 0x123456; its low byte 0x56 becomes the red digits, so the hex string comes out
    // in red-green-blue order.
    EXPECT_EQ(PDEBaseView::hexcolorFomrString(std::string("1193046")), "563412");
    pde::Color c = PDEBaseView::colorFromString(std::string("16711935"));
    EXPECT_EQ(c.red, 1.0);
    EXPECT_EQ(c.green, 0.0);
    EXPECT_EQ(c.blue, 1.0);

    EXPECT_EQ(PDEBaseView::methodFromString(std::string("CutSheet")), 2);
    // "DTG" is a known method elsewhere, so lower-case "dtg" giving -1 shows the match is
    // case-sensitive.
    EXPECT_EQ(PDEBaseView::methodFromString(std::string("dtg")), -1);
    EXPECT_EQ(PDEBaseView::inkFromString(std::string("BlackOnly")), 3);
    EXPECT_EQ(PDEBaseView::resolutionFromString(std::string("12PQdpi")), 5);
    EXPECT_EQ(PDEBaseView::stringFromFloat(1.5), "1.5");
    EXPECT_EQ(PDEBaseView::stringFromInteger(-3), "-3");
    // An empty key stays empty instead of becoming the bare prefix.
    EXPECT_EQ(PDEBaseView::cfstrFromPMKey(""), "");
    EXPECT_EQ(PDEBaseView::cfstrFromPMKey("Q7R_Choke"), std::string(PDEBaseView::kSettingsPrefix) + "Q7R_Choke");
}

TEST(BaseView, NoneReadsAsEmpty)
{
    std::string path = std::string(ZT_TEST_BINARY_DIR) + "/none.ppd";
    // A PPD with one option whose default choice is None.
    std::ofstream(path) << "*PPD-Adobe: \"4.3\"\n*OpenUI *XvCyanBalance/Cyan Balance: PickOne\n"
                           "*DefaultXvCyanBalance: None\n*XvCyanBalance None/None: \"\"\n*XvCyanBalance 1/1: \"\"\n"
                           "*CloseUI: *XvCyanBalance\n";
    pde::DialogHost host(path);
    ASSERT_TRUE(host.ok());
    host.dropPrintSettings(); // missing print settings are skipped silently
    pde::Bundle bundle = pde::Bundle::Default();
    auto panels = pde::ZTQ510_PDEPlugIn().PDEPanelsForType(pde::ZTQ510_PDEPlugIn::kPrintDialogType, &host, &bundle);
    // All four panels are still created when only one of their keys exists.
    ASSERT_EQ(panels.size(), 4u);
    EXPECT_EQ(panels[3]->supportedPPDOptionKeys(), std::vector<std::string>{"XvCyanBalance"});
    // A None choice reads back as an empty string.
    EXPECT_EQ(panels[3]->getSetting("XvCyanBalance"), std::string());
    // No print method: nothing may print.
    host.setPaperName("14x16.5");
    // With no XvPrintMethod in the PPD, shouldPrint refuses and raises exactly one alert.
    EXPECT_FALSE(panels[0]->shouldPrint());
    ASSERT_EQ(host.alerts().size(), 1u);
    // Releases the panels while host is still alive.
    panels.clear();
}

struct PrintCase {
    const char *method;
    const char *paper;
    bool prints;
};

TEST(BaseView, ShouldPrintPlatens)
{
    // Cut sheet accepts only 14x16.5 and 16x21, DTG accepts 10x12, and film with no paper name is
    // refused.
    const PrintCase cases[] = {
        {"CutSheet", "14x16.5", true}, {"CutSheet", "16x21", true}, {"CutSheet", "10x12", false},
        {"CutSheet", "", false},       {"DTG", "10x12", true},      {"Roll", "", false},
        {"DTG", "A4", false}, // not a platen of the PPD
    };
    for (const PrintCase &c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.paper);
        pdetest::Dialog d(std::map<std::string, std::string>{{"XvPrintMethod", c.method}});
        d.host.setPaperName(c.paper);
        // An ordinary printer ID, so only the paper check applies.
        d.host.setPrinterID("ZTQ510_USB");
        EXPECT_EQ(d.panel(2).shouldPrint(), c.prints);
        if (c.prints) {
            EXPECT_TRUE(d.host.alerts().empty());
        } else {
            // Each refusal posts one "Error" alert carrying the localized ErrorPageSize text.
            ASSERT_EQ(d.host.alerts().size(), 1u);
            EXPECT_EQ(d.host.alerts()[0].first, "Error");
            EXPECT_EQ(d.host.alerts()[0].second, d.bundle.localizedString("ErrorPageSize"));
        }
    }
}

// Runs a copy of sleep under `name`; its pid, or -1.
pid_t StartNamed(const std::string &name)
{
    std::string dir = std::string(ZT_TEST_BINARY_DIR) + "/viewer";
    mkdir(dir.c_str(), 0700);
    // The copy is named after the viewer so that a process lookup by name finds it.
    std::string exe = dir + "/" + name;
    {
        std::ifstream in("/bin/sleep", std::ios::binary);
        std::ofstream out(exe, std::ios::binary | std::ios::trunc);
        out << in.rdbuf();
    }
    // Only the owner needs permission, but the copy must be executable for execl.
    chmod(exe.c_str(), 0700);
    pid_t pid = fork();
    if (pid == 0) {
        // The child sleeps 30 seconds, long enough for the checks; Stop kills it before then.
        execl(exe.c_str(), "sleep", "30", static_cast<char *>(nullptr));
        // _exit skips the exit handlers and test-framework state the forked child inherited from
        // the parent.
        _exit(127);
    }
    // Returns only once the process is listed, so shouldPrint cannot race the start.
    ztqtest::WaitUntilListed(pid, name);
    return pid;
}

void Stop(pid_t pid)
{
    // kill with -1 would signal every process and 0 the whole process group, so a failed start is
    // skipped.
    if (pid > 0) {
        kill(pid, SIGKILL);
        // Reaping the child keeps a zombie from staying in the process list when the next name is
        // tried.
        waitpid(pid, nullptr, 0);
    }
}

TEST(BaseView, FileOutputNeedsTheViewer)
{
    pdetest::Dialog d({});
    d.host.setPaperName("14x16.5");
    // File output is the printer ID that requires a viewer.
    d.host.setPrinterID("ZTQ510_FileOutput");
    // No viewer, seen where the stand-ins of other tests are not.
    const int noViewer = ztqtest::InOwnProcessList([&] {
        // Return codes 1 to 4 tell which step failed; 0 means no viewer was seen and the panel
        // refused with the ErrorFileViewer alert.
        if (PDEBaseView::checkProcess({"ZTQ510FileViewer", "ZTQ510 File Viewer"}))
            return 1;
        if (d.panel(0).shouldPrint())
            return 2;
        if (d.host.alerts().size() != 1u)
            return 3;
        return d.host.alerts()[0].second == d.bundle.localizedString("ErrorFileViewer") ? 0 : 4;
    });
    EXPECT_EQ(noViewer, 0);

    // Either of the two process names counts as the viewer.
    for (const char *name : {"ZTQ510FileViewer", "ZTQ510 File Viewer"}) {
        SCOPED_TRACE(name);
        pid_t pid = StartNamed(name);
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(d.panel(0).shouldPrint());
        Stop(pid);
    }
    // No alert is left after the successful checks.
    EXPECT_TRUE(d.host.alerts().empty());
}

TEST(BaseView, StoredPrintSettingWinsAndNoneIsShownEmpty)
{
    pdetest::Dialog d(pdetest::Start{{"XvChoke", "5"}, {"PM:Q7R_Choke", "7"}});
    // The print setting 7 beats the PPD choice 5.
    EXPECT_EQ(d.panel(2).getSetting("XvChoke"), std::string("7"));
    // Keys without a suffix are not mirrored: the PPD decides.
    EXPECT_EQ(d.panel(2).getSetting("XvBleedReduce"), std::string("True"));
}

TEST(BaseView, SummaryUsesChoiceTextsAndOnOff)
{
    pdetest::Dialog d(pdetest::Start{{"XvInk", "BlackOnly"}, {"XvFastMode", "True"}});
    pde::Summary s = d.panel(1).summaryInfo();
    // The Ink panel's volume defaults to 10.
    EXPECT_EQ(s.values["Ink Volume"], "10");
    s = d.panel(0).summaryInfo();
    // Choice texts come from the PPD, so BlackOnly shows as "Black Only", and booleans show as On
    // or Off.
    EXPECT_EQ(s.values["Ink"], "Black Only");
    EXPECT_EQ(s.values["Fast Mode"], "On");
    EXPECT_EQ(s.values["Divide"], "Off");
    // Each title appears exactly once in order.
    EXPECT_EQ(s.order.size(), s.values.size());
}

TEST(BaseView, WindowCloseObserverIsRemoved)
{
    pdetest::Dialog d({});
    d.panel(0).panelView();
    // Showing the panel registers one observer on the host, and destroying the panels removes it.
    d.panel(0).willShow();
    EXPECT_EQ(d.host.observerCount(), 1u);
    d.panels.clear();
    EXPECT_EQ(d.host.observerCount(), 0u);
}

TEST(Controls, SliderTicksSnapToTheTag)
{
    pde::Slider s("slider");
    s.setTag(5);
    // With tag 5, indexes below 5 report 0 and the rest report 5; tag 0 leaves each index as it
    // is.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(s.rectOfTickMarkAtIndex(i), i < 5 ? 0 : 5) << i;
    s.setTag(0);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(s.rectOfTickMarkAtIndex(i), i);
}

TEST(Controls, DisabledTextFieldIsGreyed)
{
    pde::TextField t("text");
    t.setEnabled(false);
    // Disabling switches to the disabled text colour and enabling restores the normal one.
    EXPECT_EQ(t.textColor(), pde::TextColor::DisabledControlText);
    EXPECT_FALSE(t.isEnabled());
    t.setEnabled(true);
    EXPECT_EQ(t.textColor(), pde::TextColor::ControlText);
}

TEST(BaseView, AlertSuppressionInUserDefaults)
{
    std::string dir = std::string(ZT_TEST_BINARY_DIR) + "/defaults";
    mkdir(dir.c_str(), 0700);
    pdetest::Dialog d({});
    pde::UserDefaults defaults(dir);
    // The test starts from no stored record so earlier runs cannot affect it; the record lives in
    // <bundle identifier>.json inside the folder.
    std::remove((dir + "/" + d.bundle.bundleIdentifier + ".json").c_str());
    EXPECT_TRUE(d.panel(0).shouldShowAlert("ErrorFileViewer", &defaults));
    // Ending the alert with true stores suppression for that alert name only; ending it with false
    // clears the suppression again.
    d.panel(0).alertDidEnd(true, "ErrorFileViewer", &defaults);
    EXPECT_FALSE(d.panel(0).shouldShowAlert("ErrorFileViewer", &defaults));
    EXPECT_TRUE(d.panel(0).shouldShowAlert("Other", &defaults));
    d.panel(0).alertDidEnd(false, "ErrorFileViewer", &defaults);
    EXPECT_TRUE(d.panel(0).shouldShowAlert("ErrorFileViewer", &defaults));
    // Without a UserDefaults object the alert is always shown.
    EXPECT_TRUE(d.panel(0).shouldShowAlert("ErrorFileViewer", nullptr));
    // A damaged file reads as no defaults.
    std::ofstream(dir + "/" + d.bundle.bundleIdentifier + ".json") << "{not json";
    EXPECT_TRUE(d.panel(0).shouldShowAlert("ErrorFileViewer", &defaults));
}

// The defaults file is a regular file: a FIFO at its name reads as no
// defaults at once and is neither opened nor replaced; a file that is
// replaced keeps its own mode when that is narrower.
TEST(UserDefaults, OnlyRegularFiles)
{
    zttest::TempFolder dir("ztpde-defaults");
    ASSERT_FALSE(dir.path().empty());
    pde::UserDefaults defaults(dir.path());
    // The domain name maps to domain.json in the folder.
    const std::string path = dir / "domain.json";
    const nlohmann::json domain = {{"shown", true}};
    nlohmann::json got;

    ASSERT_TRUE(specialfiles::MakeFifo(path));
    specialfiles::OpenWatch watch(path);
    ASSERT_TRUE(watch.ok());
    // Both calls must report failure on the FIFO; each is run through specialfiles::Bounded under
    // a label.
    EXPECT_FALSE(specialfiles::Bounded("read", [&] { return defaults.persistentDomainForName("domain", &got); }));
    EXPECT_FALSE(specialfiles::Bounded("write", [&] { return defaults.setPersistentDomain(domain, "domain"); }));
    // The watch confirms the FIFO was never opened, and it is still a FIFO afterwards.
    EXPECT_FALSE(watch.Opened());
    EXPECT_TRUE(specialfiles::IsFifo(path));
    ::unlink(path.c_str());

    // umask can only be read by setting it, so it is set to 0 and then restored at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const struct {
        mode_t before, after; // none before: a new file
    } modes[] = {{0, 0600 & ~mask}, {0400, 0400}, {0640, 0600}};
    for (const auto &m : modes) {
        ::unlink(path.c_str());
        if (m.before != 0) {
            std::ofstream(path) << "{}";
            ASSERT_EQ(::chmod(path.c_str(), m.before), 0);
        }
        // The write must succeed even when the existing file is 0400, and the same domain must
        // read back.
        EXPECT_TRUE(defaults.setPersistentDomain(domain, "domain")) << std::oct << m.before;
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        // std::oct prints the mode in octal in failure messages.
        EXPECT_EQ(st.st_mode & 0777, m.after) << std::oct << m.before;
        EXPECT_TRUE(defaults.persistentDomainForName("domain", &got));
        EXPECT_EQ(got, domain);
    }
    // Nothing but the domain's file is left in the folder.
    const std::filesystem::directory_iterator files(dir.path());
    // Exactly one entry remains: nothing else, such as a leftover temporary file, is left beside
    // domain.json.
    EXPECT_EQ(std::distance(begin(files), end(files)), 1);
}

} // namespace
