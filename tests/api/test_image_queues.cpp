// The queues of this model and finished print files sent to them, against a
// private cupsd.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CupsHarness.h"
#include "ZTImage.h"

namespace {

std::vector<std::string> g_seen;
bool g_stop = false;

uint8_t Collect(const char *name)
{
    g_seen.emplace_back(name);
    return g_stop ? 0 : 1;
}

TEST(ImageQueues, ListingAndSending)
{
    zttest::CupsHarness cups;
    ASSERT_TRUE(cups.Start()) << cups.Error();
    const struct {
        const char *id, *model, *uri, *info;
    } queues[] = {
        {"A510_USB", "Vantrel ZTQ510", "usb://Vantrel/ZTQ510?serial=1", "ZT510 USB"},
        {"E510_FileOutput", "Vantrel ZTQ510", "file:///dev/null", "ZT510 FileOutput"},
        {"G8M_USB", "Vantrel ZTQ-8m", "usb://Vantrel/ZTQ8m?serial=3", "ZT8m USB"},
    };
    for (const auto &q : queues)
        ASSERT_TRUE(cups.AddQueue(q.id, q.model, q.uri, q.info)) << cups.Error();

    g_seen.clear();
    EXPECT_EQ(ZTEnumPrinters(Collect), 0);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"ZT510 USB", "ZT510 FileOutput"}));
    g_seen.clear();
    g_stop = true;
    EXPECT_EQ(ZTEnumPrinters(Collect), -4);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"ZT510 USB"}));
    g_stop = false;
    EXPECT_EQ(ZTEnumPrinters(nullptr), 0);

    // No file viewer runs here: the file-output queue refuses the file.
    const std::string file = cups.Dir() + "/page.prn";
    FILE *f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("print file", f);
    std::fclose(f);
    EXPECT_EQ(ZTPrintData("ZT510 FileOutput", file.c_str(), "page"), -1407);
    EXPECT_EQ(ZTPrintData_YPL("ZT510 FileOutput", file.c_str(), 0), -1407);
    // A missing file is the sending function's -1, shifted.
    EXPECT_EQ(ZTPrintData("ZT510 USB", (cups.Dir() + "/none.prn").c_str(), "page"), -1801);
}

} // namespace
