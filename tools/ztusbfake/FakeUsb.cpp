/*
 * In-memory USB bus for tests. FakeBus keeps FakePrinter state behind shared pointers; Enumerate
 * wraps each printer in a new FakeDevice, and Open hands out FakeHandles that count calls, apply
 * scripted statuses and move bytes on that shared state. All of them share one FakeClock, which
 * handles advance instead of waiting, so delays and timeouts cost no real time. Bulk OUT bytes
 * collect in pending until the responder returns an answer, which is queued for bulk IN reads.
 */
#include "FakeUsb.h"

#include <algorithm>
#include <cstring>

#include "sim/Commands.h"
#include "sim/Wire.h"

namespace ztusbfake {

using namespace zt::platform;

// Declares a single interface 0 of the USB printer class with one bulk OUT and one bulk IN
// endpoint.
std::vector<UsbAltSettingInfo> FakePrinter::DefaultInterfaces() {
  UsbAltSettingInfo printer;
  printer.interfaceNumber = 0;
  printer.alternateSetting = 0;
  printer.interfaceClass = 7;
  printer.endpoints = {{0x01, kUsbBulk, 512}, {0x82, kUsbBulk, 512}};
  return {printer};
}

namespace {

// Copies as much as fits in room, and the rest is dropped.
size_t CopyOut(const Bytes& from, uint8_t* to, size_t room) {
  size_t n = std::min(from.size(), room);
  if (n) std::memcpy(to, from.data(), n);
  return n;
}

class FakeHandle : public UsbDeviceHandle {
 public:
  FakeHandle(std::shared_ptr<FakePrinter> p, std::shared_ptr<FakeClock> c) : p_(std::move(p)), clock_(std::move(c)) {
    ++p_->opens;
  }
  // A handle dropped while holding the claim releases it, so the next handle does not find the
  // interface busy.
  ~FakeHandle() override {
    if (holds_) ReleaseInterface(0);
    ++p_->closes;
  }

  // Every request is logged in controls before it is answered; any request not matched below
  // stalls with kUsbPipe.
  int ControlTransfer(uint8_t type, uint8_t request, uint16_t value, uint16_t index, uint8_t* data, uint16_t length,
                      uint32_t, size_t* transferred) override {
    *transferred = 0;
    p_->controls.push_back({type, request, value, index, length});
    // Printer-class GET_DEVICE_ID. Unless a raw reply is scripted, the ID is prefixed by its
    // big-endian length, which counts the two length bytes, so a 10-byte ID starts 00 0C.
    if (type == 0xA1 && request == 0x00) {
      if (p_->deviceIdStatus != kUsbOk) return p_->deviceIdStatus;
      Bytes reply;
      if (p_->rawDeviceIdReply) {
        reply = *p_->rawDeviceIdReply;
      } else {
        size_t n = p_->deviceId.size() + 2;
        reply = {uint8_t(n >> 8), uint8_t(n)};
        reply.insert(reply.end(), p_->deviceId.begin(), p_->deviceId.end());
      }
      *transferred = CopyOut(reply, data, length);
      return kUsbOk;
    }
    // This is a standard GET_DESCRIPTOR for a string. The 0x81/0x0A request that follows is
    // GET_INTERFACE, answered with the alternate setting last set.
    if (type == 0x80 && request == 0x06 && (value >> 8) == 3) return StringDescriptor(uint8_t(value), data, length, transferred);
    if (type == 0x81 && request == 0x0A) {
      if (p_->getInterfaceStalls) return kUsbPipe;
      if (length >= 1) data[0] = p_->currentAltSetting;
      *transferred = length >= 1 ? 1 : 0;
      return kUsbOk;
    }
    return kUsbPipe;
  }

  int ClaimInterface(uint8_t n) override {
    ++p_->claims;
    // Every attempt counts in claims, even refused ones. Busy takes precedence over claimStatus. A
    // second claim by the same handle succeeds; a claim by another handle while the interface is
    // held does not.
    if (p_->busyForever || clock_->NowMs() < p_->busyUntilMs || (p_->claimed && !holds_)) return kUsbBusy;
    if (p_->claimStatus != kUsbOk) return p_->claimStatus;
    if (n != 0) return kUsbNotFound;
    p_->claimed = holds_ = true;
    return kUsbOk;
  }

