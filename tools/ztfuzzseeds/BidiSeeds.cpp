// Seeds of fuzz_bidi_c_results: every call of the C interface's table run
// against the simulated printer's reply builders (job port, control port),
// each connection's reply stored with the stand-in job id. Over USB the same
// replies come without their block, for a few calls.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BidiCalls.h"
#include "sim/Commands.h"
#include "sim/ControlPort.h"
#include "sim/Wire.h"

using ztsim::Bytes;
using namespace ZtBidi::communications;

namespace {

// OpenNetwork treats this port as the control port; any other port gets a job connection.
constexpr uint16_t kControlPort = 48001;

// The simulated printer's answer to one request, for the given job id.
Bytes JobAnswer(ztsim::PrinterState &state, const ztsim::ReceivedJob &job, uint32_t jobId, bool usb)
{
    std::vector<ztsim::ReplyCommand> replies;
    // Command ids with no row are skipped. A row with a replies builder may add several replies;
    // otherwise it adds one reply, whose id comes from ReplyIdFor.
    for (const ztsim::ReceivedCommand &c : job.commands) {
        const ztsim::CommandRow *row = ztsim::FindCommand(c.id);
        if (row && row->replies) {
            const auto more = row->replies(state, c.payload);
            replies.insert(replies.end(), more.begin(), more.end());
        } else if (row) {
            replies.push_back({row->ReplyIdFor(state, c.payload), row->reply(state, c.payload)});
        }
    }
    Bytes data = ztsim::ReplyJob(jobId, replies);
    // The USB form is the bare reply job. The network form gets 64 zero bytes and is then wrapped
    // by Block.
    if (usb)
        return data;
    data.resize(data.size() + 64, 0); // printers pad their replies
    return ztsim::Block(data);
}

// One connection: the request it was sent, answered on the first read; the
// stored form of the answer goes to `stored`.
class SimConnection : public Stream {
public:
    // stored is shared with SimPrinter and CallSeed. Each connection appends exactly one entry, on
    // its first receive.
    SimConnection(ztsim::PrinterState &state, bool control, bool usb, std::vector<Bytes> &stored)
        : state_(state), control_(control), usb_(usb), stored_(stored)
    {}
    bool SendData(const uint8_t *data, size_t size) override
    {
        // Everything sent is kept, and the answer is built from all of it on the first receive;
        // data sent after that is not answered.
        sent_.insert(sent_.end(), data, data + size);
        return true;
    }
    size_t RecieveData(std::vector<uint8_t> &buffer, bool &ok) override
    {
        if (!answered_)
            Answer();
        // Hands out what remains of the reply, in pieces up to the buffer's size. ok turns false
        // once the reply is used up, or when none was built.
        const size_t n = std::min(buffer.size(), reply_.size() - at_);
        std::memcpy(buffer.data(), reply_.data() + at_, n);
        at_ += n;
        ok = n > 0;
        return n;
    }

private:
    void Answer()
    {
        answered_ = true;
        Bytes stored;
        // A control request carries its command at bytes 2 and 3 and its payload after an 8-byte
        // header. An unknown command leaves reply_ empty, and that empty reply is what gets
        // stored.
        if (control_ && sent_.size() >= 8) {
            const uint16_t command = ztsim::Get16(&sent_[2]);
            const Bytes payload(sent_.begin() + 8, sent_.end());
            if (const ztsim::ControlRow *row = ztsim::FindControlCommand(command))
                reply_ = ztsim::ControlFrame(row->reply, row->build(state_, payload));
            stored = reply_;
        } else if (!control_) {
            // Network job requests start with 8 bytes that are skipped; USB requests have none.
            // std::min keeps the start inside sent_.
            const size_t skip = usb_ ? 0 : 8;
            const Bytes data(sent_.begin() + std::min(skip, sent_.size()), sent_.end());
            const ztsim::ReceivedJob job = ztsim::ParseRequestData(data, ztsim::PaddingForModel(state_.modelCode));
            if (job.wellFormed) {
                // The stored answer is built on a copy with bidicalls::kJobIdStandIn. The reply
                // actually read is then built on the real state with the request's job id, so the
                // state changes only once.
                ztsim::PrinterState copy = state_; // builders may change the state: answer once
                stored = JobAnswer(copy, job, bidicalls::kJobIdStandIn, usb_);
                reply_ = JobAnswer(state_, job, job.jobId, usb_);
            }
        }
        // An entry is pushed even when empty, so the seed holds one reply per answered connection,
        // in order.
        stored_.push_back(stored);
    }

