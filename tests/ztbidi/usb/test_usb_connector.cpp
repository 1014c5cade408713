// A request job through the USB connector and the job client to the scripted
// printer and back, and the connector's own operations.
#include "Ztq2Job.h"
#include "ZtqJobClient.h"
#include "commands/ControlJob.h"
#include "communications/UsbConnector.h"
#include "communications/UsbPort.h"
#include "usb_fixture.h"

using namespace ZtBidi;
using namespace ZtBidi::communications;
using ztusbfake::Bytes;
using ztusbfake::FakePrinter;

namespace {

// Builds a control job whose start and end carry the same id around two request commands; the
// tests read that id back from the start of the reply.
Ztq2RequestJob StatusRequest(uint32_t id) {
  return Ztq2RequestJob{commands::JobStartForControlJob(id),
                        {commands::MaintenanceModeRequest(), commands::IdentifierRequest()},
                        commands::JobEndForControlJob(id)};
}

// Connector() builds the connector under test on the fixture's bus, and AnsweringPrinter attaches
// a printer that answers each job through the scripted simulator.
struct UsbJob : UsbBusFixture {
  std::unique_ptr<mac::UsbConnector> Connector(std::string model = "ZTQ510", std::string serial = "ZT0001") {
    return std::make_unique<mac::UsbConnector>("Vantrel", model, serial, "ZTQ510_USB", Host());
  }
  std::shared_ptr<FakePrinter> AnsweringPrinter(FakePrinter p = {}) {
    // Overwrites any responder on the passed printer, so callers script only transport details
    // such as endpoints, delays and write steps.
    p.responder = ztusbfake::SimulatorResponder(8);
    return bus.Attach(std::move(p));
  }
};

}  // namespace

TEST_F(UsbJob, RequestReachesThePrinterByteForByteAndTheReplyComesBack) {
  FakePrinter fp;
  // The first write moves 3000 of the 10240 job bytes in 100 ms; the remaining 7240 must follow in
  // later writes for the byte-for-byte check below to pass.
  fp.writeSteps.push_back({zt::platform::kUsbOk, 3000, 100});  // a write cut short is resumed
  fp.interfaces[0].endpoints = {{0x01, zt::platform::kUsbBulk, 64}, {0x82, zt::platform::kUsbBulk, 64}};
  // Longer than one 500 ms read attempt, so the reply is collected only after empty attempts.
  fp.answerDelayMs = 1200;
  auto p = AnsweringPrinter(fp);
  ZtqJobClient client(Connector());
  Ztq2RequestJob job = StatusRequest(0x5150);
  auto replies = client.Request(job);

  EXPECT_EQ(p->received, job.Serialize(ModelCode::ZTQ510));
  EXPECT_EQ(p->received.size(), 10240u);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].start.jobId, 0x5150u);
  ASSERT_EQ(replies[0].commands.size(), 2u);
  EXPECT_EQ(replies[0].commands[0].id, 48);
  EXPECT_EQ(replies[0].commands[1].id, 60);
  // Comes from the 64-byte endpoints scripted above, and is asked of the client after the request
  // has finished.
  EXPECT_EQ(client.MaxPacketSize(), 64u);
  EXPECT_FALSE(p->claimed);  // the stream closed the printer again
  // Every open of the printer during the request is paired with a close.
  EXPECT_EQ(p->opens, p->closes);
}

TEST_F(UsbJob, RepliesAreReadInPacketsOrIn512BytesWithoutAPacketSize) {
  // Packet 0 stands for endpoints that state no packet size; the test then expects every read to
  // ask for 512 bytes.
  for (uint16_t packet : {uint16_t(64), uint16_t(0)}) {
    SCOPED_TRACE(packet);
    ztusbfake::FakeBus b;
    FakePrinter fp;
    fp.responder = ztusbfake::SimulatorResponder(8);
    fp.interfaces[0].endpoints = {{0x01, zt::platform::kUsbBulk, packet}, {0x82, zt::platform::kUsbBulk, packet}};
    auto p = b.Attach(fp);
    ZtqJobClient client(std::make_unique<mac::UsbConnector>(
        "Vantrel", "ZTQ510", "ZT0001", "Q", usb::UsbHost{std::shared_ptr<ztusbfake::FakeBus>(&b, [](auto*) {}), b.Clock()}));
    EXPECT_EQ(client.Request(StatusRequest(9)).size(), 1u);
    ASSERT_FALSE(p->readLengths.empty());
    // Every read length the fake printer recorded is checked, not just the first.
    for (size_t n : p->readLengths) EXPECT_EQ(n, packet ? packet : 512u);
  }
}

