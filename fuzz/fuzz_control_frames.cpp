// Reply frames of the network control port read in all three ways (from the
// bytes, from a connection into a record, from a connection piece by piece),
// the connection cut into packets of any size, and the reply handed to the
// request that would have asked for it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "BasicInputStream.h"
#include "Error.h"
#include "FuzzReader.h"
#include "commands/PartsLogJob.h"
#include "commands/StatusFetch.h"
#include "control/Requests.h"

using namespace ZtBidi;
using namespace ZtBidi::communications;

namespace {

// The client reads through a buffer of 1 MiB; a smaller one reads the same
// bytes (each receive brings at most a packet) without clearing a megabyte
// for every input.
constexpr size_t kReadBuffer = 4096;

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

void Text(const nlohmann::json &j)
{
    if (!nlohmann::json::accept(commands::StatusJsonText(j)))
        abort();
}

template <typename T> void Status(const control::Response &r)
{
    try {
        std::vector<uint8_t> bytes = T().ParseResponse(r);
        bool ok = false;
        auto record = T::Record::From(SequenceRef<uint8_t>(bytes), ok);
        if (ok)
            Text(record);
    } catch (const Error &) {}
}

using Judge = void (*)(const control::Response &);

void InkVersions(const control::Response &r)
{
    try {
        Text(nlohmann::json(control::InkVersions().ParseResponse(r).payload));
    } catch (const Error &) {}
}

void InkCartridges(const control::Response &r)
{
    try {
        Text(control::InkCartridgeStatus().ParseResponse(r).status);
    } catch (const Error &) {}
}

void Dump(const control::Response &r)
{
    if (control::TryNewCommand(1, nullptr).ParseResponse(r).size() != 29 + 3 * r.data.size())
        abort();
}

const Judge kJudges[] = {
    Status<control::RealtimeStatus>,
    Status<control::RealtimeStatusEx>,
    Status<control::RealtimeStatusZtq8>,
    Status<control::RealtimeStatusZtq8Hv>,
    Status<control::RealtimeStatusZtq8HvEnhance>,
    Status<control::RealtimeStatusZtq8HvEnhanceEx>,
    Status<control::RealtimeStatusZtq510>,
    Status<control::RealtimeStatusZtq510Ex>,
    Status<control::LiveStatus>,
    Status<control::LiveStatusZtq8>,
    Status<control::LiveStatusZtq8Hv>,
    Status<control::LiveStatusZtq8HvEnhance>,
    Status<control::LiveStatusZtq510>,
    InkVersions,
    InkCartridges,
    Dump,
};

} // namespace

// Form byte (0: bytes, 1: connection into a record, 2: connection piece by
// piece into the parts-log reader), request byte (which request judges the
// reply), packet size (16 bits), then the printer's bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzReader r(data, size);
    const uint8_t form = r.U8() % 3;
    const Judge judge = kJudges[r.U8() % (sizeof kJudges / sizeof kJudges[0])];
    const size_t packet = std::max<size_t>(1, r.U16());
    const std::vector<uint8_t> bytes = r.Rest();
    try {
        if (form == 0) {
            control::Response got = control::Response::Parse(SequenceRef<uint8_t>(bytes));
            // Missing payload bytes are completed with zeros, but only so far.
            if (got.data.size() > bytes.size() + (1 << 20))
                abort();
            judge(got);
        } else if (form == 1) {
            Replies connection(bytes, packet);
            BasicInputStream<char> in(connection, kReadBuffer);
            control::Response got = control::Response::Parse(in);
            if (got.data.size() + control::kFrameHeaderSize > bytes.size())
                abort(); // every payload byte came from the printer
            judge(got);
        } else {
            Replies connection(bytes, packet);
            BasicInputStream<char> in(connection, kReadBuffer);
            commands::FetchPartsLogResponseParser parser(control::PartsLog::kReply,
                                                         [](const uint8_t *, size_t) { return true; });
            size_t total = 0;
            bool ended = false;
            control::Response::Parse(in, [&](uint32_t command, const uint8_t *p, size_t n) {
                if (ended || n > control::kPayloadPieceSize || (!p && n))
                    abort();
                ended = !p;
                total += n;
                parser.OnResponsePayload(command, p, n);
            });
            if (!ended || total + control::kFrameHeaderSize > bytes.size())
                abort();
            Text(parser.GetResponse().payload);
        }
    } catch (const Error &) {}
    return 0;
}
