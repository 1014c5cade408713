// The operations over USB: the scripted bus answers as the printer simulator
// does, on a virtual clock, so the USB road's time limits pass at once.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "../usb/usb_fixture.h"
#include "Bidi.h"
#include "Printer.h"
#include "communications/UsbConnector.h"
#include "sim/Commands.h"

using namespace ZtBidi;
using ztusbfake::Bytes;
using ztusbfake::FakePrinter;

namespace {

// Fixed clock handed to every Bidi in this file: 42 s is 4'200 steps of 10 ms, which is 0x1068, so
// each request carries the job id bytes 00 00 10 68 that the first test looks for in the bytes the
// device received.
std::chrono::nanoseconds FixedNow() { return std::chrono::nanoseconds(42'000'000'000); }

// The simulator state is shared with the responder of each answering printer, so a test can change
// it, as the result code in the second test, before calling Attach and every reply then reflects
// it.
struct UsbBidi : UsbBusFixture {
  std::shared_ptr<ztsim::PrinterState> state = std::make_shared<ztsim::PrinterState>();
  std::unique_ptr<SystemPrinter> printer;

  // Attaches one fake printer to the bus and replaces the SystemPrinter with one whose connector
  // factory asks for serial ZT0001 on this fixture's host; the second test reaches another printer
  // by building a connector with serial ZT0002 instead.
  std::shared_ptr<FakePrinter> Attach(bool answering = true) {
    FakePrinter p;
    if (answering) p.responder = ztusbfake::SimulatorResponder(state);
    auto attached = bus.Attach(std::move(p));
    printer = std::make_unique<SystemPrinter>(std::string("ZTQ510_USB"), [this] {
      return std::make_unique<communications::mac::UsbConnector>("Vantrel", "ZTQ510", "ZT0001", "ZTQ510_USB",
                                                                 Host());
    });
    return attached;
  }
  // Builds a fresh Bidi over the current printer, so Attach must have run first or the null
  // printer pointer is dereferenced.
  Bidi Ops() const { return Bidi(*printer, FixedNow); }
};

}  // namespace

// Runs one call of most kinds in a row against the answering printer, then checks the wire bytes
// and that every open was matched by a close.
TEST_F(UsbBidi, OperationsOverUsb) {
  auto device = Attach();
  const Bidi ops = Ops();
  ASSERT_EQ(ErrorCodeOf([&] { ops.ExecuteMaintenanceMode(); }), 0);
  EXPECT_EQ(ops.FetchIdentifiers(),
            R"({"digits_18_code":"510000000000000042","mac_address":"00:1b:a9:0c:12:ff","serial_number":"ZT0001234"})");
  ASSERT_EQ(ErrorCodeOf([&] { ops.UpdateHostName("usb-host"); }), 0);
  // The host name comes back as a fixed 32-byte field: the 8 characters of "usb-host" followed by
  // 24 NUL bytes.
  EXPECT_EQ(ops.FetchHostName(), std::string("usb-host") + std::string(24, '\0'));
  ASSERT_EQ(ErrorCodeOf([&] { ops.UpdateWhiteFiringAdjustment(Bidi::Resolution::Fine, 1, 2, 3, 4); }), 0);
  EXPECT_EQ(ops.FetchRealtimeStatusZtq510Raw()[0], 0);
  EXPECT_EQ(nlohmann::json::parse(ops.FetchLiveStatusZtq510()).is_object(), true);
  std::vector<Bytes> pieces;
  // Each chunk the log callback sees is copied, so the order and split of the chunks can be
  // compared: here the simulator delivers two pieces.
  ops.FetchLog([&](const uint8_t* d, size_t n) {
    pieces.emplace_back(d, d + n);
    return true;
  });
  EXPECT_EQ(pieces, (std::vector<Bytes>{{'E', 'd', 'G', 'e'}, {1, 2, 3}}));
  size_t logBytes = 0;
  // Asks for 50 bytes of parts log; the JSON reports a log_size of 50 and the callback must also
  // see exactly 50 bytes in total.
  EXPECT_EQ(nlohmann::json::parse(ops.FetchPartsLog(printer_base_time(), 50,
                                                          [&](const uint8_t*, size_t n) {
                                                            logBytes += n;
                                                            return true;
                                                          }))["log_size"],
            50);
  EXPECT_EQ(logBytes, 50u);
  const auto block = ops.LoadEepromBlockData(1);
  EXPECT_EQ(block.data, Bytes({1, 2, 3, 4, 5}));
  // The job id of every request: 42 s in 10-ms steps.
  const Bytes jobId = {0x00, 0x00, 0x10, 0x68};
  EXPECT_NE(std::search(device->received.begin(), device->received.end(), jobId.begin(), jobId.end()),
            device->received.end());
  EXPECT_FALSE(device->claimed);  // every call closed the printer again
  EXPECT_EQ(device->opens, device->closes);
}

TEST_F(UsbBidi, PrinterCodesAndSilence) {
  // Set before Attach, so the responder built from this state puts result code 0x31 in its replies
  // and each call throws an Error with that code.
  state->resultCode = 0x31;
  Attach();
  EXPECT_EQ(ErrorCodeOf([&] { Ops().ResetColorHeadsAlignment(Bidi::Resolution::Standard); }), 0x31);
  EXPECT_EQ(ErrorCodeOf([&] { Ops().FetchInkVersionsRaw(); }), 0x31);

  // A second printer on the bus takes the request and never answers.
  FakePrinter silent;
  silent.serial = "ZT0002";
  bus.Attach(std::move(silent));
  printer = std::make_unique<SystemPrinter>(std::string("ZTQ510_USB"), [this] {
    return std::make_unique<communications::mac::UsbConnector>("Vantrel", "ZTQ510", "ZT0002", "ZTQ510_USB",
                                                               Host());
  });
  // The silent printer takes the request but never replies, and the call fails with 1005.
  EXPECT_EQ(ErrorCodeOf([&] { Ops().FetchSerialNumber(); }), 1005);
}
