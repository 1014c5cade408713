// From a print queue to its connector and driver model: device URIs alone,
// then through libcups against a private cupsd.
#include <gtest/gtest.h>

#include "CupsHarness.h"
#include "ModelCode.h"
#include "Printer.h"
#include "ZtqJobClient.h"
#include "commands/ControlJob.h"
#include "communications/DeviceUri.h"
#include "communications/Lookup.h"
#include "communications/NetworkConnector.h"
#include "communications/UsbConnector.h"
#include "print_queues.h"
#include "sim_printer.h"

using namespace ZtBidi;
using namespace ZtBidi::communications;

TEST(BidiLookup, DeviceUriToConnector) {
  struct Row {
    const char* uri;
    int kind;  // 0 USB, 1 network
    const char* a;  // vendor or host
    const char* b;  // model
    const char* c;  // serial
  } rows[] = {
      {"usb://Vantrel/ZTQ510?serial=A1B2", 0, "Vantrel", "ZTQ510", "A1B2"},
      {"usb://Vantrel%20Inc/ZTQ%20510?serial=A%2F1&interface=1", 0, "Vantrel Inc", "ZTQ 510", "A/1"},
      {"usb://Vantrel/ZTQ510?interface=1&serial=X9", 0, "Vantrel", "ZTQ510", "X9"},
      {"usb://Vantrel/ZTQ510", 0, "Vantrel", "ZTQ510", ""},
      {"socket://192.0.2.7", 1, "192.0.2.7", "", ""},
      {"socket://192.0.2.7:9100", 1, "192.0.2.7", "", ""},
      {"ipp://user:secret@printer.example:631/ipp/print", 1, "printer.example", "", ""},
      {"lpd://[fe80::1]:515/queue", 1, "fe80::1", "", ""},
      {"socket://fe80::2", 1, "fe80::2", "", ""},
  };
  for (const auto& r : rows) {
    auto c = ConnectorFromDeviceUri(r.uri, "Queue");
    EXPECT_EQ(c->GetDeviceName(), "Queue");
    ASSERT_EQ(c->Interface(), r.kind) << r.uri;
    if (r.kind == 0) {
      auto* usb = dynamic_cast<mac::UsbConnector*>(c.get());
      ASSERT_NE(usb, nullptr);
      EXPECT_EQ(usb->Vendor(), r.a) << r.uri;
      EXPECT_EQ(usb->Model(), r.b) << r.uri;
      EXPECT_EQ(usb->Serial(), r.c) << r.uri;
    } else {
      EXPECT_EQ(dynamic_cast<mac::NetworkConnector*>(c.get())->Host(), r.a) << r.uri;
    }
  }
  EXPECT_EQ(ErrorCodeOf([] { ConnectorFromDeviceUri("", "Q"); }), 1002);
  EXPECT_EQ(ErrorCodeOf([] { ConnectorFromDeviceUri("no-scheme/at/all", "Q"); }), 1002);
}

TEST(BidiLookup, UsbConnectorFromTheDeviceUri) {
  std::unique_ptr<Connector> c = ConnectorFromDeviceUri("usb://Vantrel/ZTQ510?serial=A1B2", "Q");
  EXPECT_EQ(c->MaxPacketSize(), 0u);
  EXPECT_EQ(DeviceInfo::ModelCodeFromIEEE1284DeviceID(c), ModelCode::ZTQ510);  // from the URI alone
  try {
    c->OpenNetwork(48000);
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "attempted to open the network for USB printer");
  }
  // No such printer on this machine: the job cannot be sent.
  ZtqJobClient client(std::move(c));
  Ztq2RequestJob job{commands::JobStartForControlJob(1), {commands::IdentifierRequest()},
                     commands::JobEndForControlJob(1)};
  EXPECT_EQ(ErrorCodeOf([&] { client.Request(job); }), 1011);
}