    ztsim::PrinterState &state_;
    bool control_, usb_;
    std::vector<Bytes> &stored_;
    Bytes sent_, reply_;
    bool answered_ = false;
    size_t at_ = 0;
};

// Every connection it opens shares the same state and stored list. OpenUsb always gives a USB
// connection; Interface reports whichever kind the flag selects.
class SimPrinter : public Connector {
public:
    SimPrinter(ztsim::PrinterState &state, bool usb, std::vector<Bytes> &stored)
        : Connector("fuzz"), state_(state), usb_(usb), stored_(stored)
    {}
    std::string GetIEEE1284DeviceID() override { return state_.deviceId; }
    std::unique_ptr<Stream> OpenUsb() override { return std::make_unique<SimConnection>(state_, false, true, stored_); }
    std::unique_ptr<Stream> OpenNetwork(uint16_t port) override
    {
        return std::make_unique<SimConnection>(state_, port == kControlPort, false, stored_);
    }
    bool IsConnected() override { return true; }
    int Interface() const override { return usb_ ? kUsbInterface : kNetworkInterface; }
    size_t MaxPacketSize() override { return 512; }
    std::string GetModelCodeFromDevice() override { return "ZTQ510"; }

private:
    ztsim::PrinterState &state_;
    bool usb_;
    std::vector<Bytes> &stored_;
};

bool WriteSeed(const std::string &root, const std::string &name, const Bytes &b)
{
    const std::string folder = root + "/fuzz_bidi_c_results";
    // mkdir's result is not checked, because the folder usually exists after the first seed; a
    // real problem shows up as fopen failing.
    mkdir(folder.c_str(), 0755);
    FILE *f = std::fopen((folder + "/" + name).c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

// Call row, flags, packet size, device id, connections (16-bit lengths).
bool CallSeed(const std::string &root, size_t row, bool usb, uint16_t packet)
{
    ztsim::PrinterState state;
    // Adding 1 to the row gives each call a different, nonzero status seed.
    state.statusSeed = uint32_t(row + 1);
    std::vector<Bytes> stored;
    ztbidi_printer_tag *printer =
        bidicalls::Handle([&state, usb, &stored] { return std::make_unique<SimPrinter>(state, usb, stored); });
    bidicalls::kCalls[row].run(printer);
    ztbidi_close_printer(printer);

    // Seed layout: the row byte and the USB byte (each kept modulo 256), the 16-bit packet size, a
    // length byte and the device id, then each reply as a 16-bit length followed by its bytes.
    Bytes seed{uint8_t(row), uint8_t(usb ? 1 : 0)};
    ztsim::Put16(seed, packet);
    seed.push_back(uint8_t(state.deviceId.size()));
    seed.insert(seed.end(), state.deviceId.begin(), state.deviceId.end());
    for (Bytes &reply : stored) {
        // Replies are cut to 65535 bytes so each length fits in 16 bits.
        reply.resize(std::min<size_t>(reply.size(), 0xFFFF));
        ztsim::Put16(seed, uint16_t(reply.size()));
        seed.insert(seed.end(), reply.begin(), reply.end());
    }
    std::string name = bidicalls::kCalls[row].name;
    if (usb)
        name += "-usb";
    return WriteSeed(root, name, seed);
}

} // namespace

bool BidiSeeds(const std::string &root)
{
    bool ok = true;
    for (size_t row = 0; row < bidicalls::kCallCount; ++row)
        ok = CallSeed(root, row, false, uint16_t(row % 3 == 0 ? 0 : 1 + 37 * row)) && ok;
    // USB seeds are made only for these three calls, found by name in the table, all with packet
    // size 64.
    for (const char *name : {"ztbidi_fetch_hostname", "ztbidi_fetch_realtime_status_ztq510", "ztbidi_fetch_log"})
        for (size_t row = 0; row < bidicalls::kCallCount; ++row)
            if (std::strcmp(bidicalls::kCalls[row].name, name) == 0)
                ok = CallSeed(root, row, true, 64) && ok;
    return ok;
}
