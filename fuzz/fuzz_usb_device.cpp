// What a USB printer tells about itself: the IEEE 1284 device id and its
// fields, string descriptors, and the device and interface descriptions the
// printer interface is chosen from. A fake device answers every request
// from the input, on a virtual clock.
#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzReader.h"
#include "StringDescriptor.h"
#include "VTUSBDeviceController.h"

using namespace zt::platform;
using namespace ZtBidi::usb;

namespace {

// Draws one input byte and maps its low three bits to a result code; kUsbOk fills three of the
// eight slots, so 3 in 8 values succeed, and a byte of 0x0D (5) gives kUsbIo.
int Status(FuzzReader &in)
{
    static const int kStatuses[] = {kUsbOk, kUsbPipe, kUsbBusy, kUsbOverflow, kUsbTimeout, kUsbIo, kUsbOk, kUsbOk};
    return kStatuses[in.U8() & 7];
}

class Handle : public UsbDeviceHandle {
public:
    explicit Handle(FuzzReader &in) : in_(in) {}
    // The result is drawn first, then an answer length capped at the caller's `length`, so the
    // copy never passes the buffer; the answer counts as transferred even when the result is an
    // error.
    int ControlTransfer(uint8_t, uint8_t, uint16_t, uint16_t, uint8_t *data, uint16_t length, uint32_t,
                        size_t *transferred) override
    {
        *transferred = 0;
        int status = Status(in_);
        std::vector<uint8_t> answer = in_.Bytes(std::min<size_t>(in_.U16(), length));
        if (!answer.empty())
            std::memcpy(data, answer.data(), answer.size());
        *transferred = answer.size();
        return status;
    }
    int ClaimInterface(uint8_t) override { return Status(in_); }
    int ReleaseInterface(uint8_t) override { return kUsbOk; }
    int SetAltSetting(uint8_t, uint8_t) override { return Status(in_); }
    // Unlike ControlTransfer, this draws the answer bytes before the result byte, so the same
    // input splits differently between the two calls.
    int BulkTransfer(uint8_t, uint8_t *data, size_t length, uint32_t, size_t *transferred) override
    {
        std::vector<uint8_t> answer = in_.Bytes(std::min<size_t>(in_.U16(), length));
        if (!answer.empty())
            std::memcpy(data, answer.data(), answer.size());
        *transferred = answer.size();
        return Status(in_);
    }
    int ClearHalt(uint8_t) override { return kUsbOk; }

private:
    FuzzReader &in_;
};

class Device : public UsbDevice {
public:
    explicit Device(FuzzReader &in) : in_(in) {}
    int Info(UsbDeviceInfo &out) override
    {
        out.vendorId = in_.U16();
        out.productId = in_.U16();
        out.locationId = in_.U32();
        out.serialNumberIndex = in_.U8();
        return kUsbOk;
    }
    int Interfaces(std::vector<UsbAltSettingInfo> &out) override
    {
        // Zero to four alternate settings, each on interface 0 or 1 with setting 0 to 2 and zero
        // to four endpoints; the class is always 7, the USB printer class.
        out.resize(in_.U8() % 5);
        for (UsbAltSettingInfo &s : out) {
            s.interfaceNumber = in_.U8() & 1;
            s.alternateSetting = in_.U8() % 3;
            s.interfaceClass = 7;
            s.endpoints.resize(in_.U8() % 5);
            for (UsbEndpointInfo &e : s.endpoints) {
                e.address = in_.U8();
                e.type = in_.U8() & 3;
                e.maxPacketSize = in_.U16();
            }
        }
        // The result is drawn after the list is filled, so a filled list can come with an error
        // code.
        return Status(in_);
    }
    int Open(std::unique_ptr<UsbDeviceHandle> &out) override
    {
        // The handle is stored before the result is drawn, so `out` holds one even when Open
        // reports failure.
        out = std::make_unique<Handle>(in_);
        return Status(in_);
    }

private:
    FuzzReader &in_;
};

class Bus : public UsbBackend {
public:
    explicit Bus(FuzzReader &in) : in_(in) {}
    int Enumerate(std::vector<std::shared_ptr<UsbDevice>> &out) override
    {
        out.clear();
        // One or two devices, all drawing on the same reader.
        for (size_t n = 1 + (in_.U8() & 1); n > 0; --n)
            out.push_back(std::make_shared<Device>(in_));
        return kUsbOk;
    }

private:
    FuzzReader &in_;
};

// Time moves only when the code under test sleeps, so every wait and timeout ends at once with no
// real delay.
class Clock : public MonotonicClock {
public:
    uint64_t NowMs() override { return now_; }
    void SleepMs(uint64_t ms) override { now_ += ms; }

private:
    uint64_t now_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzReader in(data, size);
    // The bus, its devices and every handle consume one shared input in the order the calls
    // happen.
    UsbHost host{std::make_shared<Bus>(in), std::make_shared<Clock>()};
    // A handle used directly, with no enumeration, for the per-handle requests below.
    Handle handle(in);
    {
        VTUSBDeviceController c(host);
        // The id is the text before the first NUL, within the 256-byte answer.
        if (auto id = c.requestDeviceID(handle))
            if (id->size() > 254 || id->find('\0') != std::string::npos)
                abort();
        c.requestDevice(handle);
        c.requestDeviceName(handle);
        c.requestVendorName(handle);
        c.requestDeviceCMD(handle);
        // One byte beyond the largest room a call is given, holding a marker that shows a write
        // past `room`.
        char text[256 + 1];
        text[256] = 0x5A;  // past the room given: must stay untouched
        // Room runs from 6 to 256: an input byte of 255 gives 255 % 251 = 4, so room 10.
        const size_t room = 6 + in.U8() % (256 - 5);
        GetStringDescriptor(handle, 1, text, room, 0x409);
        // strnlen reaching `room` means no NUL was written inside the room.
        if (strnlen(text, room) == room || text[256] != 0x5A)
            abort();  // the text must end inside its buffer
    }
    // Finding the printer among the attached devices, by model and serial.
    VTUSBDeviceController c(host, std::nullopt, in.Bool() ? std::optional<std::string>("ZTQ510") : std::nullopt,
                            std::nullopt);
    if (c.openUSBDevice() == 0) {
        uint8_t buffer[64];
        uint32_t n = sizeof buffer;
        c.readPipeToBuffer(buffer, &n);
        c.readPipeToBuffer(0.5, 1.0);
        c.closeUSBDevice();
    }
    return 0;
}
