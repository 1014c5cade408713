// The printer list against a private cupsd: display names, types, addresses,
// queue ids and the listing with the masks of the print API and the addon.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CupsHarness.h"
#include "ZTQPrinter.h"

namespace {

class PrinterList : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        cups_ = new zttest::CupsHarness;
        ASSERT_TRUE(cups_->Start()) << cups_->Error();
        const struct {
            const char *id, *model, *uri, *info;
        } queues[] = {
            {"A510_USB", "Vantrel ZTQ510", "usb://Vantrel/ZTQ510?serial=1", "ZT510 USB"},
            {"B510_NET", "Vantrel ZTQ510", "socket://127.0.0.1", "ZT510 Net"},
            {"B510_NETPORT", "Vantrel ZTQ510", "socket://127.0.0.1:9100", "ZT510 Net Port"},
            {"C510_V6", "Vantrel ZTQ510", "ipp://[::1]/ipp/print", "ZT510 V6"},
            {"D510_V6PORT", "Vantrel ZTQ510", "ipp://[::1]:631/ipp/print", "ZT510 V6 Port"},
            {"E510_FileOutput", "Vantrel ZTQ510", "file:///dev/null", "ZT510 File"},
            {"F510_PAUSED", "Vantrel ZTQ510", "usb://Vantrel/ZTQ510?serial=2", "ZT510 Paused"},
            {"G8M_USB", "Vantrel ZTQ-8m", "usb://Vantrel/ZTQ8m?serial=3", "ZT8m USB"},
            {"H8_USB", "Vantrel ZTQ-8", "usb://Vantrel/ZTQ8?serial=4", "ZT8 USB"},
        };
        for (const auto &q : queues)
            ASSERT_TRUE(cups_->AddQueue(q.id, q.model, q.uri, q.info)) << cups_->Error();
        ipp_t *req = ippNewRequest(IPP_OP_PAUSE_PRINTER);
        ippAddString(req, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                     "ipp://localhost/printers/F510_PAUSED");
        ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, req, "/admin/"));
        ASSERT_LE(cupsLastError(), IPP_STATUS_OK_CONFLICTING);
    }
    static void TearDownTestSuite() {
        delete cups_;
        cups_ = nullptr;
    }
    static zttest::CupsHarness *cups_;
};
zttest::CupsHarness *PrinterList::cups_ = nullptr;

struct Seen {
    std::vector<std::string> names;
    std::vector<ZTQ_PRINTER_TYPE> types;
    bool stop = false;
};

bool Collect(ZTQ_PRINTER_TYPE type, const char *name, void *context) {
    auto *s = static_cast<Seen *>(context);
    s->names.emplace_back(name);
    s->types.push_back(type);
    return !s->stop;
}

TEST_F(PrinterList, TypeByDisplayName) {
    EXPECT_EQ(ZTQ_GetPrinterType("ZT510 USB"), 0x40000400);
    EXPECT_EQ(ZTQ_GetPrinterType("ZT510 Net"), 0x20000400);
    EXPECT_EQ(ZTQ_GetPrinterType("ZT510 File"), 0x80000400LL);
    EXPECT_EQ(ZTQ_GetPrinterType("ZT8m USB"), 0x40000100);
    EXPECT_EQ(ZTQ_GetPrinterType("A510_USB"), 0);  // the id is not the display name
    EXPECT_EQ(ZTQ_GetPrinterType("no such queue"), 0);
    EXPECT_EQ(ZTQ_GetPrinterType(nullptr), 0);
}

TEST_F(PrinterList, AddressAndQueueId) {
    char buf[ZTQ_ADDRESS_SIZE];
    const struct {
        const char *name;
        int result;
        const char *address;
    } cases[] = {
        {"ZT510 Net", 1, "127.0.0.1"},
        {"ZT510 V6", 1, "::1"},
        {"ZT510 V6 Port", 1, "[::1]:631"},
        {"ZT510 USB", 0, "unchanged"},
        {"ZT510 File", 0, "unchanged"},
        {"no such queue", 0, "unchanged"},
    };
    for (const auto &c : cases) {
        std::strcpy(buf, "unchanged");
        EXPECT_EQ(ZTQ_GetPrinterAddress(buf, c.name), c.result) << c.name;
        EXPECT_STREQ(buf, c.address) << c.name;
    }
    EXPECT_EQ(ZTQ_GetPrinterAddress(nullptr, "ZT510 Net"), 1);

    char pid[ZTQ_PID_SIZE] = "unset";
    EXPECT_EQ(ZTQ_SUB_GetPID(pid, "ZT510 File"), 0);
    EXPECT_STREQ(pid, "E510_FileOutput");
    std::strcpy(pid, "unset");
    ZTQ_SUB_GetPID(pid, "no such queue");
    EXPECT_STREQ(pid, "unset");
}

TEST_F(PrinterList, ListingByMask) {
    const struct {
        ZTQ_PRINTER_TYPE mask;
        std::vector<std::string> listed;
    } cases[] = {
        // The print API: every ZTQ510 queue that answers, file output always;
        // the paused USB queue and the 8m queue are left out.
        {0xE0000400LL,
         {"ZT510 USB", "ZT510 Net", "ZT510 Net Port", "ZT510 V6", "ZT510 V6 Port", "ZT510 File"}},
        // The driver addon's default mask: no file output, no 8m.
        {0x6000041C, {"ZT510 USB", "ZT510 Net", "ZT510 Net Port", "ZT510 V6", "ZT510 V6 Port", "ZT8 USB"}},
        {0x400, {}},
    };
    for (const auto &c : cases) {
        Seen s;
        EXPECT_EQ(ZTQ_EnumPrinter(c.mask, Collect, &s), 0);
        EXPECT_EQ(s.names, c.listed) << std::hex << c.mask;
    }
    Seen s;
    s.stop = true;
    EXPECT_EQ(ZTQ_EnumPrinter(0xE0000400LL, Collect, &s), -4);
    ASSERT_EQ(s.names.size(), 1u);
    EXPECT_EQ(s.names[0], "ZT510 USB");
    EXPECT_EQ(s.types[0], 0x40000400);
}

}  // namespace