TEST(BidiLookup, QueueNameMatching) {
  std::vector<zt::platform::PrintQueue> queues = {
      {"ZT_A", "Shop printer", "socket://127.0.9.40", "Vantrel ZTQ510"},
      {"Shop printer", "Other", "socket://127.0.9.41", ""},
  };
  EXPECT_EQ(zt::platform::FindPrintQueue(queues, "Shop printer")->id, "ZT_A");  // shown name first
  EXPECT_EQ(zt::platform::FindPrintQueue(queues, "ZT_A")->id, "ZT_A");
  EXPECT_FALSE(zt::platform::FindPrintQueue(queues, "shop printer").has_value());
  EXPECT_FALSE(zt::platform::FindPrintQueue(queues, "").has_value());
}

TEST(BidiLookup, SystemPrinterMakesAFreshConnectorEachTime) {
  int made = 0;
  SystemPrinter p("Q", [&] {
    ++made;
    return std::make_unique<mac::NetworkConnector>(TestAddress(42), "Q");
  });
  auto a = p.CreateConnector();
  auto b = p.CreateConnector();
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(made, 2);
  EXPECT_EQ(*p.PrinterName(), "Q");
  SystemPrinter empty(SystemPrinter::Factory{});
  EXPECT_THROW(empty.CreateConnector(), std::bad_function_call);
}

// Queues of a private cupsd, read through libcups.
TEST(BidiLookup, QueuesThroughCups) {
  zttest::CupsHarness cups;
  ASSERT_TRUE(cups.Start()) << cups.Error();
  ASSERT_TRUE(cups.AddQueue("ZT_USB", "Vantrel ZTQ510", "usb://Vantrel/ZTQ510?serial=A1B2", "ZT USB"));
  ASSERT_TRUE(cups.AddQueue("ZT_NET", "Vantrel ZTQ-8m", "socket://" + TestAddress(43) + ":9100", "ZT Net"));
  ASSERT_TRUE(cups.AddQueue("ZT_OTHER", "Acme Laser", "socket://" + TestAddress(44), "Other"));

  auto usb = SystemPrinter::FromName("ZT USB")->CreateConnector();
  ASSERT_EQ(usb->Interface(), 0);
  EXPECT_EQ(dynamic_cast<mac::UsbConnector&>(*usb).Serial(), "A1B2");
  EXPECT_EQ(usb->GetDeviceName(), "ZT USB");
  EXPECT_EQ(DeviceInfo::ModelCodeFromDriver(usb), ModelCode::ZTQ510);
  EXPECT_EQ(DeviceInfo::ModelCodeFromIEEE1284DeviceID(usb), ModelCode::ZTQ510);

  auto net = CreateConnector("ZT Net");
  ASSERT_EQ(net->Interface(), 1);
  EXPECT_EQ(dynamic_cast<mac::NetworkConnector&>(*net).Host(), TestAddress(43));  // port dropped
  EXPECT_EQ(GetDriverModelCode("ZT Net"), "ZTQ880PLD");
  EXPECT_EQ(GetDriverModelCode("Other"), "");
  EXPECT_EQ(ErrorCodeOf([] { CreateConnector("No such queue"); }), 1001);
  EXPECT_EQ(ErrorCodeOf([] { GetDriverModelCode("No such queue"); }), 1001);

  // A request through the queue reaches the printer at the queue's address;
  // its SNMP agent is silent, so the padding follows the queue's driver.
  auto config = SimConfig(TestAddress(43));
  config.snmp.mode = ztsim::SnmpMode::Silent;
  config.state.modelCode = 6;
  ztsim::Simulator sim(config);
  ASSERT_TRUE(sim.Start()) << sim.Error();
  ZtqJobClient client(SystemPrinter::FromName("ZT Net")->CreateConnector());
  Ztq2RequestJob job{commands::JobStartForControlJob(2), {commands::RealtimeStatusRequest()},
                     commands::JobEndForControlJob(2)};
  auto replies = client.Request(job);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].commands.at(0).id, 87);
  auto requests = sim.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].wellFormed) << requests[0].problem;
  EXPECT_EQ(requests[0].dataLength, 6144u);
}
