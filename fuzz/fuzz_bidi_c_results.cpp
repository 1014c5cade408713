// The communication C interface's results for whatever a printer answers:
// every call of BidiCalls.h over a printer whose connections (job port,
// control port or USB) bring the input's bytes, in packets of the input's
// size. The request's job id is written over the stand-in id wherever the
// bytes carry it, so stored replies of the simulated printer reach the
// parsers behind the job id check.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BidiCalls.h"
#include "FuzzReader.h"

using namespace ZtBidi::communications;

namespace {

constexpr size_t kLeadIn = 2432;         // zero bytes ahead of a request job
constexpr size_t kJobIdAt = kLeadIn + 8; // in the job start header
constexpr size_t kBlockHeader = 8;       // "@@", field, length

class Connection : public Stream {
public:
    Connection(std::vector<uint8_t> reply, size_t packet) : reply_(std::move(reply)), packet_(packet) {}
    bool SendData(const uint8_t *data, size_t size) override
    {
        if (sent_.size() < kBlockHeader + kJobIdAt + 4)
            sent_.insert(sent_.end(), data, data + std::min<size_t>(size, 4096));
        return true;
    }
    size_t RecieveData(std::vector<uint8_t> &buffer, bool &ok) override
    {
        if (at_ == 0)
            PlaceJobId();
        const size_t n = std::min({buffer.size(), packet_, reply_.size() - at_});
        ok = n > 0;
        if (n)
            std::memcpy(buffer.data(), reply_.data() + at_, n);
        at_ += n;
        return n;
    }

private:
    void PlaceJobId()
    {
        const size_t at = (sent_.size() >= 2 && sent_[0] == '@' && sent_[1] == '@' ? kBlockHeader : 0) + kJobIdAt;
        if (sent_.size() < at + 4)
            return;
        const uint8_t standIn[4] = {uint8_t(bidicalls::kJobIdStandIn >> 24), uint8_t(bidicalls::kJobIdStandIn >> 16),
                                    uint8_t(bidicalls::kJobIdStandIn >> 8), uint8_t(bidicalls::kJobIdStandIn)};
        for (size_t i = 0; i + 4 <= reply_.size(); ++i)
            if (std::memcmp(&reply_[i], standIn, 4) == 0)
                std::memcpy(&reply_[i], &sent_[at], 4);
    }

    std::vector<uint8_t> sent_;
    std::vector<uint8_t> reply_;
    size_t packet_;
    size_t at_ = 0;
};

// Each connection opened takes the next reply; later ones get none.
struct Replies {
    std::vector<std::vector<uint8_t>> connections;
    size_t next = 0;
    size_t packet = 1;
    std::unique_ptr<Stream> Open()
    {
        std::vector<uint8_t> bytes = next < connections.size() ? connections[next] : std::vector<uint8_t>();
        ++next;
        return std::make_unique<Connection>(std::move(bytes), packet);
    }
};

class FuzzPrinter : public Connector {
public:
    FuzzPrinter(std::shared_ptr<Replies> replies, bool usb, std::string deviceId)
        : Connector("fuzz"), replies_(std::move(replies)), usb_(usb), deviceId_(std::move(deviceId))
    {}
    std::string GetIEEE1284DeviceID() override { return deviceId_; }
    std::unique_ptr<Stream> OpenUsb() override { return replies_->Open(); }
    std::unique_ptr<Stream> OpenNetwork(uint16_t) override { return replies_->Open(); }
    bool IsConnected() override { return true; }
    int Interface() const override { return usb_ ? kUsbInterface : kNetworkInterface; }
    size_t MaxPacketSize() override { return 512; }
    std::string GetModelCodeFromDevice() override
    {
        const size_t at = deviceId_.find("MDL:");
        return at == std::string::npos ? std::string() : deviceId_.substr(at + 4, deviceId_.find(';', at) - at - 4);
    }

private:
    std::shared_ptr<Replies> replies_;
    bool usb_;
    std::string deviceId_;
};

} // namespace

// Call byte (a row of bidicalls::kCalls), flags (bit 0: USB), packet size
// (16 bits, 0: as much as is asked for), the device id (length byte, text),
// then each connection's bytes (16-bit length, bytes).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzReader r(data, size);
    const bidicalls::Call &call = bidicalls::kCalls[r.U8() % bidicalls::kCallCount];
    const bool usb = r.U8() & 1;
    auto replies = std::make_shared<Replies>();
    const size_t packet = r.U16();
    replies->packet = packet ? packet : SIZE_MAX;
    std::string deviceId = r.Text(r.U8());
    while (r.Left() > 0)
        replies->connections.push_back(r.Bytes(r.U16()));
    ztbidi_printer_tag *printer =
        bidicalls::Handle([replies, usb, deviceId] { return std::make_unique<FuzzPrinter>(replies, usb, deviceId); });
    call.run(printer);
    ztbidi_close_printer(printer);
    return 0;
}