  int ReleaseInterface(uint8_t) override {
    // Only the holding handle can release, and releases counts successful releases only.
    if (!holds_) return kUsbNotFound;
    ++p_->releases;
    p_->claimed = holds_ = false;
    return kUsbOk;
  }

  int SetAltSetting(uint8_t, uint8_t alternate) override {
    ++p_->altSets;
    p_->currentAltSetting = alternate;
    return kUsbOk;
  }

  int BulkTransfer(uint8_t endpoint, uint8_t* data, size_t length, uint32_t timeoutMs, size_t* transferred) override {
    *transferred = 0;
    // Bulk traffic needs the claim, and the IN bit of the endpoint address picks the direction.
    if (!holds_) return kUsbIo;
    return (endpoint & kUsbEndpointIn) ? Read(data, length, timeoutMs, transferred) : Write(data, length, transferred);
  }

  int ClearHalt(uint8_t) override {
    ++p_->clearHalts;
    return kUsbOk;
  }

 private:
  int StringDescriptor(uint8_t index, uint8_t* data, uint16_t length, size_t* transferred) {
    Bytes d;
    // Index 0 lists the single language 0x0409. Index 3 answers only when a serial is set,
    // matching serialNumberIndex in Info.
    if (index == 0) {
      d = {4, 3, 0x09, 0x04};
    } else if (p_->serial && index == 3) {
      // The serial is cut to 126 characters so that the length byte, 2 + 2 x 126 = 254, fits in
      // uint8_t; each char becomes a low byte followed by a zero byte.
      std::string s = p_->serial->substr(0, 126);
      d = {uint8_t(2 + 2 * s.size()), 3};
      for (char c : s) d.insert(d.end(), {uint8_t(c), 0});
    } else {
      return kUsbPipe;
    }
    *transferred = CopyOut(d, data, length);
    return kUsbOk;
  }

  int Write(const uint8_t* data, size_t length, size_t* transferred) {
    // Steps are used one per write, in order; once the script runs out, a default-constructed step
    // applies.
    WriteStep step;
    if (!p_->writeSteps.empty()) {
      step = p_->writeSteps.front();
      p_->writeSteps.pop_front();
    }
    clock_->Advance(step.takesMs);
    size_t n = std::min(length, step.accept);
    // received keeps every accepted byte for inspection, while pending holds only the bytes not
    // yet answered.
    p_->received.insert(p_->received.end(), data, data + n);
    p_->pending.insert(p_->pending.end(), data, data + n);
    *transferred = n;
    // A short write with an OK step returns a timeout, and the responder is not asked about it.
    if (step.status == kUsbOk && n < length) return kUsbTimeout;  // the rest was not taken in time
    if (p_->responder) {
      Bytes answer = p_->responder(p_->pending);
      // An empty answer leaves pending intact, so a request split over several writes is handed
      // over whole once its last part arrives.
      if (!answer.empty()) {
        p_->pending.clear();
        p_->replies.push_back({answer, clock_->NowMs() + p_->answerDelayMs, false});
      }
    }
    return step.status;
  }

  int Read(uint8_t* data, size_t length, uint32_t timeoutMs, size_t* transferred) {
    p_->readLengths.push_back(length);
    if (p_->readStatus != kUsbOk) return p_->readStatus;
    uint64_t now = clock_->NowMs();
    // When no reply is due within the timeout, the clock moves by the full timeout before
    // returning.
    if (p_->replies.empty() || p_->replies.front().atMs > now + timeoutMs) {
      clock_->Advance(timeoutMs);
      return kUsbTimeout;
    }
    FakePrinter::Chunk& c = p_->replies.front();
    if (c.atMs > now) clock_->Advance(c.atMs - now);
    // A reply longer than the read is served in pieces: reading 100 bytes with length 64 gives 64
    // now and leaves 36 at the front.
    size_t n = CopyOut(c.bytes, data, length);
    *transferred = n;
    // The flag is copied before pop_front, which would leave c dangling.
    bool cut = c.timeoutAfter;
    if (n < c.bytes.size()) {
      c.bytes.erase(c.bytes.begin(), c.bytes.begin() + long(n));
    } else {
      p_->replies.pop_front();
    }
    // A timeoutAfter chunk delivers its bytes but still reports a timeout after the full wait.
    if (cut) clock_->Advance(timeoutMs);
    return cut ? kUsbTimeout : kUsbOk;
  }