TEST_F(UsbJob, CallbackFormDeliversEachReplyCommand) {
  auto p = AnsweringPrinter();
  ZtqJobClient client(Connector());
  std::vector<uint16_t> ids;
  // The callback sees the reply commands in order, with the same ids the vector form returns.
  client.Request(StatusRequest(7), CommandCallback([&](const Command& c) { ids.push_back(c.id); }));
  EXPECT_EQ(ids, (std::vector<uint16_t>{48, 60}));
}

TEST_F(UsbJob, TransportFailuresBecomeLibraryErrors) {
  struct Case {
    const char* name;
    std::function<void(FakePrinter&)> script;
    int code;
  };
  // Each case scripts one transport fault on an otherwise answering printer; the write case gives
  // ten 1000 ms timeouts that move no bytes.
  const Case cases[] = {
      {"printer busy", [](FakePrinter& p) { p.busyForever = true; }, 1009},
      {"printer silent", [](FakePrinter& p) { p.responder = nullptr; }, 1005},
      {"write never taken", [](FakePrinter& p) { p.writeSteps.assign(10, {zt::platform::kUsbTimeout, 0, 1000}); },
       1011},
      {"read stalls", [](FakePrinter& p) { p.readStatus = zt::platform::kUsbPipe; }, 1006},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ztusbfake::FakeBus b;
    FakePrinter fp;
    fp.responder = ztusbfake::SimulatorResponder(8);
    // The script runs after the responder is set, so the "printer silent" case can clear it again.
    c.script(fp);
    b.Attach(fp);
    ZtqJobClient client(std::make_unique<mac::UsbConnector>(
        "Vantrel", "ZTQ510", "ZT0001", "Q", usb::UsbHost{std::shared_ptr<ztusbfake::FakeBus>(&b, [](auto*) {}), b.Clock()}));
    // ErrorCodeOf yields 0 when nothing is thrown, so a request that wrongly succeeds fails the
    // comparison.
    EXPECT_EQ(ErrorCodeOf([&] { client.Request(StatusRequest(1)); }), c.code);
  }
}

TEST_F(UsbJob, NoPrinterAttachedIsACommunicationErrorNotSuccess) {
  ZtqJobClient client(Connector());
  // With no printer on the bus the request must throw; a 0 from ErrorCodeOf would mean the job
  // counted as sent.
  EXPECT_EQ(ErrorCodeOf([&] { client.Request(StatusRequest(1)); }), 1011);
}

TEST_F(UsbJob, DeviceIdQuery) {
  auto p = bus.Attach();
  auto connector = Connector();
  EXPECT_EQ(connector->GetIEEE1284DeviceID(), p->deviceId);
  EXPECT_FALSE(p->claimed);  // opened for the query only

  FakePrinter busy;
  busy.busyForever = true;
  ztusbfake::FakeBus b;
  b.Attach(busy);
  mac::UsbConnector held("Vantrel", "ZTQ510", "ZT0001", "Q",
                         {std::shared_ptr<ztusbfake::FakeBus>(&b, [](auto*) {}), b.Clock()});
  // The busy printer never frees its interface; the connector must surface a library Error code
  // rather than let the port's busy exception escape.
  EXPECT_EQ(ErrorCodeOf([&] { held.GetIEEE1284DeviceID(); }), 1009);  // not the transport's exception

  // No ZTQ880 is attached, so the query finds no device.
  EXPECT_EQ(ErrorCodeOf([&] { Connector("ZTQ880")->GetIEEE1284DeviceID(); }), 1002);
}

