// The USB transport on the scripted bus: the busy retry, the read attempts,
// the write time limit, resumed writes and a port without a printer.
#include "USBCommunicator.h"
#include "communications/UsbPort.h"
#include "usb_fixture.h"

using namespace ZtBidi;
using namespace ZtBidi::usb;
using ZtBidi::communications::mac::UsbPort;
using ztusbfake::Bytes;
using ztusbfake::FakePrinter;
using ztusbfake::WriteStep;

namespace {
// The i/251 term shifts the i*7 sequence every 251 bytes, so bytes 256 apart always differ and a
// lost or repeated chunk shows up in the comparison.
Bytes Pattern(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 7 + i / 251);
  return b;
}
}  // namespace

using UsbPortTest = UsbBusFixture;

TEST_F(UsbPortTest, BusyPrinterIsRetriedForThreeSeconds) {
  struct Case {
    uint64_t busyMs;
    bool opens;
    uint64_t elapsedMs;
  };
  // Busy for 0 ms opens at once; busy for 2000 ms opens after 2100 ms of retries; busy for 4000 ms
  // gives up at 3300 ms with UsbPortBusyException.
  for (Case c : {Case{0, true, 0}, Case{2000, true, 2100}, Case{4000, false, 3300}}) {
    SCOPED_TRACE(c.busyMs);
    ztusbfake::FakeBus b;
    FakePrinter fp;
    fp.busyUntilMs = b.Clock()->NowMs() + c.busyMs;
    auto p = b.Attach(fp);
    UsbHost host{std::shared_ptr<ztusbfake::FakeBus>(&b, [](auto*) {}), b.Clock()};
    uint64_t start = b.Clock()->NowMs();
    bool threw = false;
    try {
      // The port opens in its constructor, so a busy printer makes construction throw.
      UsbPort port("Vantrel", "ZTQ510", "ZT0001", host);
      EXPECT_TRUE(p->claimed);
    } catch (const communications::UsbPortBusyException& e) {
      threw = true;
      EXPECT_STREQ(e.what(), "USB port busy");
    }
    EXPECT_EQ(threw, !c.opens);
    EXPECT_EQ(b.Clock()->NowMs() - start, c.elapsedMs);
    // Whether opened or not, the printer ends unclaimed with every open closed, since the port
    // leaves scope inside the try block.
    EXPECT_FALSE(p->claimed);
    EXPECT_EQ(p->opens, p->closes);
  }
}

TEST_F(UsbPortTest, ReadWaitsUpToTenAttemptsOfHalfASecond) {
  auto p = bus.Attach();
  UsbPort port("Vantrel", "ZTQ510", "ZT0001", Host());
  uint8_t buf[512];
  bool ok = false;

  // The three bytes become readable 2000 ms from now.
  p->replies.push_back({Bytes{1, 2, 3}, Now() + 2000});
  uint64_t start = Now();
  EXPECT_EQ(port.Read(buf, sizeof buf, ok), 3u);
  EXPECT_TRUE(ok);
  // The read returns as soon as data exists, after exactly 2000 virtual ms.
  EXPECT_EQ(Now() - start, 2000u);

  start = Now();
  try {
    port.Read(buf, sizeof buf, ok);
    ADD_FAILURE() << "no timeout";
  } catch (const communications::TimeoutException& e) {
    EXPECT_STREQ(e.what(), "Timeout: no data to read.");
  }
  // Ten attempts of 500 ms each make 5000 ms before the timeout.
  EXPECT_EQ(Now() - start, 5000u);
}

TEST_F(UsbPortTest, ReadKeepsBytesOfATimedOutTransfer) {
  auto p = bus.Attach();
  UsbPort port("Vantrel", "ZTQ510", "ZT0001", Host());
  // The third field marks a transfer that ends in a timeout yet has carried these four bytes.
  p->replies.push_back({Bytes{9, 8, 7, 6}, Now(), true});
  p->replies.push_back({Bytes{5}, Now()});
  uint8_t buf[64];
  bool ok = false;
  // The four bytes count as read, with ok set.
  EXPECT_EQ(port.Read(buf, sizeof buf, ok), 4u);
  EXPECT_TRUE(ok);
  EXPECT_EQ(Bytes(buf, buf + 4), (Bytes{9, 8, 7, 6}));
  EXPECT_EQ(port.Read(buf, sizeof buf, ok), 1u);
  EXPECT_EQ(buf[0], 5);
}

TEST_F(UsbPortTest, ReadReadsAtMostTheRoomGiven) {
  auto p = bus.Attach();
  UsbPort port("Vantrel", "ZTQ510", "ZT0001", Host());
  p->replies.push_back({Pattern(700), Now()});
  Bytes got(512);
  bool ok = false;
  // 700 bytes are queued: the first read fills its 512 bytes of room, the second gets the other
  // 188.
  EXPECT_EQ(port.Read(got.data(), got.size(), ok), 512u);
  EXPECT_EQ(port.Read(got.data(), got.size(), ok), 188u);
}

TEST_F(UsbPortTest, FailedReadIsNotOk) {
  auto p = bus.Attach();
  UsbPort port("Vantrel", "ZTQ510", "ZT0001", Host());
  p->readStatus = zt::platform::kUsbPipe;
  uint8_t buf[8];
  bool ok = true;
  // A failing read returns 0 and clears ok, unlike the port without a printer below, which returns
  // 0 and sets ok.
  EXPECT_EQ(port.Read(buf, sizeof buf, ok), 0u);
  EXPECT_FALSE(ok);
}

