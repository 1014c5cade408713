// The job client reading a printer's replies to one request as they arrive
// over USB (reply jobs) or TCP ("@@" blocks), cut into packets of any size:
// replies of other jobs skipped, the request answered or an error, whatever
// the printer sends.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Error.h"
#include "FuzzReader.h"
#include "ZtqJobClient.h"
#include "commands/CommandJob.h"
#include "commands/CommandTable.h"

using namespace ZtBidi;
using namespace ZtBidi::communications;

namespace {

class Replies : public Stream {
public:
    Replies(std::vector<uint8_t> bytes, size_t packet) : bytes_(std::move(bytes)), packet_(packet) {}
    bool SendData(const uint8_t *, size_t) override { return true; }
    size_t RecieveData(std::vector<uint8_t> &buffer, bool &ok) override
    {
        const size_t n = std::min({buffer.size(), packet_, bytes_.size() - at_});
        ok = n > 0;
        if (n)
            std::memcpy(buffer.data(), bytes_.data() + at_, n);
        at_ += n;
        return n;
    }

private:
    std::vector<uint8_t> bytes_;
    size_t packet_;
    size_t at_ = 0;
};

class Printer : public Connector {
public:
    Printer(int kind, size_t packet, size_t maxPacket, std::vector<uint8_t> bytes)
        : Connector("fuzz"), kind_(kind), packet_(packet), maxPacket_(maxPacket), bytes_(std::move(bytes))
    {
    }
    std::string GetIEEE1284DeviceID() override { return "MFG:Vantrel;MDL:ZTQ510;"; }
    std::unique_ptr<Stream> OpenUsb() override { return std::make_unique<Replies>(bytes_, packet_); }
    std::unique_ptr<Stream> OpenNetwork(uint16_t) override { return std::make_unique<Replies>(bytes_, packet_); }
    bool IsConnected() override { return true; }
    int Interface() const override { return kind_; }
    size_t MaxPacketSize() override { return maxPacket_; }
    std::string GetModelCodeFromDevice() override { return "ZTQ510"; }

private:
    int kind_;
    size_t packet_, maxPacket_;
    std::vector<uint8_t> bytes_;
};

}  // namespace

// Kind byte (bit 0: network; bits 1-2: whole jobs, commands or payload
// pieces), the stream's packet size and the port's packet size (16 bits
// each), then the printer's bytes. The request is job 0x01020304 asking for
// maintenance mode and the host name: two replies.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzReader r(data, size);
    const uint8_t kind = r.U8();
    const size_t packet = std::max<size_t>(1, r.U16());
    const size_t maxPacket = r.U16();
    ZtqJobClient client(std::make_unique<Printer>(kind & 1, packet, maxPacket, r.Rest()));
    const Ztq2RequestJob job =
        commands::CreateCommandJob(commands::ToDefinition(commands::table::FetchHostName), {}, 0x01020304);
    try {
        switch ((kind >> 1) % 3) {
        case 0:
            for (const Ztq2Job &reply : client.Request(job))
                if (reply.start.jobId != job.start.jobId)
                    abort();  // a reply of another job handed to the caller
            break;
        case 1:
            client.Request(job, [](const Command &) {});
            break;
        default:
            client.Request(job, [](uint32_t, const uint8_t *, size_t) {});
            break;
        }
    } catch (const Error &) {
    }
    return 0;
}
