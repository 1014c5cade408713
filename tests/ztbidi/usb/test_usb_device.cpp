// The USB device classes on the scripted bus: matching, device id, string
// descriptors, pipes, alternate settings and closing.
#include <optional>

#include "StringDescriptor.h"
#include "VTUSBDeviceController.h"
#include "usb_fixture.h"

using namespace ZtBidi::usb;
using ztusbfake::Bytes;
using ztusbfake::FakePrinter;
using Opt = std::optional<std::string>;

namespace {

// Builds a printer whose IEEE 1284 id names the given model in its MDL field; nullopt as serial
// means the printer has no serial string at all.
FakePrinter Printer(std::string model, Opt serial, uint16_t vendor = 0x3D1A) {
  FakePrinter p;
  p.deviceId = "MFG:Vantrel;CMD:ZT;MDL:" + model + ";CLS:PRINTER;";
  p.serial = std::move(serial);
  p.vendorId = vendor;
  return p;
}

}  // namespace

using UsbDevice = UsbBusFixture;

TEST_F(UsbDevice, MatchingByModelAndSerial) {
  struct Case {
    const char* name;
    std::vector<FakePrinter> attached;
    Opt model, serial;
    int taken;  // index of the printer taken, -1 none
  };
  // Under these cases an empty serial criterion matches only an empty serial string, not a missing
  // one, while no serial criterion accepts either.
  const Case cases[] = {
      {"first of two alike without serial criterion", {Printer("ZTQ510", "A"), Printer("ZTQ510", "B")}, "ZTQ510",
       std::nullopt, 0},
      {"second by its serial", {Printer("ZTQ510", "A"), Printer("ZTQ510", "B")}, "ZTQ510", "B", 1},
      {"vendor 0x05AC never", {Printer("ZTQ510", "A", 0x05AC)}, std::nullopt, std::nullopt, -1},
      {"0x05AC skipped, next taken", {Printer("ZTQ510", "A", 0x05AC), Printer("ZTQ510", "A")}, "ZTQ510", "A", 1},
      {"model matches", {Printer("ZTQ510", "A")}, "ZTQ510", "A", 0},
      {"other model skipped", {Printer("ZTQ510", "A")}, "ZTQ880", "A", -1},
      {"model compared exactly", {Printer("ZTQ510", "A")}, "ztq510", "A", -1},
      {"no serial string, serial criterion", {Printer("ZTQ510", std::nullopt)}, "ZTQ510", "A", -1},
      {"no serial string, empty criterion", {Printer("ZTQ510", std::nullopt)}, "ZTQ510", "", -1},
      {"no serial string, no criterion", {Printer("ZTQ510", std::nullopt)}, "ZTQ510", std::nullopt, 0},
      {"empty serial string, empty criterion", {Printer("ZTQ510", "")}, "ZTQ510", "", 0},
      {"nothing attached", {}, "ZTQ510", "A", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ztusbfake::FakeBus b;
    std::vector<std::shared_ptr<FakePrinter>> printers;
    for (const auto& p : c.attached) printers.push_back(b.Attach(p));
    // Vendor name, model and serial are the match criteria; the FakeBus deleter does nothing
    // because the bus lives on the loop's stack.
    VTUSBDeviceController ctl({std::shared_ptr<ztusbfake::FakeBus>(&b, [](auto*) {}), b.Clock()}, "Vantrel",
                              c.model, c.serial);
    IOReturn r = ctl.openUSBDevice();
    // openUSBDevice reports 0 when a printer was taken and -1 when none was.
    EXPECT_EQ(r, c.taken < 0 ? -1 : 0);
    EXPECT_EQ(ctl.deviceIsValid(), c.taken >= 0);
    // Only the chosen printer may be claimed; the others must be left free.
    for (size_t i = 0; i < printers.size(); ++i) EXPECT_EQ(printers[i]->claimed, int(i) == c.taken) << i;
    if (c.taken >= 0) {
      // The serial read back is the taken printer's own, which shows the right one of two alike
      // printers was chosen.
      EXPECT_EQ(ctl.serialNumber(), c.attached[size_t(c.taken)].serial);
      EXPECT_EQ(ctl.vendorName(), Opt("Vantrel"));
      EXPECT_EQ(ctl.deviceName(), Opt("ZTQ510"));
    }
    ctl.closeUSBDevice();
    // After close no printer in the case remains claimed.
    for (auto& p : printers) EXPECT_FALSE(p->claimed);
  }
}

TEST_F(UsbDevice, DeviceIdReplies) {
  Bytes forty(40, 'x');
  // Fills the 40 id bytes with the letters A to Z and then A to N, so a shifted or cut id differs
  // from the expected text.
  for (size_t i = 0; i < forty.size(); ++i) forty[i] = uint8_t('A' + i % 26);
  // The first two bytes give the total length big-endian, counting themselves: 0x002A is 42, that
  // is 2 plus the 40 id bytes.
  Bytes reply{0x00, 0x2A};
  reply.insert(reply.end(), forty.begin(), forty.end());
  Bytes longer = reply;
  longer.insert(longer.end(), {'Z', 'Z'});  // bytes past the stated length are not the id

  struct Case {
    const char* name;
    Bytes reply;
    Opt id;
  };
  // Traced: {0,8,...} allows 6 id bytes but stops at the zero after "MD"; {0,200,'A','B'} takes
  // only the two bytes that came; {0,1,'A'} states a length under its own two bytes and gives "";
  // fewer than two bytes give no id at all.
  const Case cases[] = {
      {"00 2A and 40 bytes", reply, std::string(forty.begin(), forty.end())},
      {"stated length shorter than sent", longer, std::string(forty.begin(), forty.end())},
      {"stops at a zero byte", Bytes{0, 8, 'M', 'D', 0, 'X', 'Y', 'Z'}, "MD"},
      {"length past what came", Bytes{0, 200, 'A', 'B'}, "AB"},
      {"only the length", Bytes{0, 2}, ""},
      {"length below its own bytes", Bytes{0, 1, 'A'}, ""},
      {"one byte", Bytes{0}, std::nullopt},
      {"nothing", Bytes{}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ztusbfake::FakeBus b;
    FakePrinter p;
    p.rawDeviceIdReply = c.reply;
    b.Attach(p);
    VTUSBDeviceController ctl({std::shared_ptr<ztusbfake::FakeBus>(&b, [](auto*) {}), b.Clock()});
    EXPECT_EQ(ctl.openUSBDevice(), 0);  // no criteria: any printer
    EXPECT_EQ(ctl.IEEE1284DeviceID(), c.id);
  }
}

TEST_F(UsbDevice, DeviceIdRequestIsThePrinterClassRequest) {
  auto p = bus.Attach();
  VTUSBDeviceController ctl(Host(), "Vantrel", "ZTQ510", "ZT0001");
  ASSERT_EQ(ctl.openUSBDevice(), 0);
  // The first control transfer made during open must be the device id request.
  ASSERT_FALSE(p->controls.empty());
  const auto& c = p->controls.front();
  // Under the USB standard 0xA1 is a device-to-host class request addressed to an interface; the
  // 256-byte length bounds the reply.
  EXPECT_EQ(c.requestType, 0xA1);
  EXPECT_EQ(c.request, 0);
  EXPECT_EQ(c.value, 0);
  EXPECT_EQ(c.index, 0);
  EXPECT_EQ(c.length, 256);
  EXPECT_EQ(ctl.IEEE1284DeviceID(), Opt(p->deviceId));
}

TEST_F(UsbDevice, FailedDeviceIdSkipsUnderAModelCriterion) {
  FakePrinter p;
  // The device id control request fails with a pipe status.
  p.deviceIdStatus = zt::platform::kUsbPipe;
  bus.Attach(p);
  VTUSBDeviceController withModel(Host(), "Vantrel", "ZTQ510", "ZT0001");
  // With a model criterion, a printer whose id request failed is not taken.
  EXPECT_EQ(withModel.openUSBDevice(), -1);
  VTUSBDeviceController any(Host());
  EXPECT_EQ(any.openUSBDevice(), 0);
  // Without criteria the same printer is taken, with no device id recorded.
  EXPECT_FALSE(any.IEEE1284DeviceID().has_value());
}

TEST_F(UsbDevice, BusyInterfaceEndsTheWalkAsBusy) {
  FakePrinter busy = Printer("ZTQ510", "A");
  busy.busyForever = true;
  auto first = bus.Attach(busy);
  auto second = bus.Attach(Printer("ZTQ510", "A"));
  VTUSBDeviceController ctl(Host(), "Vantrel", "ZTQ510", "A");
  // The busy first printer ends the walk with kIOReturnExclusiveAccess, although the second
  // printer matches the same criteria.
  EXPECT_EQ(ctl.openUSBDevice(), kIOReturnExclusiveAccess);
  EXPECT_FALSE(ctl.deviceIsValid());
  EXPECT_FALSE(second->claimed);
  // Zero opens show the walk stopped before the second printer was even opened.
  EXPECT_EQ(second->opens, 0);
}

TEST_F(UsbDevice, OtherClaimFailureSkipsToTheNextDevice) {
  FakePrinter broken = Printer("ZTQ510", std::nullopt);
  // A claim failure other than busy, unlike the case above, does not end the walk.
  broken.claimStatus = zt::platform::kUsbAccess;
  bus.Attach(broken);
  auto good = bus.Attach(Printer("ZTQ510", std::nullopt));
  VTUSBDeviceController ctl(Host(), "Vantrel", "ZTQ510", std::nullopt);
  EXPECT_EQ(ctl.openUSBDevice(), 0);
  EXPECT_TRUE(good->claimed);
}

TEST_F(UsbDevice, RecordedValuesDoNotNarrowTheWalk) {
  // The first printer matches but cannot be claimed; its serial must not
  // become the criterion for the second.
  FakePrinter broken = Printer("ZTQ510", "A");
  broken.claimStatus = zt::platform::kUsbAccess;
  bus.Attach(broken);
  auto good = bus.Attach(Printer("ZTQ510", "B"));
  VTUSBDeviceController ctl(Host(), "Vantrel", "ZTQ510", std::nullopt);
  EXPECT_EQ(ctl.openUSBDevice(), 0);
  EXPECT_TRUE(good->claimed);
  // The serial recorded is the one of the printer actually taken, not the broken one's "A".
  EXPECT_EQ(ctl.serialNumber(), Opt("B"));
}

TEST_F(UsbDevice, PipesAndPacketSizes) {
  FakePrinter p;
  // Pipes are numbered from 1 in endpoint order: the interrupt IN is 1, bulk OUT 0x01 is 2, bulk
  // IN 0x82 is 3; the later bulk OUT 0x04, pipe 4, does not replace pipe 2.
  p.interfaces[0].endpoints = {{0x83, zt::platform::kUsbInterrupt, 8},
                               {0x01, zt::platform::kUsbBulk, 64},
                               {0x82, zt::platform::kUsbBulk, 512},
                               {0x04, zt::platform::kUsbBulk, 32}};
  bus.Attach(p);
  VTUSBDeviceController ctl(Host());
  // Zero before open, and zero again after close below.
  EXPECT_EQ(ctl.maxPacketSize(), 0u);
  ASSERT_EQ(ctl.openUSBDevice(), 0);
  EXPECT_EQ(ctl.intPipeIn(), 1);
  EXPECT_EQ(ctl.maxIntPacketSize(), 8u);
  EXPECT_EQ(ctl.bulkPipeOut(), 2);
  EXPECT_EQ(ctl.bulkPipeIn(), 3);
  EXPECT_EQ(ctl.maxPacketSize(), 512u);  // the later of the two bulk pipes
  ctl.closeUSBDevice();
  EXPECT_EQ(ctl.maxPacketSize(), 0u);
}

TEST_F(UsbDevice, OnlyInterfaceZeroIsTaken) {
  FakePrinter p;
  auto itf = p.interfaces[0];
  // The fake's only interface is renumbered to 1, leaving no interface 0.
  itf.interfaceNumber = 1;
  p.interfaces = {itf};
  auto printer = bus.Attach(p);
  VTUSBDeviceController ctl(Host());
  EXPECT_EQ(ctl.openUSBDevice(), -1);
  EXPECT_EQ(printer->claims, 0);  // never claimed, so no other driver is detached
}

TEST_F(UsbDevice, AlternateSettings) {
  {
    SCOPED_TRACE("interface in setting 2 is put back to 0");
    ztusbfake::FakeBus b;
    FakePrinter p;
    // The printer reports setting 2 as current; open must select setting 0 again.
    p.currentAltSetting = 2;
    auto printer = b.Attach(p);
    VTUSBDeviceController ctl({std::shared_ptr<ztusbfake::FakeBus>(&b, [](auto*) {}), b.Clock()});
    EXPECT_EQ(ctl.openUSBDevice(), 0);
    EXPECT_EQ(printer->currentAltSetting, 0);
  }
  {
    SCOPED_TRACE("stalled GET_INTERFACE clears the pipes and goes on");
    ztusbfake::FakeBus b;
    FakePrinter p;
    // The GET_INTERFACE request stalls.
    p.getInterfaceStalls = true;
    auto printer = b.Attach(p);
    VTUSBDeviceController ctl({std::shared_ptr<ztusbfake::FakeBus>(&b, [](auto*) {}), b.Clock()});
    EXPECT_EQ(ctl.openUSBDevice(), 0);
    // Both bulk pipes are cleared once each, and no alternate setting is set since altSets stays
    // 0.
    EXPECT_EQ(printer->clearHalts, 2);
    EXPECT_EQ(printer->altSets, 0);
  }
  {
    SCOPED_TRACE("setting 0 without pipes: setting 1 is used");
    ztusbfake::FakeBus b;
    FakePrinter p;
    // A copy of interface 0 with its endpoints becomes setting 1, while setting 0 loses its
    // endpoints.
    auto one = p.interfaces[0];
    one.alternateSetting = 1;
    p.interfaces[0].endpoints.clear();
    p.interfaces.push_back(one);
    auto printer = b.Attach(p);
    VTUSBDeviceController ctl({std::shared_ptr<ztusbfake::FakeBus>(&b, [](auto*) {}), b.Clock()});
    EXPECT_EQ(ctl.openUSBDevice(), 0);
    EXPECT_EQ(printer->currentAltSetting, 1);
    // Pipe numbers come from setting 1's endpoints, where the bulk IN is the second endpoint.
    EXPECT_EQ(ctl.bulkPipeIn(), 2);
  }
  {
    SCOPED_TRACE("no pipes in any setting: not taken, interface given back");
    ztusbfake::FakeBus b;
    FakePrinter p;
    p.interfaces[0].endpoints.clear();
    auto printer = b.Attach(p);
    VTUSBDeviceController ctl({std::shared_ptr<ztusbfake::FakeBus>(&b, [](auto*) {}), b.Clock()});
    // With no bulk pipes in any setting nothing is taken, and the interface claimed while checking
    // is released.
    EXPECT_EQ(ctl.openUSBDevice(), -1);
    EXPECT_FALSE(printer->claimed);
  }
}

TEST_F(UsbDevice, CloseClearsBothBulkPipesAndGivesTheInterfaceBack) {
  auto p = bus.Attach();
  {
    VTUSBDeviceController ctl(Host());
    ASSERT_EQ(ctl.openUSBDevice(), 0);
    // Exactly one open handle while the controller holds the printer.
    EXPECT_EQ(p->opens - p->closes, 1);
  }  // destroyed while open
  // Destruction does what closeUSBDevice does: both bulk pipes cleared, the interface released
  // once, the handle closed.
  EXPECT_EQ(p->clearHalts, 2);
  EXPECT_EQ(p->releases, 1);
  EXPECT_EQ(p->opens, p->closes);
}

TEST_F(UsbDevice, WithoutInterfaceReadsNothingAndWritesFail) {
  VTUSBDeviceController ctl(Host());
  EXPECT_EQ(ctl.openUSBDevice(), -1);
  uint8_t buf[16];
  uint32_t n = sizeof buf;
  // A read with no device reports success with zero bytes, setting n to 0 instead of leaving the
  // buffer size.
  EXPECT_EQ(ctl.readPipeToBuffer(buf, &n), 0);
  EXPECT_EQ(n, 0u);
  // A write with no device returns a nonzero status.
  EXPECT_NE(ctl.writePipeWithBuffer(buf, sizeof buf, 3, 3), 0);
}

TEST_F(UsbDevice, EnumerationFailureIsNotFound) {
  // Enumeration itself fails, so the attached printer is never seen.
  bus.enumerateStatus = zt::platform::kUsbOther;
  bus.Attach();
  VTUSBDeviceController ctl(Host());
  EXPECT_EQ(ctl.openUSBDevice(), -1);
}

TEST(UsbKeyValue, DeviceIdDictionary) {
  // In "MFG:A;MDL:B;;X" the empty piece and "X", which has no ':', add no entry.
  auto d = VTUSBController::dictionaryWithString("MFG:A;MDL:B;;X", ";", ":");
  EXPECT_EQ(d, (std::map<std::string, std::string>{{"MFG", "A"}, {"MDL", "B"}}));
  // Later duplicates win ("K" ends as "2"), keys keep their spaces (" L "), and a value ends at
  // the next ':' so " L " gets "x".
  d = VTUSBController::dictionaryWithString("K:1;K:2; L :x:y", ";", ":");
  EXPECT_EQ(d, (std::map<std::string, std::string>{{"K", "2"}, {" L ", "x"}}));
}

TEST(UsbText, Utf16CodeUnitsToUtf8) {
  char out[3];
  // Code unit 0 writes nothing and returns 0.
  EXPECT_EQ(SimpleUnicodeToUTF8(0, out), 0);
  EXPECT_EQ(SimpleUnicodeToUTF8('A', out), 1);
  EXPECT_EQ(out[0], 'A');
  // 0x00C4 needs two bytes: 110 00011 and 10 000100, that is C3 84.
  EXPECT_EQ(SimpleUnicodeToUTF8(0x00C4, out), 2);
  EXPECT_EQ(std::string(out, 2), "\xC3\x84");
  // 0x20AC needs three bytes: 1110 0010, 10 000010 and 10 101100, that is E2 82 AC.
  EXPECT_EQ(SimpleUnicodeToUTF8(0x20AC, out), 3);
  EXPECT_EQ(std::string(out, 3), "\xE2\x82\xAC");
}

TEST_F(UsbDevice, SerialNumbersAreUtf16Descriptors) {
  // The fake encodes serial bytes as code units: Latin-1 letters become 2-byte UTF-8.
  auto p = bus.Attach(Printer("ZTQ510", std::string("S\xC4NNNN")));
  std::unique_ptr<zt::platform::UsbDeviceHandle> h;
  std::vector<std::shared_ptr<zt::platform::UsbDevice>> devices;
  ASSERT_EQ(bus.Enumerate(devices), 0);
  // Opens the first enumerated device directly, so string descriptors are read without the
  // controller.
  ASSERT_EQ(devices[0]->Open(h), 0);
  char text[256];
  EXPECT_EQ(GetStringDescriptor(*h, 3, text, sizeof text, 0), 0);
  EXPECT_EQ(std::string(text), "S\xC3\x84NNNN");
  EXPECT_EQ(GetStringDescriptor(*h, 3, text, 6, 0), 0);  // cut before the end would reach the buffer's size
  // Six bytes of room hold five text bytes and the terminating zero, ending after the first two N.
  EXPECT_EQ(std::string(text), "S\xC3\x84NN");
  // With five bytes of room the call fails with kIOReturnBadArgument.
  EXPECT_EQ(GetStringDescriptor(*h, 3, text, 5, 0), kIOReturnBadArgument);
  EXPECT_EQ(GetStringDescriptor(*h, 9, text, sizeof text, 0), kIOUSBPipeStalled);  // no such string
  // Index 0 asks for the language table, which the call also accepts.
  EXPECT_EQ(GetStringDescriptor(*h, 0, text, sizeof text, 0), 0);  // the language table
}