TEST_F(UsbPortTest, WritesResumeWhereTheLastAttemptStopped) {
  struct Case {
    const char* name;
    std::vector<WriteStep> steps;
    uint64_t elapsedMs;
  };
  using zt::platform::kUsbIo;
  using zt::platform::kUsbOk;
  using zt::platform::kUsbTimeout;
  const Case cases[] = {
      {"all at once", {}, 0},
      {"partial then timeout", {{kUsbOk, 4000, 900}}, 900},
      {"several portions",
       {{kUsbTimeout, 1000, 500}, {kUsbIo, 1, 0}, {kUsbIo, 0, 0}, {kUsbTimeout, 0, 1000}, {kUsbOk, 3000, 0}},
       1500 + 10},  // one pause after the failure that moved nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ztusbfake::FakeBus b;
    auto p = b.Attach();
    p->writeSteps.assign(c.steps.begin(), c.steps.end());
    UsbPort port("Vantrel", "ZTQ510", "ZT0001", {std::shared_ptr<ztusbfake::FakeBus>(&b, [](auto*) {}), b.Clock()});
    Bytes job = Pattern(10000);
    uint64_t start = b.Clock()->NowMs();
    EXPECT_TRUE(port.Write(job.data(), job.size()));
    EXPECT_EQ(p->received, job);  // nothing sent twice, nothing lost
    EXPECT_EQ(b.Clock()->NowMs() - start, c.elapsedMs);
  }
}

TEST_F(UsbPortTest, WriteGivesUpAtTheFirstFailureEndingAfterThreeSeconds) {
  auto p = bus.Attach();
  // Ten timeouts that move nothing, 1000 ms each.
  for (int i = 0; i < 10; ++i) p->writeSteps.push_back({zt::platform::kUsbTimeout, 0, 1000});
  USBCommunicator comm(Host(), "Vantrel", "ZTQ510", "ZT0001");
  ASSERT_EQ(comm.openUSBDevice(), 0);
  Bytes job = Pattern(100);
  uint64_t start = Now();
  EXPECT_EQ(comm.writeOpenedDevice(job.data(), job.size()), kIOReturnBadArgument);
  // Attempts start at 0, 1000, 2000 and 3000 ms; the fourth ends at 4000 ms as the first failure
  // past 3 s, so four steps are used and six remain.
  EXPECT_EQ(Now() - start, 4000u);
  EXPECT_EQ(p->writeSteps.size(), 6u);

  // Failures that come at once are paced, and end the same way.
  p->writeSteps.clear();
  // A thousand failures that take no time, to show that such failures are spaced out.
  for (int i = 0; i < 1000; ++i) p->writeSteps.push_back({zt::platform::kUsbIo, 0, 0});
  start = Now();
  EXPECT_EQ(comm.writeOpenedDevice(job.data(), job.size()), kIOReturnBadArgument);
  // Allows for one last pause beyond 3000 ms.
  EXPECT_LE(Now() - start, 3020u);
  // More than 600 steps remain, so fewer than 400 attempts ran within the time.
  EXPECT_GT(p->writeSteps.size(), 600u);

  // A cancelled pipe stops at the failure itself.
  comm.controller()->cancelPipe();
  // After cancelPipe a failed write ends at once with kIOReturnIOError instead of being retried.
  EXPECT_EQ(comm.writeOpenedDevice(job.data(), job.size()), kIOReturnIOError);
  // A null buffer with a nonzero length returns 1.
  EXPECT_EQ(comm.writeOpenedDevice(nullptr, 5), 1);
  comm.closeUSBDevice();
}

TEST_F(UsbPortTest, PortWithoutPrinter) {
  // The default fake is not a ZTQ880, so the port finds no printer.
  bus.Attach(FakePrinter{});  // another model
  UsbPort port("Vantrel", "ZTQ880", "ZT0001", Host());
  EXPECT_EQ(ErrorCodeOf([&] { port.GetIEEE1284DeviceID(); }), 1002);
  EXPECT_EQ(port.MaxPacketSize(), 0u);
  uint8_t buf[8] = {1, 2, 3};
  EXPECT_FALSE(port.Write(buf, sizeof buf));  // never a success without a printer
  bool ok = false;
  EXPECT_EQ(port.Read(buf, sizeof buf, ok), 0u);
  // Reading without a printer gives 0 bytes and sets ok to true, unlike a failed transfer.
  EXPECT_TRUE(ok);
}

TEST_F(UsbPortTest, PortGivesTheDeviceIdAndPacketSize) {
  auto p = bus.Attach();
  UsbPort port("Vantrel", "ZTQ510", "ZT0001", Host());
  EXPECT_EQ(port.GetIEEE1284DeviceID(), p->deviceId);
  EXPECT_EQ(port.MaxPacketSize(), 512u);
}

TEST_F(UsbPortTest, CollectingReadGathersUntilThePrinterStops) {
  auto p = bus.Attach();
  VTUSBDeviceController ctl(Host());
  ASSERT_EQ(ctl.openUSBDevice(), 0);
  // 1300 bytes arrive 100 ms from now, more than two 512-byte packets.
  p->replies.push_back({Pattern(1300), Now() + 100});
  auto data = ctl.readPipeToBuffer(3.0, 3.0);
  ASSERT_TRUE(data.has_value());
  // The result is the whole 1300 bytes, gathered across reads until no more come.
  EXPECT_EQ(*data, Pattern(1300));
  EXPECT_FALSE(ctl.readPipeToBuffer(1.0, 3.0).has_value());  // nothing at all: the read times out
  ctl.cancelPipe();
  p->replies.push_back({Pattern(10), Now()});
  // After cancelPipe the collecting read returns nothing even though ten bytes are waiting.
  EXPECT_FALSE(ctl.readPipeToBuffer(3.0, 3.0).has_value());
}
