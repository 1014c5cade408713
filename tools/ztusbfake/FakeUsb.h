// A scripted USB bus for tests: printers that answer the device-id and
// string requests, hold their interface busy for a while, take bulk data in
// scripted portions and answer on their bulk-in pipe, all on a virtual clock
// so that multi-second limits pass in no time. Not part of the product.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "monotonic_clock.h"
#include "usb_backend.h"

namespace ztsim {
struct PrinterState;
}

namespace ztusbfake {

using Bytes = std::vector<uint8_t>;

// Time that moves only when someone waits (or a fake transfer takes time).
class FakeClock : public zt::platform::MonotonicClock {
 public:
  uint64_t NowMs() override { return now_; }
  void SleepMs(uint64_t ms) override {
    now_ += ms;
    slept_ += ms;
  }
  void Advance(uint64_t ms) { now_ += ms; }
  uint64_t SleptMs() const { return slept_; }

 private:
  uint64_t now_ = 1000;
  uint64_t slept_ = 0;
};

// What one bulk-out transfer does: takes at most `accept` bytes, returns
// `status`, and lasts `takesMs`.
struct WriteStep {
  int status = zt::platform::kUsbOk;
  size_t accept = SIZE_MAX;
  uint64_t takesMs = 0;
};

// One control request as the device saw it.
struct ControlRecord {
  uint8_t requestType, request;
  uint16_t value, index, length;
};

struct FakePrinter {
  uint16_t vendorId = 0x3D1A;
  uint16_t productId = 0x0510;
  uint32_t locationId = 0x01100000;
  std::string deviceId = "MFG:Vantrel;CMD:ZT,PJL;MDL:ZTQ510;CLS:PRINTER;";
  std::optional<Bytes> rawDeviceIdReply;  // the whole GET_DEVICE_ID answer, in place of deviceId
  int deviceIdStatus = zt::platform::kUsbOk;
  std::optional<std::string> serial = std::string("ZT0001");  // nullopt: no serial-number string
  std::vector<zt::platform::UsbAltSettingInfo> interfaces = DefaultInterfaces();
  int openStatus = zt::platform::kUsbOk;
  int claimStatus = zt::platform::kUsbOk;  // a failure other than busy
  uint64_t busyUntilMs = 0;                // the interface answers busy until then
  bool busyForever = false;
  uint8_t currentAltSetting = 0;
  bool getInterfaceStalls = false;

  std::deque<WriteStep> writeSteps;  // then every write takes everything
  // Bulk-in: chunks offered from `atMs` on; a chunk with timeoutAfter is
  // handed over with a timeout status, as a transfer cut off by its limit.
  struct Chunk {
    Bytes bytes;
    uint64_t atMs = 0;
    bool timeoutAfter = false;
  };
  std::deque<Chunk> replies;
  int readStatus = zt::platform::kUsbOk;  // a failure every read reports
  // Called after every bulk-out transfer with everything received since the
  // last answer; a non-empty result is queued as the answer.
  std::function<Bytes(const Bytes& received)> responder;
  uint64_t answerDelayMs = 0;

  // What happened.
  Bytes received;  // every byte taken on bulk-out, in order
  Bytes pending;   // bytes since the responder last answered
  std::vector<ControlRecord> controls;
  std::vector<size_t> readLengths;  // the room of every bulk-in transfer
  int claims = 0, releases = 0, opens = 0, closes = 0, clearHalts = 0, altSets = 0;
  bool claimed = false;

  static std::vector<zt::platform::UsbAltSettingInfo> DefaultInterfaces();
};

class FakeBus : public zt::platform::UsbBackend {
 public:
  FakeBus();
  int Enumerate(std::vector<std::shared_ptr<zt::platform::UsbDevice>>& out) override;

  // Attaches a printer; returns it for scripting and inspection.
  std::shared_ptr<FakePrinter> Attach(FakePrinter printer = {});
  const std::shared_ptr<FakeClock>& Clock() const { return clock_; }
  int enumerateStatus = zt::platform::kUsbOk;

 private:
  std::shared_ptr<FakeClock> clock_;
  std::vector<std::shared_ptr<FakePrinter>> printers_;
};

// Answers request jobs as the printer simulator's command table does.
std::function<Bytes(const Bytes&)> SimulatorResponder(int modelCode = 8);
// The same over one printer state kept between requests, so a setting sent
// by one request reads back in the next; rows with several replies or a
// reply id of their own are served as the simulator serves them.
std::function<Bytes(const Bytes&)> SimulatorResponder(std::shared_ptr<ztsim::PrinterState> state);

}  // namespace ztusbfake
