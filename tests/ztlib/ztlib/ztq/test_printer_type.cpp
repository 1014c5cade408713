// Queue type bits, device addresses, echo-reply checks and the listing rules
// over a given queue list.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PrinterQueue.h"

namespace {

using zt::platform::PrintQueue;

PrintQueue Queue(const std::string &id, const std::string &model, const std::string &uri,
                 bool remote = false) {
    PrintQueue q;
    q.id = id;
    q.name = id + " shown";
    q.makeAndModel = model;
    q.deviceUri = uri;
    q.remote = remote;
    return q;
}

TEST(PrinterType, ModelBitsFromMakeAndModel) {
    const struct {
        const char *model;
        ZTQ_PRINTER_TYPE bit;
    } cases[] = {
        {"Vantrel ZT-7", 0x1},
        {"Vantrel ZTQ-2", 0x2},
        {"Vantrel ZTQ lux", 0x4},
        {"Vantrel ZTQ-8", 0x8},
        {"Vantrel ZTQ-8 Added Shades QMTV", 0x10},
        {"Vantrel ZTQ-8 Jet Node", 0x20},
        {"Vantrel ZTQ950HM", 0x40},
        {"Vantrel ZTQ260", 0x80},
        {"Vantrel ZTQ-8m", 0x100},
        {"Vantrel ZTQ-8m Added Shades QMTV", 0x200},
        {"Vantrel ZTQ510", 0x400},
        {"vantrel ZTQ510", 0},
        {"Vantrel ZTQ510 ", 0},
        {"", 0},
    };
    for (const auto &c : cases) EXPECT_EQ(ztq::ModelBitOf(c.model), c.bit) << c.model;
}

TEST(PrinterType, ConnectionBitFileOutputWins) {
    EXPECT_EQ(ztq::GetPrinterType(Queue("A", "Vantrel ZTQ510", "usb://Vantrel/ZTQ510?serial=1")),
              0x40000400);
    EXPECT_EQ(ztq::GetPrinterType(Queue("A", "Vantrel ZTQ510", "socket://10.0.0.5")), 0x20000400);
    EXPECT_EQ(ztq::GetPrinterType(Queue("A_FileOutput", "Vantrel ZTQ510", "socket://10.0.0.5")),
              0x80000400LL);
    EXPECT_EQ(ztq::GetPrinterType(Queue("A_FileOutputX", "Other", "file:///dev/null")), 0x40000000);
    EXPECT_GT(ztq::GetPrinterType(Queue("A_FileOutput", "Vantrel ZTQ510", "")), 0);
}

TEST(PrinterAddress, NetLocationOfDeviceUri) {
    const struct {
        const char *uri;
        const char *address;
    } cases[] = {
        {"socket://192.168.1.20", "192.168.1.20"},
        {"socket://192.168.1.20:9100", "192.168.1.20:9100"},
        {"lpd://printer.local/queue", "printer.local"},
        {"ipp://[fe80::1]/ipp/print", "fe80::1"},
        {"ipp://[::1]:631/ipp/print", "[::1]:631"},
        {"ipp://[::1]", "::1"},
        {"usb://Vantrel/ZTQ510?serial=123", ""},
        {"file:///dev/null", ""},
        {"file:/tmp/out", ""},
        {"dnssd://Name._ipp._tcp.local./?uuid=1", "Name._ipp._tcp.local."},
        {"smb://user:secret@host/share", "host"},
        {"", ""},
        {"noscheme", ""},
    };
    for (const auto &c : cases) EXPECT_EQ(ztq::AddressOfDeviceUri(c.uri), c.address) << c.uri;
}

// An IPv4 message as a raw socket gives it: 20-byte header, then ICMP.
std::vector<uint8_t> V4Message(const char *src, uint8_t proto, uint8_t type, uint8_t ihl = 5) {
    std::vector<uint8_t> m(static_cast<size_t>(ihl) * 4 + 28, 0);
    m[0] = static_cast<uint8_t>(0x40 | ihl);
    m[9] = proto;
    in_addr a;
    inet_pton(AF_INET, src, &a);
    std::memcpy(&m[12], &a, 4);
    m[static_cast<size_t>(ihl) * 4] = type;
    return m;
}

TEST(PrinterOnline, EchoReplyMustComeFromTarget) {
    in_addr t;
    inet_pton(AF_INET, "127.0.0.9", &t);
    const uint32_t target = t.s_addr;
    auto ok = V4Message("127.0.0.9", 1, 0);
    EXPECT_TRUE(ztq::IcmpV4IsReply(ok.data(), ok.size(), true, 0, target));
    auto other = V4Message("127.0.0.8", 1, 0);
    EXPECT_FALSE(ztq::IcmpV4IsReply(other.data(), other.size(), true, 0, target));
    auto request = V4Message("127.0.0.9", 1, 8);  // our own request seen on loopback
    EXPECT_FALSE(ztq::IcmpV4IsReply(request.data(), request.size(), true, 0, target));
    auto udp = V4Message("127.0.0.9", 17, 0);
    EXPECT_FALSE(ztq::IcmpV4IsReply(udp.data(), udp.size(), true, 0, target));
    auto options = V4Message("127.0.0.9", 1, 0, 6);
    EXPECT_TRUE(ztq::IcmpV4IsReply(options.data(), options.size(), true, 0, target));
    // A header length that reaches past the message, or a cut message.
    auto longHeader = V4Message("127.0.0.9", 1, 0);
    longHeader[0] = 0x4F;
    EXPECT_FALSE(ztq::IcmpV4IsReply(longHeader.data(), 48, true, 0, target));
    EXPECT_FALSE(ztq::IcmpV4IsReply(ok.data(), 20, true, 0, target));
    EXPECT_FALSE(ztq::IcmpV4IsReply(ok.data(), 10, true, 0, target));
    // Datagram sockets hand over the ICMP message alone and the source apart.
    const uint8_t reply[8] = {0};
    EXPECT_TRUE(ztq::IcmpV4IsReply(reply, sizeof reply, false, target, target));
    EXPECT_FALSE(ztq::IcmpV4IsReply(reply, sizeof reply, false, target + 1, target));
    EXPECT_FALSE(ztq::IcmpV4IsReply(reply, 0, false, target, target));
}

struct Seen {
    std::vector<std::string> names;
    std::vector<ZTQ_PRINTER_TYPE> types;
    size_t stopAfter = 1000;
};

bool Collect(ZTQ_PRINTER_TYPE type, const char *name, void *context) {
    auto *s = static_cast<Seen *>(context);
    s->names.emplace_back(name);
    s->types.push_back(type);
    return s->names.size() < s->stopAfter;
}

TEST(PrinterEnum, MaskRemoteAndOnlineRules) {
    const std::vector<PrintQueue> queues = {
        Queue("usb510", "Vantrel ZTQ510", "usb://Vantrel/ZTQ510"),
        Queue("net510", "Vantrel ZTQ510", "socket://10.0.0.5"),
        Queue("off510", "Vantrel ZTQ510", "socket://10.0.0.6"),
        Queue("Z_FileOutput", "Vantrel ZTQ510", "file:///dev/null"),
        Queue("remote510", "Vantrel ZTQ510", "ipp://host/printers/x", true),
        Queue("remoteFile_FileOutput", "Vantrel ZTQ510", "file:///dev/null", true),
        Queue("q8m", "Vantrel ZTQ-8m", "usb://Vantrel/ZTQ8m"),
        Queue("q8", "Vantrel ZTQ-8", "usb://Vantrel/ZTQ8"),
        Queue("other", "Other Printer", "usb://Other/x"),
    };
    int onlineCalls = 0;
    auto online = [&](const PrintQueue &q) {
        ++onlineCalls;
        return q.id != "off510";
    };
    const struct {
        ZTQ_PRINTER_TYPE mask;
        std::vector<std::string> listed;
    } cases[] = {
        {0xE0000400LL, {"usb510 shown", "net510 shown", "Z_FileOutput shown"}},
        {0x6000041C, {"usb510 shown", "net510 shown", "q8 shown"}},
        {0x400, {}},
        {0xE0000000LL, {}},
        {0x80000400LL, {"Z_FileOutput shown"}},
        {0x40000100, {"q8m shown"}},
    };
    for (const auto &c : cases) {
        Seen s;
        EXPECT_EQ(ztq::EnumQueues(queues, c.mask, Collect, &s, online), 0);
        EXPECT_EQ(s.names, c.listed) << std::hex << c.mask;
    }
    // The callback receives the queue's full type, not the masked one.
    Seen s;
    ztq::EnumQueues(queues, 0x80000400LL, Collect, &s, online);
    ASSERT_EQ(s.types.size(), 1u);
    EXPECT_EQ(s.types[0], 0x80000400LL);
    // File-output queues are listed without an on-line test.
    onlineCalls = 0;
    ztq::EnumQueues(queues, 0x80000400LL, Collect, &s, online);
    EXPECT_EQ(onlineCalls, 0);
}

TEST(PrinterEnum, CallbackStopsWithMinus4) {
    const std::vector<PrintQueue> queues = {
        Queue("a_FileOutput", "Vantrel ZTQ510", ""),
        Queue("b_FileOutput", "Vantrel ZTQ510", ""),
    };
    Seen s;
    s.stopAfter = 1;
    EXPECT_EQ(ztq::EnumQueues(queues, 0xE0000400LL, Collect, &s, [](const PrintQueue &) { return true; }),
              -4);
    EXPECT_EQ(s.names.size(), 1u);
    Seen none;
    EXPECT_EQ(ztq::EnumQueues({}, 0xE0000400LL, Collect, &none, [](const PrintQueue &) { return true; }), 0);
    EXPECT_TRUE(none.names.empty());
}

}  // namespace