  std::shared_ptr<FakePrinter> p_;
  std::shared_ptr<FakeClock> clock_;
  bool holds_ = false;
};

class FakeDevice : public UsbDevice {
 public:
  FakeDevice(std::shared_ptr<FakePrinter> p, std::shared_ptr<FakeClock> c) : p_(std::move(p)), clock_(std::move(c)) {}
  int Info(UsbDeviceInfo& out) override {
    out.vendorId = p_->vendorId;
    out.productId = p_->productId;
    out.locationId = p_->locationId;
    // Uses string index 3 only when a serial is scripted; 0 means none.
    out.serialNumberIndex = p_->serial ? 3 : 0;
    return kUsbOk;
  }
  int Interfaces(std::vector<UsbAltSettingInfo>& out) override {
    out = p_->interfaces;
    return kUsbOk;
  }
  int Open(std::unique_ptr<UsbDeviceHandle>& out) override {
    // Each opened handle shares the printer and clock, so several handles see the same claim.
    if (p_->openStatus != kUsbOk) return p_->openStatus;
    out = std::make_unique<FakeHandle>(p_, clock_);
    return kUsbOk;
  }

 private:
  std::shared_ptr<FakePrinter> p_;
  std::shared_ptr<FakeClock> clock_;
};

}  // namespace

FakeBus::FakeBus() : clock_(std::make_shared<FakeClock>()) {}

// Wrappers are made fresh on each call, but the printers they wrap persist, so their state
// survives re-enumeration. A scripted failure returns an empty list.
int FakeBus::Enumerate(std::vector<std::shared_ptr<UsbDevice>>& out) {
  out.clear();
  if (enumerateStatus != kUsbOk) return enumerateStatus;
  for (const auto& p : printers_) out.push_back(std::make_shared<FakeDevice>(p, clock_));
  return kUsbOk;
}

// The returned pointer is the one the bus keeps, so a test can script and inspect the printer
// after attaching it.
std::shared_ptr<FakePrinter> FakeBus::Attach(FakePrinter printer) {
  printers_.push_back(std::make_shared<FakePrinter>(std::move(printer)));
  return printers_.back();
}

// A request that does not parse as well formed yields an empty answer, so Write keeps collecting
// bytes. Commands without a table row get no reply. A fresh PrinterState for each request means
// nothing carries over between requests, and 64 zero bytes are appended to every answer.
std::function<Bytes(const Bytes&)> SimulatorResponder(int modelCode) {
  return [modelCode](const Bytes& received) -> Bytes {
    ztsim::ReceivedJob job = ztsim::ParseRequestData(received, ztsim::PaddingForModel(modelCode));
    if (!job.wellFormed) return {};
    ztsim::PrinterState state;
    state.modelCode = modelCode;
    std::vector<ztsim::ReplyCommand> replies;
    for (const auto& c : job.commands)
      if (const ztsim::CommandRow* row = ztsim::FindCommand(c.id))
        replies.push_back({row->replyId, row->reply(state, c.payload)});
    Bytes answer = ztsim::ReplyJob(job.jobId, replies);
    answer.resize(answer.size() + 64, 0);  // printers pad their replies too
    return answer;
  };
}

// Works like the overload above but uses a caller-owned state shared across requests. Rows with a
// replies function may give several reply commands; other rows give one, with the id from
// ReplyIdFor.
std::function<Bytes(const Bytes&)> SimulatorResponder(std::shared_ptr<ztsim::PrinterState> state) {
  return [state](const Bytes& received) -> Bytes {
    ztsim::ReceivedJob job = ztsim::ParseRequestData(received, ztsim::PaddingForModel(state->modelCode));
    if (!job.wellFormed) return {};
    std::vector<ztsim::ReplyCommand> replies;
    for (const auto& c : job.commands) {
      const ztsim::CommandRow* row = ztsim::FindCommand(c.id);
      if (!row) continue;
      if (row->replies) {
        auto more = row->replies(*state, c.payload);
        replies.insert(replies.end(), more.begin(), more.end());
      } else {
        replies.push_back({row->ReplyIdFor(*state, c.payload), row->reply(*state, c.payload)});
      }
    }
    Bytes answer = ztsim::ReplyJob(job.jobId, replies);
    answer.resize(answer.size() + 64, 0);
    return answer;
  };
}

}  // namespace ztusbfake
