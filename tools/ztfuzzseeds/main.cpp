// ztfuzzseeds CORPUS_FOLDER: writes seed inputs for the fuzz targets that
// read what printers send (SNMP answers, USB device ids, status records, reply
// jobs), for the print-file copy, trans files, option records, the
// addon's printer-log reader, the spool band file, the C interface's
// calls (BidiSeeds.cpp) and the filter's options (FilterSeeds.cpp), into
// CORPUS_FOLDER/<target>/.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "PrintFileSeeds.h"
#include "XVTransFile.h"
#include "ZTQ510Option.h"
#include "sim/Commands.h"
#include "sim/ControlPort.h"
#include "SpoolBandFile.h"
#include "sim/SnmpAgent.h"
#include "sim/StatusRecords.h"
#include "sim/Wire.h"

using ztsim::Bytes;

bool ImageSeeds(const std::string &root);
bool BidiSeeds(const std::string &root);
bool FilterSeeds(const std::string &root);
bool ExportSeeds(const std::string &root);

namespace {

std::string root;

bool Write(const std::string &target, const std::string &name, const Bytes &b)
{
    const std::string folder = root + "/" + target;
    mkdir(folder.c_str(), 0755);
    const std::string path = folder + "/" + name;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

// One BER element with a short or two-byte length.
Bytes Tlv(uint8_t tag, const Bytes &content)
{
    Bytes b{tag};
    if (content.size() < 128) {
        b.push_back(uint8_t(content.size()));
    } else {
        b.push_back(0x82);
        ztsim::Put16(b, uint16_t(content.size()));
    }
    b.insert(b.end(), content.begin(), content.end());
    return b;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes b;
    for (const Bytes &p : parts)
        b.insert(b.end(), p.begin(), p.end());
    return b;
}

// SNMP v2c GET of the device id (1.3.6.1.4.1.2699.1.2.1.2.1.1.3.1).
Bytes DeviceIdRequest(const std::string &community)
{
    const Bytes oid{0x2B, 6, 1, 4, 1, 0x95, 0x0B, 1, 2, 1, 2, 1, 1, 3, 1};
    const Bytes varbind = Tlv(0x30, Cat({Tlv(0x06, oid), Tlv(0x05, {})}));
    const Bytes pdu = Tlv(0xA0, Cat({Tlv(0x02, {0x12}), Tlv(0x02, {0}), Tlv(0x02, {0}), Tlv(0x30, varbind)}));
    return Tlv(0x30, Cat({Tlv(0x02, {1}), Tlv(0x04, Bytes(community.begin(), community.end())), pdu}));
}

// A GET answer whose one variable has the given value element: the value
// syntaxes the simulator's agent never sends.
Bytes DeviceIdAnswer(const Bytes &value)
{
    const Bytes oid{0x2B, 6, 1, 4, 1, 0x95, 0x0B, 1, 2, 1, 2, 1, 1, 3, 1};
    const Bytes varbind = Tlv(0x30, Cat({Tlv(0x06, oid), value}));
    const Bytes pdu = Tlv(0xA2, Cat({Tlv(0x02, {0x12}), Tlv(0x02, {0}), Tlv(0x02, {0}), Tlv(0x30, varbind)}));
    return Tlv(0x30, Cat({Tlv(0x02, {1}), Tlv(0x04, {'k', 'e', 's', 't', 'i', 'n'}), pdu}));
}

bool SnmpSeeds()
{
    bool ok = true;
    const struct {
        const char *name;
        Bytes value;
    } values[] = {
        {"bits", Tlv(0x03, {0, 0xA5})},
        {"oid", Tlv(0x06, {0x2B, 6, 1, 2, 1})},
        {"ip-address", Tlv(0x40, {192, 168, 0, 10})},
        {"counter32", Tlv(0x41, {0x01, 0x00, 0x00, 0x00, 0x01})},
        {"gauge32", Tlv(0x42, {0x7F})},
        {"time-ticks", Tlv(0x43, {0x12, 0x34})},
        {"opaque", Tlv(0x44, {1, 2, 3})},
        {"counter64", Tlv(0x46, {0x01, 0, 0, 0, 0, 0, 0, 1})},
        {"unsigned32", Tlv(0x47, {0x05})},
        {"no-such-instance", Tlv(0x81, {})},
        {"end-of-mib-view", Tlv(0x82, {})},
    };
    for (const auto &v : values)
        ok = Write("fuzz_snmp_answer", v.name, DeviceIdAnswer(v.value)) && ok;
    const struct {
        const char *name;
        ztsim::SnmpMode mode;
        const char *deviceId;
    } rows[] = {
        {"answer", ztsim::SnmpMode::Answer, nullptr},
        {"answer-ztq8", ztsim::SnmpMode::Answer, "MFG:Vantrel;CMD:ZT;MDL:ZTQ880;CLS:PRINTER;"},
        {"no-such-object", ztsim::SnmpMode::NoSuchObject, nullptr},
        {"wrong-type", ztsim::SnmpMode::WrongType, nullptr},
        {"error-status", ztsim::SnmpMode::ErrorStatus, nullptr},
    };
    for (const auto &row : rows) {
        ztsim::SnmpConfig config;
        config.mode = row.mode;
        ztsim::PrinterState state;
        if (row.deviceId)
            state.deviceId = row.deviceId;
        auto answer = ztsim::AnswerSnmp(DeviceIdRequest(config.community), config, state);
        ok = answer && Write("fuzz_snmp_answer", row.name, *answer) && ok;
    }
    return ok;
}

// Index of each record in fuzz_status_records' parser table: its first byte.
uint8_t StatusIndex(ztsim::StatusKind kind)
{
    using K = ztsim::StatusKind;
    switch (kind) {
    case K::Realtime: return 0;
    case K::RealtimeEx: return 1;
    case K::Live: return 2;
    case K::Ztq8Realtime: return 3;
    case K::Ztq8Live: return 4;
    case K::Ztq510Realtime: return 5;
    case K::Ztq510RealtimeEx: return 6;
    case K::Ztq510Live: return 7;
    case K::Ztq8HvRealtime: return 8;
    case K::Ztq8HvLive: return 9;
    case K::Ztq8HvEnhanceRealtime: return 10;
    case K::Ztq8HvEnhanceLive: return 11;
    case K::Ztq8HvEnhanceEx: return 12;
    }
    return 0;
}
constexpr uint8_t kInkCartridgeIndex = 13;

bool StatusSeeds()
{
    bool ok = true;
    for (const ztsim::StatusLayout &layout : ztsim::StatusLayouts()) {
        std::string name = layout.name;
        for (char &c : name)
            if (c == ' ')
                c = '-';
        Bytes seed{StatusIndex(layout.kind)};
        const Bytes record = ztsim::BuildStatusRecord(layout.kind, 7).bytes;
        seed.insert(seed.end(), record.begin(), record.end());
        ok = Write("fuzz_status_records", name, seed) && ok;
    }
    Bytes seed{kInkCartridgeIndex};
    const Bytes block = ztsim::BuildInkCartridgeReply(7).bytes;
    seed.insert(seed.end(), block.begin(), block.end());
    return Write("fuzz_status_records", "ink-cartridges", seed) && ok;
}

// The answers the fake USB printer of fuzz_usb_device gives, in the order
// it is asked: status byte (0 success), 16-bit length, bytes.
void Answer(Bytes &s, const Bytes &bytes)
{
    s.push_back(0);
    ztsim::Put16(s, uint16_t(bytes.size()));
    s.insert(s.end(), bytes.begin(), bytes.end());
}

bool UsbSeed()
{
    const std::string id = ztsim::PrinterState().deviceId;
    Bytes reply;
    ztsim::Put16(reply, uint16_t(id.size() + 2));
    reply.insert(reply.end(), id.begin(), id.end());
    Bytes s;
    for (int i = 0; i < 4; ++i)  // device id, its MDL, MFG and CMD fields
        Answer(s, reply);
    s.push_back(250);  // room for the string
    const std::string serial = "VT0001";
    Bytes descriptor{uint8_t(2 + 2 * serial.size()), 3};
    for (char c : serial)
        descriptor.insert(descriptor.end(), {uint8_t(c), 0});
    Answer(s, Bytes(descriptor.begin(), descriptor.begin() + 2));
    Answer(s, descriptor);
    s.push_back(1);  // look for the model "ZTQ510"
    s.push_back(0);  // one device
    s.insert(s.end(), {0x12, 0x34, 0x00, 0x01, 0x01, 0x10, 0x00, 0x00, 0x00});  // ids, location, no serial
    s.push_back(0);                                                            // opens
    Answer(s, reply);
    // Interface 0, setting 0: bulk out 1, bulk in 0x82, interrupt in 0x83.
    s.insert(s.end(), {1, 0, 0, 3, 0x01, 2, 0x02, 0x00, 0x82, 2, 0x02, 0x00, 0x83, 3, 0x00, 0x40, 0});
    s.push_back(0);       // claimed
    Answer(s, Bytes{0});  // current setting 0
    Bytes status(40, 0x5A);
    Answer(s, status);  // bulk read
    return Write("fuzz_usb_device", "printer", s);
}

// Replies to fuzz_job_client's request (job 0x01020304: maintenance mode,
// then the host name): kind byte, stream and port packet sizes, the bytes.
bool JobClientSeeds()
{
    ztsim::PrinterState state;
    Bytes name = ztsim::ResultReply(state, 4);
    name.resize(4 + 64, 0);
    std::memcpy(name.data() + 4, "ztq510-printer", 14);
    const std::vector<ztsim::ReplyCommand> answer{{48, ztsim::ResultReply(state, 16)}, {64, name}};
    const Bytes ours = ztsim::ReplyJob(0x01020304, answer);
    const Bytes other = ztsim::ReplyJob(0x0A0B0C0D, {{48, ztsim::ResultReply(state, 16)}});
    auto seed = [](uint8_t kind, uint16_t packet, uint16_t maxPacket, const Bytes &bytes) {
        Bytes s{kind};
        ztsim::Put16(s, packet);
        ztsim::Put16(s, maxPacket);
        s.insert(s.end(), bytes.begin(), bytes.end());
        return s;
    };
    Bytes usbTwo = other;
    usbTwo.insert(usbTwo.end(), ours.begin(), ours.end());
    Bytes blocks = ztsim::Block(other);
    const Bytes oursBlock = ztsim::Block(ours);
    blocks.insert(blocks.end(), oursBlock.begin(), oursBlock.end());
    // fuzz_ztq2_job takes the same bytes as one job, one block or a stream.
    bool ok = Write("fuzz_ztq2_job", "reply-job", ours) && Write("fuzz_ztq2_job", "reply-block", oursBlock) &&
              Write("fuzz_ztq2_job", "two-blocks", blocks);
    return ok && Write("fuzz_job_client", "usb-jobs", seed(0, 512, 512, ours)) &&
           Write("fuzz_job_client", "usb-other-job-first-commands", seed(2, 64, 0, usbTwo)) &&
           Write("fuzz_job_client", "usb-pieces", seed(4, 7, 512, ours)) &&
           Write("fuzz_job_client", "network-jobs", seed(1, 4096, 0, ztsim::Block(ours))) &&
           Write("fuzz_job_client", "network-other-block-first-commands", seed(3, 100, 0, blocks)) &&
           Write("fuzz_job_client", "network-pieces", seed(5, 13, 0, ztsim::Block(ours)));
}

// Control-port replies as the simulated printer sends them: one per command
// of its control table, read as bytes or from a connection, judged by the
// request that asks for it (the fuzz target's request order is the table's);
// the parts log piece by piece, and a reply behind garbage.
bool ControlFrameSeeds()
{
    auto seed = [](uint8_t form, uint8_t request, uint16_t packet, const Bytes &bytes) {
        Bytes s{form, request};
        ztsim::Put16(s, packet);
        s.insert(s.end(), bytes.begin(), bytes.end());
        s.push_back(0);  // a byte behind the frame, as printers pad
        return s;
    };
    bool ok = true;
    const auto &rows = ztsim::ControlTable();
    for (size_t i = 0; i < rows.size(); ++i) {
        ztsim::PrinterState state;
        state.statusSeed = uint32_t(i + 1);
        Bytes request(rows[i].payloadSize, 0);
        if (rows[i].command == 11)
            request[7] = 64;  // parts log: 64 bytes of it
        const Bytes frame = ztsim::ControlFrame(rows[i].reply, rows[i].build(state, request));
        const uint8_t form = rows[i].command == 11 ? 2 : uint8_t(i % 2);
        char name[32];
        std::snprintf(name, sizeof name, "reply-%04x", unsigned(rows[i].reply));
        ok = Write("fuzz_control_frames", name, seed(form, uint8_t(i), uint16_t(1 + 97 * i), frame)) && ok;
    }
    Bytes noisy = {'x', '@', 'y', '@', 'z'};
    const Bytes frame = ztsim::ControlFrame(0x119, {0, 0, 0, 0, 0, 5, 1, 5});
    noisy.insert(noisy.end(), frame.begin(), frame.end());
    return Write("fuzz_control_frames", "garbage-first", seed(1, 13, 3, noisy)) && ok;
}

// Trans files from the pipeline's trans-file writer: a mask with a solid
// block (raw spans) and a ramp (PackBits spans), and an all-kept page.
int32_t Collect(const uint8_t *data, int32_t length, void *param, int8_t pad4, int32_t, int8_t flush)
{
    auto *out = static_cast<Bytes *>(param);
    if (flush || length < 0)
        return 0;
    out->insert(out->end(), data, data + length);
    while (pad4 && out->size() % 4)
        out->push_back(0);
    return 0;
}

bool TransFile(const std::string &name, int32_t width, int32_t height, uint8_t (*pixel)(int32_t x, int32_t y))
{
    Bytes out;
    uint32_t err = 0;
    _MAKE_TRANS_FILE_PARAM *w = OpenXVMakeTransFileParamToOutput(Collect, &out, 0, width, 1, 2, &err);
    if (!w || w == reinterpret_cast<_MAKE_TRANS_FILE_PARAM *>(~uintptr_t{0}))
        return false;
    const int32_t stride = (3 * width + 3) & ~3;
    Bytes rgb(size_t(stride) * height, 0);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[size_t(y) * stride + 3 * x + c] = pixel(x, y);
    BAND_INFO band{};
    band.biSize = sizeof band;
    band.biWidth = width;
    band.biHeight = height;
    bool ok = XVMakeTransFile(w, rgb.data(), &band, 0) >= 0;
    ok = CloseXVMakeTransFileParam(w) >= 0 && ok;
    return ok && Write("fuzz_trans_file", name, out);
}

bool TransFileSeeds()
{
    return TransFile("block-and-ramp", 40, 12,
                     [](int32_t x, int32_t y) -> uint8_t {
                         if (y < 4)
                             return x >= 10 && x < 20 ? 0 : 255;
                         return y < 8 ? uint8_t(x * 6) : uint8_t(x < 30 ? 128 : 255);
                     }) &&
           TransFile("all-kept", 16, 3, [](int32_t, int32_t) -> uint8_t { return 255; });
}

// Option records: the default ZTQ510 record behind each model byte of
// fuzz_option_records (ZTQ510, ZTQ8, ZTQ8HV, ZTQ950HM, ZTQlux, N4QZ, and the
// ZTQ510 record through its JSON form).
bool OptionRecordSeeds()
{
    _ZTQ510_OPTION o;
    DefaultOption(&o);
    const char *const names[] = {"ztq510", "ztq8", "ztq8hv", "ztq950hm", "ztqlux", "n4qz", "ztq510-json"};
    bool ok = true;
    for (uint8_t model = 0; model < 7; ++model) {
        Bytes seed{model};
        const auto *p = reinterpret_cast<const uint8_t *>(&o);
        seed.insert(seed.end(), p, p + sizeof o);
        ok = Write("fuzz_option_records", names[model], seed) && ok;
    }
    return ok;
}

// A small print file: zero run, job start, header records with the job
// name, one layer, job end and the closing zero run.
Bytes PrintFile(bool jobName)
{
    Bytes b(2432, 0);
    const Bytes start{0x1B, 0x7C, 0x31, 0x30, 0x40, 0x0C, 0x50, 0x00};
    b.insert(b.end(), start.begin(), start.end());
    b.resize(b.size() + 24, 0);
    auto record = [&b](uint16_t code, const Bytes &payload) {
        b.insert(b.end(), {'#', '#'});
        ztsim::Put16(b, code);
        ztsim::Put32(b, uint32_t(payload.size()));
        b.insert(b.end(), payload.begin(), payload.end());
        while (b.size() % 4)
            b.push_back(0);
    };
    record(0x6F, Bytes{'#', '#', 0, 0x22, 1, 2, 3, 4});
    record(0x05, Bytes{0, 1, 0, 0, 0, 0, 0, 0});
    if (jobName)
        record(0x22, Bytes{'J', 'o', 'b', 0});
    record(0x08, Bytes{1, 0, 0, 0, 0, 0, 0, 0});
    record(0x50, Bytes(16, 2));
    record(0x57, Bytes{0, 0, 0, 0, 0x55, 0x66});
    record(0x51, Bytes(16, 0));
    const Bytes end{0x1B, 0x7C, 0x31, 0x30, 0x24, 0, 0, 0};
    b.insert(b.end(), end.begin(), end.end());
    b.resize(b.size() + 8 + 2048, 0);
    while (b.size() % 10240)
        b.push_back(0);
    return b;
}

bool PrintFileSeeds()
{
    // Chunk size, marker byte, name length and name, then the file.
    auto seed = [](uint16_t chunk, uint8_t marker, const std::string &name, const Bytes &file) {
        Bytes s;
        ztsim::Put16(s, chunk);
        s.push_back(marker);
        s.push_back(uint8_t(name.size()));
        s.insert(s.end(), name.begin(), name.end());
        s.insert(s.end(), file.begin(), file.end());
        return s;
    };
    return Write("fuzz_print_file_copy", "job-name", seed(4096, 0, "Job.xvq5", PrintFile(true))) &&
           Write("fuzz_print_file_copy", "marker-small-chunks", seed(7, 1, "Job.xvq5", PrintFile(true))) &&
           Write("fuzz_print_file_copy", "no-job-name", seed(1000, 0, "Other.xvq5", PrintFile(false)));
}

// Pipeline print files for the print-file reader and the command cutter.
bool PipelineFileSeeds()
{
    struct Seed {
        const char *name;
        void (*edit)(_ZTQ510_OPTION &);
        int32_t compression;
    } seeds[] = {
        {"garment", nullptr, 1},
        {"colour-only-raw", [](_ZTQ510_OPTION &o) { o.byInk = 0; }, 0},
        {"pause-zlib", [](_ZTQ510_OPTION &o) { o.bPause = 1, o.byPauseSpan = 30; }, 2},
        {"white-only", [](_ZTQ510_OPTION &o) { o.byInk = 1; }, 1},
    };
    bool ok = true;
    std::vector<Bytes> files;
    for (const Seed &s : seeds) {
        Bytes file;
        ok = PrintFileSeed(s.edit, s.compression, &file) && ok;
        ok = Write("fuzz_print_file_reader", s.name, file) && Write("fuzz_print_file_commands", s.name, file) && ok;
        files.push_back(file);
    }
    // The tools' target: tool, its level or pause, then the file.
    struct Tool {
        const char *name;
        uint8_t tool, param;
        size_t file;
    } tools[] = {
        {"extract-png-garment", 1, 0, 0}, {"print-time-pause", 2, 0, 2},   {"stack-colour", 3, 30, 1},
        {"stack-white-kind-garment", 4, 2, 0}, {"merge-white", 5, 0, 3}, {"split-garment", 6, 0, 0},
        {"divide-pause", 7, 3, 2},       {"polyester-pause", 8, 2, 2},  {"reversal-pause", 9, 1, 2},
    };
    for (const Tool &t : tools) {
        Bytes seed{t.tool, t.param};
        seed.insert(seed.end(), files[t.file].begin(), files[t.file].end());
        ok = Write("fuzz_print_file_tools", t.name, seed) && ok;
    }
    // Two files of their own (tool byte bit 4): the white file, then the colour file.
    struct Pair {
        const char *name;
        uint8_t tool, param;
        size_t white, colour;
    } pairs[] = {{"stack-white-on-colour", 3, 0, 3, 1}, {"merge-white-and-colour", 5, 0, 3, 1}};
    for (const Pair &p : pairs) {
        Bytes seed{uint8_t(p.tool | 0x10), p.param};
        ztsim::Put16(seed, uint16_t(files[p.white].size()));
        seed.insert(seed.end(), files[p.white].begin(), files[p.white].end());
        seed.insert(seed.end(), files[p.colour].begin(), files[p.colour].end());
        ok = Write("fuzz_print_file_tools", p.name, seed) && ok;
    }
    return ok;
}

// One printer-log record as a printer writes it: marker, clock, the word of
// added seconds, length, kind and level, the event code, the payload.
Bytes LogRecord(uint32_t clock, uint8_t added, uint8_t kind, uint8_t level, uint32_t code, const Bytes &payload)
{
    Bytes b{'E', 'd', 'G', 'e'};
    ztsim::Put32(b, clock);
    b.push_back(uint8_t(added >> 3));
    b.push_back(uint8_t((added & 7) << 5 | (payload.size() >> 8 & 0x1F)));
    b.push_back(uint8_t(payload.size()));
    b.push_back(uint8_t(kind << 3 | level));
    ztsim::Put32(b, code);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

// The addon's log reader: a mode byte (1 parts log, 2 summary text), a
// little-endian batch limit, then the bytes of a fetch.
bool AddonLogSeeds()
{
    auto seed = [](uint8_t mode, uint32_t limit, const Bytes &bytes) {
        Bytes s{mode, uint8_t(limit), uint8_t(limit >> 8), uint8_t(limit >> 16), uint8_t(limit >> 24)};
        s.insert(s.end(), bytes.begin(), bytes.end());
        return s;
    };
    const Bytes worked = LogRecord(0x12345678, 45, 4, 1, 0x91, {1, 2, 3, 4, 5, 6, 7, 8});
    const Bytes mixed = Cat({{'j', 'u', 'n', 'k'}, LogRecord(5, 0, 1, 4, 1, {}), LogRecord(5, 0, 2, 3, 2, {9}),
                             LogRecord(7, 3, 31, 7, 3, Bytes(40, 0x45)), LogRecord(0x80000000u, 0, 0, 0, 4, {}),
                             {'E', 'd', 'G', 'e'}});
    const std::string summary = R"({"digits_18_code":"510000000000000042","log_size":100,"serial_number":"ZT0001234"})";
    return Write("fuzz_addon_log", "worked-example", seed(0, 4096, worked)) &&
           Write("fuzz_addon_log", "event-log-small-batches", seed(0, 150, mixed)) &&
           Write("fuzz_addon_log", "parts-log", seed(1, 0, mixed)) &&
           Write("fuzz_addon_log", "summary", seed(2, 0, Bytes(summary.begin(), summary.end())));
}

// Spool band files from the print API's own writer, written by the fuzz
// target's writer as the print API writes them: per band mode 0222, the
// band's bytes, mode 0444. Polls byte, then the steps (op, argument).
Bytes SpoolScript(uint8_t polls, const std::vector<Bytes> &bands, size_t cutTail)
{
    Bytes s{polls};
    for (const Bytes &band : bands) {
        s.push_back(1);
        s.push_back(0);
        ztsim::Put16(s, uint16_t(band.size()));
        s.insert(s.end(), band.begin(), band.end());
        s.push_back(2);
    }
    if (cutTail) {
        s.push_back(3);
        ztsim::Put16(s, uint16_t(cutTail));
    }
    return s;
}

// One band (or the end marker) as the writer puts it in the file.
Bytes SpoolPiece(const ztapi::SpoolBandHeader *h, const Bytes &pixels)
{
    FILE *f = std::tmpfile();
    if (!f)
        return {};
    const bool ok = h ? ztapi::AppendSpoolBand(f, *h, pixels.data()) : ztapi::EndSpoolFile(f);
    Bytes b;
    std::rewind(f);
    for (int c; ok && (c = std::fgetc(f)) != EOF;)
        b.push_back(uint8_t(c));
    std::fclose(f);
    return b;
}

bool SpoolSeeds()
{
    Bytes rgb(size_t(6) * 3 * 3), rgba(size_t(6) * 2 * 4);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = uint8_t(i * 13);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = uint8_t(255 - i * 7);
    const ztapi::SpoolBandHeader first{6, 3, 3, 0}, second{6, 2, 4, 5};
    const Bytes a = SpoolPiece(&first, rgb), b = SpoolPiece(&second, rgba), end = SpoolPiece(nullptr, {});
    Bytes cut(a.begin(), a.begin() + 40);
    return !a.empty() && !b.empty() && !end.empty() &&
           Write("fuzz_spool_band_file", "two-bands", SpoolScript(2, {a, b, end}, 0)) &&
           Write("fuzz_spool_band_file", "end-marker", SpoolScript(1, {end}, 0)) &&
           Write("fuzz_spool_band_file", "cut-pixels", SpoolScript(3, {cut}, 0)) &&
           Write("fuzz_spool_band_file", "shrinks-after-band", SpoolScript(4, {a, b}, 20));
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ztfuzzseeds CORPUS_FOLDER\n");
        return 2;
    }
    root = argv[1];
    bool ok = SnmpSeeds();
    ok = StatusSeeds() && ok;
    ok = UsbSeed() && ok;
    ok = PrintFileSeeds() && ok;
    ok = JobClientSeeds() && ok;
    ok = ControlFrameSeeds() && ok;
    ok = TransFileSeeds() && ok;
    ok = OptionRecordSeeds() && ok;
    ok = PipelineFileSeeds() && ok;
    ok = ImageSeeds(root) && ok;
    ok = AddonLogSeeds() && ok;
    ok = SpoolSeeds() && ok;
    ok = BidiSeeds(root) && ok;
    ok = FilterSeeds(root) && ok;
    ok = ExportSeeds(root) && ok;
    if (!ok)
        std::fprintf(stderr, "ztfuzzseeds: could not write every seed\n");
    return ok ? 0 : 1;
}
