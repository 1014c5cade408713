// Reply frames of the network control port read in all three ways (from the
// bytes, from a connection into a record, from a connection piece by piece),
// the connection cut into packets of any size, one size or varying, the
// three readings compared, and the reply handed to the request that would
// have asked for it.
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

// The printer's bytes as a connection brings them: in packets of one size,
// or, varying, of sizes from 1 to that size drawn from a sequence the size
// starts.
class Replies : public Stream {
public:
    Replies(const std::vector<uint8_t> &bytes, size_t packet, bool varying)
        : bytes_(bytes), packet_(packet), varying_(varying), state_(uint32_t(packet) * 2654435761u + 1)
    {}
    bool SendData(const uint8_t *, size_t) override { return true; }
    size_t RecieveData(std::vector<uint8_t> &buffer, bool &ok) override
    {
        size_t piece = packet_;
        if (varying_) {
            state_ ^= state_ << 13;
            state_ ^= state_ >> 17;
            state_ ^= state_ << 5;
            piece = 1 + state_ % packet_;
        }
        const size_t n = std::min({buffer.size(), piece, bytes_.size() - at_});
        ok = n > 0;
        if (n)
            std::memcpy(buffer.data(), bytes_.data() + at_, n);
        at_ += n;
        return n;
    }

private:
    const std::vector<uint8_t> &bytes_;
    size_t packet_;
    bool varying_;
    uint32_t state_;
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
        const std::vector<uint8_t> payload = control::InkVersions().ParseResponse(r).payload;
        // A JSON copy takes 16 bytes a byte: a payload completed with zeros up
        // to its announced length would pass the allocation limit here alone.
        if (payload.size() <= 64 * 1024)
            Text(nlohmann::json(payload));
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

struct Parsed {
    bool ok = false;
    control::Response response;
};

Parsed FromBytes(const std::vector<uint8_t> &bytes)
{
    Parsed p;
    try {
        p.response = control::Response::Parse(SequenceRef<uint8_t>(bytes));
        p.ok = true;
        // Missing payload bytes are completed with zeros, but only so far.
        if (p.response.data.size() > bytes.size() + (1 << 20))
            abort();
    } catch (const Error &) {}
    return p;
}

Parsed FromConnection(const std::vector<uint8_t> &bytes, size_t packet, bool varying)
{
    Parsed p;
    Replies connection(bytes, packet, varying);
    BasicInputStream<char> in(connection, kReadBuffer);
    try {
        p.response = control::Response::Parse(in);
        p.ok = true;
        if (p.response.data.size() + control::kFrameHeaderSize > bytes.size())
            abort(); // every payload byte came from the printer
    } catch (const Error &) {}
    return p;
}

// The payload piece by piece: whole pieces of 1024 bytes, one of the rest
// (empty when nothing is left), the end mark; collected into a response.
Parsed InPieces(const std::vector<uint8_t> &bytes, size_t packet, bool varying, bool partsLog)
{
    Parsed p;
    Replies connection(bytes, packet, varying);
    BasicInputStream<char> in(connection, kReadBuffer);
    commands::FetchPartsLogResponseParser parser(control::PartsLog::kReply,
                                                 [](const uint8_t *, size_t) { return true; });
    bool ended = false, shortPiece = false;
    try {
        control::Response::Parse(in, [&](uint32_t command, const uint8_t *d, size_t n) {
            if (ended || n > control::kPayloadPieceSize || (!d && n) || (d && shortPiece))
                abort(); // a piece after the end mark or after a short piece
            ended = !d;
            shortPiece = n < control::kPayloadPieceSize;
            p.response.command = uint16_t(command);
            if (d)
                p.response.data.insert(p.response.data.end(), d, d + n);
            if (partsLog)
                parser.OnResponsePayload(command, d, n);
        });
        if (!ended || !shortPiece)
            abort(); // no end mark, or no last piece shorter than a whole one
        p.ok = true;
        if (partsLog)
            Text(parser.GetResponse().payload);
    } catch (const Error &) {}
    return p;
}

bool Same(const Parsed &a, const Parsed &b)
{
    return a.response.command == b.response.command && a.response.data == b.response.data;
}

} // namespace

// Form byte (bit 0-1: which form the request judges, 0 bytes, 1 connection
// into a record, 2 connection piece by piece into the parts-log reader; bit
// 2: packets of varying size), request byte (which request judges the
// reply), packet size (16 bits), then the printer's bytes. All three forms
// read the bytes and must agree: a frame the connection brought whole reads
// the same in each.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzReader r(data, size);
    const uint8_t formByte = r.U8();
    const uint8_t form = formByte % 3;
    const bool varying = formByte & 4;
    const Judge judge = kJudges[r.U8() % (sizeof kJudges / sizeof kJudges[0])];
    const size_t packet = std::max<size_t>(1, r.U16());
    const std::vector<uint8_t> bytes = r.Rest();

    const Parsed whole = FromBytes(bytes);
    const Parsed record = FromConnection(bytes, packet, varying);
    const Parsed pieces = InPieces(bytes, packet, varying, false);
    if (record.ok != pieces.ok || (record.ok && (!whole.ok || !Same(whole, record) || !Same(record, pieces))))
        abort(); // the forms read one frame differently
    if (form == 2)
        (void)InPieces(bytes, packet, varying, true); // the pieces straight into the parts-log reader
    const Parsed &judged = form == 0 ? whole : record;
    if (judged.ok && form != 2) {
        try {
            judge(judged.response);
        } catch (const Error &) {}
    }
    return 0;
}