TEST_F(UsbJob, ConnectorFacts) {
  auto p = bus.Attach();
  auto connector = Connector();
  EXPECT_EQ(connector->Interface(), 0);
  EXPECT_TRUE(connector->IsConnected());
  EXPECT_EQ(connector->GetDeviceName(), "ZTQ510_USB");
  EXPECT_EQ(connector->GetModelCodeFromDevice(), "ZTQ510");
  EXPECT_EQ(p->opens, 0);  // the model comes from the device URI
  try {
    // A USB connector refuses the network path with a logic_error; reaching the next line means
    // nothing was thrown.
    connector->OpenNetwork(48000);
    ADD_FAILURE();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "attempted to open the network for USB printer");
  }
  // Zero before any stream is open; the size is known only while a device is open.
  EXPECT_EQ(connector->MaxPacketSize(), 0u);
  {
    // The stream claims the printer for its lifetime; leaving the block must release it again.
    auto stream = connector->OpenUsb();
    EXPECT_EQ(connector->MaxPacketSize(), 512u);
    EXPECT_TRUE(p->claimed);
  }
  EXPECT_FALSE(p->claimed);
}

TEST_F(UsbJob, HostilePrinterEndsWithinLimits) {
  Ztq2RequestJob job = StatusRequest(0x77);
  // The honest answer is computed once up front so the cases can replay it slowly or cut it down
  // to its job start.
  Bytes answer = ztusbfake::SimulatorResponder(8)(job.Serialize(ModelCode::ZTQ510));
  ASSERT_GT(answer.size(), 100u);
  // Only the first kJobStartSize bytes: a valid job start with nothing after it.
  Bytes start(answer.begin(), answer.begin() + kJobStartSize);
  struct Case {
    const char* name;
    std::function<void(FakePrinter&, uint64_t now)> script;
    int code;
    uint64_t minMs, maxMs;  // on the virtual clock
  };
  const Case cases[] = {
      {"a byte every 2 s",
       [&](FakePrinter& p, uint64_t now) {
         // Byte i arrives at now + 2000·(i+1); with over 100 bytes the full answer would need more
         // than 200 s, so the client must stop on its own exchange limit, between kUsbExchangeMs
         // and 6 s past it.
         for (size_t i = 0; i < answer.size(); ++i) p.replies.push_back({Bytes{answer[i]}, now + 2000 * (i + 1)});
       },
       1005, mac::kUsbExchangeMs, mac::kUsbExchangeMs + 6000},
      {"endless zeros after a job start",
       [&](FakePrinter& p, uint64_t now) {
         p.replies.push_back({start, now});
         // 4097 chunks of 512 zero bytes, 2,097,664 bytes in all, all available at once; the
         // client must reject the flood within 1000 ms of virtual time.
         for (int i = 0; i < 2 * 2048 + 1; ++i) p.replies.push_back({Bytes(512, 0), now});
       },
       1006, 0, 1000},
      {"noise without a job start",
       [&](FakePrinter& p, uint64_t now) {
         for (int i = 0; i < 2 * 2048 + 1; ++i) p.replies.push_back({Bytes(512, 'x'), now});
       },
       1006, 0, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ztusbfake::FakeBus b;
    FakePrinter fp;
    // Reply times are taken relative to this bus's clock, and the script edits the printer before
    // it is attached.
    c.script(fp, b.Clock()->NowMs());
    b.Attach(fp);
    ZtqJobClient client(std::make_unique<mac::UsbConnector>(
        "Vantrel", "ZTQ510", "ZT0001", "Q", usb::UsbHost{std::shared_ptr<ztusbfake::FakeBus>(&b, [](auto*) {}), b.Clock()}));
    uint64_t t0 = b.Clock()->NowMs();
    EXPECT_EQ(ErrorCodeOf([&] { client.Request(job); }), c.code);
    // Elapsed time is measured on the virtual clock, so the limits test the client's own waits,
    // not wall time.
    uint64_t took = b.Clock()->NowMs() - t0;
    EXPECT_GE(took, c.minMs);
    EXPECT_LE(took, c.maxMs);
  }
}
