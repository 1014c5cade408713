// Reading the raw log and assembling its records.
#include "LogData.h"

#include <cstring>

#include "CallerFiles.h"

namespace ztctrl {
namespace {

// Event codes as the big-endian value of their four record bytes.
enum : uint32_t {
    kPowerOn = 0x00010000,
    kPowerOff = 0x00020000,
    kInit = 0x00140000,
    kJobName = 0x90080000,
    kJobStart = 0x90110000,
    kJobEntries = 0x90120000,
    kJobModes = 0x90140000,
    kPrintStart = 0x91000000,
    kPrintEnd = 0x91010000,
    kPrintCancel = 0x91020000,
    kCounter = 0x92000000,
};

constexpr uint8_t kEventBit = 0x04; // level byte: an event, not an error or warning
constexpr size_t kEntrySize = 16;   // one entry of 90 12 00 00
constexpr size_t kEntryBytes = 7;   // of which these are read

// Four bytes read as big-endian: 12 34 56 78 gives 0x12345678, the form in which the event codes
// above are compared.
uint32_t Be32(const uint8_t *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Four bytes read as little-endian, used only for the job's creation time: 12 34 56 78 gives
// 0x78563412.
uint32_t Le32(const uint8_t *p)
{
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// Text of a fixed field up to its first zero byte.
std::string Text(const uint8_t *p, size_t n)
{
    // Without a zero byte all n bytes become the text, so the result never reaches past the field.
    const void *end = std::memchr(p, 0, n);
    return std::string(reinterpret_cast<const char *>(p), end ? size_t(static_cast<const uint8_t *>(end) - p) : n);
}

// True only when neither four-byte half is all zero; keys failing this start no print and match no
// job.
bool NonZero(const uint8_t key[8])
{
    static const uint8_t zero[4] = {};
    return std::memcmp(key, zero, 4) != 0 && std::memcmp(key + 4, zero, 4) != 0;
}

uint32_t Code(const EDGE &e)
{
    return Be32(e.header + 8);
}

// Payload word i, big-endian, at byte 4 * i; bytes past `kept` read as zero because readEdge
// clears the record before reading.
uint32_t Word(const EDGE &e, size_t i)
{
    return Be32(e.payload + 4 * i);
}

uint64_t Clock(const EDGE &e)
{
    return Be32(e.header);
}

} // namespace

bool CLogData::openFile(const char *path)
{
    closeFile();
    if (path == nullptr)
        return false;
    file_ = ztfile::OpenRegularStream(path);
    return file_ != nullptr;
}

bool CLogData::openStream(FILE *stream)
{
    closeFile();
    file_ = stream;
    return file_ != nullptr;
}

bool CLogData::closeFile()
{
    if (file_ == nullptr)
        return false;
    std::fclose(file_);
    file_ = nullptr;
    return true;
}

bool CLogData::findEdge()
{
    // Scans in whole 4-byte steps from the current position, so only a marker on such a step is
    // found; on success the stream stands just after it.
    uint8_t word[4];
    while (file_ != nullptr && std::fread(word, 1, 4, file_) == 4)
        if (std::memcmp(word, "EdGe", 4) == 0)
            return true;
    return false;
}

const EDGE *CLogData::readEdge()
{
    edge_ = EDGE{};
    if (file_ == nullptr)
        return nullptr;
    std::fread(edge_.header, 1, kEdgeHeader, file_); // a header cut short still counts
    edge_.length = edge_.header[6];
    // The payload is rounded up to whole words: a length byte of 197 reads 200 bytes, and 255
    // reads 256, of which 244 are kept and 12 skipped.
    const size_t bytes = (edge_.length + 3) / 4 * 4;
    edge_.kept = bytes < kEdgePayload ? bytes : kEdgePayload;
    if (std::fread(edge_.payload, 1, edge_.kept, file_) != edge_.kept)
        return nullptr;
    // Words past what a record keeps are read and dropped, never stored.
    uint8_t rest[16];
    for (size_t left = bytes - edge_.kept; left > 0;) {
        const size_t n = left < sizeof rest ? left : sizeof rest;
        if (std::fread(rest, 1, n, file_) != n)
            return nullptr;
        left -= n;
    }
    return &edge_;
}

bool CLogData::countEdge()
{
    // Each record is offered to all four handlers, which read edge_ and ignore codes they do not
    // handle; reading stops at the end of the stream or at the first payload cut short.
    bool any = false;
    while (findEdge() && readEdge() != nullptr) {
        any = true;
        caseEdgeJob();
        caseEdgePrint();
        caseEdgeOper();
        caseEdgeMaint();
    }
    return any;
}

void CLogData::caseEdgeJob()
{
    const EDGE &e = edge_;
    const uint8_t *p = e.payload;
    switch (Code(e)) {
    case kJobStart: {
        // A new job start drops any job still waiting for its print start.
        job_.reset(new TJOB{});
        TJOB &j = *job_;
        std::memcpy(j.key, p, 8);
        j.create = Le32(p + 158);
        j.platen = Text(p + 52, 8);
        // 0 when payload byte 11 is zero, else 1 when byte 10 is zero, else 2; InkSelect writes
        // these as Color Only, White Only and Color+White.
        j.inkSelect = p[11] == 0 ? 0 : p[10] == 0 ? 1 : 2;
        j.eco = p[186];
        j.highlight = p[171];
        j.mask = p[169];
        j.blackInk = p[167];
        j.minWhite = p[185];
        j.transFlag = p[172];
        std::memcpy(j.trans, p + 173, 3);
        j.choke = p[177];
        j.saturation = p[162];
        j.brightness = p[184];
        j.contrast = p[163];
        j.volume = p[164];
        j.uniDirection = p[166];
        for (int i = 0; i < 4; ++i) {
            j.colour[i] = Be32(p + 60 + 4 * i);
            j.white[i] = Be32(p + 108 + 4 * i);
        }
        // The exact ink amounts in hundredths at bytes 188 to 195 are taken only when the record
        // holds them; otherwise they stay 0 and the ink is estimated from the counts.
        if (e.length >= 196) {
            j.colourHundredths = Be32(p + 192);
            j.whiteHundredths = Be32(p + 188);
        }
        break;
    }
    case kJobName:
        if (job_)
            job_->name = Text(p + 4, 32);
        break;
    case kJobEntries: {
        // The entry is chosen by the record: it must lie in what was read.
        const uint64_t at = uint64_t(Word(e, 1)) * kEntrySize;
        // Example: entry index 3 starts at byte 48 and needs at least 55 kept bytes.
        if (!job_ || at + kEntryBytes > e.kept)
            break;
        const uint8_t *entry = p + at;
        job_->resolution = uint16_t(entry[0] << 8 | entry[1]);
        job_->multipass = entry[4];
        job_->pause = entry[5];
        // Zero when pause is off, else by byte 6: up to 25 gives 1, 26 to 45 gives 2, 46 to 70
        // gives 3, more gives 4; so 40 gives 2.
        job_->doubleLevel = entry[5] == 0 ? 0 : entry[6] <= 25 ? 1 : entry[6] <= 45 ? 2 : entry[6] <= 70 ? 3 : 4;
        break;
    }
    case kJobModes:
        if (job_) {
            job_->cutSheet = p[18];
            job_->roll = p[20];
            job_->whiteEnhanceNonBleed = p[23];
            job_->whiteEnhance = p[24];
            job_->bleedReduce = p[27];
        }
        break;
    case kPrintStart:
        if (job_) {
            // A job is filed only when a print starts; a job never followed by a print start is
            // not kept.
            jobs_.push_back(*job_);
            job_.reset();
        }
        break;
    default:
        break;
    }
}

void CLogData::caseEdgePrint()
{
    const EDGE &e = edge_;
    switch (Code(e)) {
    case kPrintStart:
        // Any print still open is dropped, and a start whose key fails NonZero tracks nothing, so
        // its counters and end are ignored.
        print_.reset();
        if (NonZero(e.payload)) {
            print_.reset(new TPRINT{});
            std::memcpy(print_->key, e.payload, 8);
            print_->start = Clock(e);
        }
        break;
    case kCounter: {
        const uint32_t n = Word(e, 1);
        if (!print_ || Word(e, 0) != 4 || n < 1 || n > 7)
            break;
        TPRINT &t = *print_;
        // Head group 1 counts all four purges, 2 counts K and MCY, 3 counts W1 and W234, and 4 to
        // 7 count K, MCY, W1 and W234 alone.
        const bool k = n == 1 || n == 2 || n == 4, mcy = n == 1 || n == 2 || n == 5;
        const bool w1 = n == 1 || n == 3 || n == 6, w234 = n == 1 || n == 3 || n == 7;
        t.purgeK += k;
        t.purgeMCY += mcy;
        t.purgeW1 += w1;
        t.purgeW234 += w234;
        break;
    }
    case kPrintEnd:
        if (print_) {
            // Words 2 and 3 give temperature and humidity; a print is filed only here, so a
            // cancelled or restarted print never is.
            print_->end = Clock(e);
            print_->temperature = Word(e, 2);
            print_->humidity = Word(e, 3);
            prints_.push_back(*print_);
            print_.reset();
        }
        break;
    case kPrintCancel:
        print_.reset();
        break;
    default:
        break;
    }
}

void CLogData::caseEdgeOper()
{
    const EDGE &e = edge_;
    TEVENT ev{};
    ev.clock = Clock(e);
    const uint32_t code = Code(e);
    switch (code) {
    case kPrintStart:
        // A print start keeps its first eight payload bytes, the job key that OperText looks up.
        std::memcpy(ev.bytes, e.payload, 8);
        // fall through
    case kPowerOn:
    case kPrintEnd:
    case kPowerOff:
    case kPrintCancel:
    case kInit:
        ev.kind = code;
        break;
    default:
        // Other codes are kept only as errors or warnings: a level byte with the event bit drops
        // the record, and its low two bits become the level.
        if (e.header[7] & kEventBit)
            return;
        ev.isLevel = true;
        ev.kind = e.header[7] & 3u;
        ev.param1 = code;
        break;
    }
    oper_.push_back(ev);
}

void CLogData::caseEdgeMaint()
{
    const EDGE &e = edge_;
    TEVENT ev{};
    ev.clock = Clock(e);
    ev.kind = Code(e);
    // These two codes carry their parameters in words 1 and 2, all others in words 0 and 1.
    const bool laterWords = ev.kind == 0x30660000 || ev.kind == 0x30910000;
    ev.param1 = Word(e, laterWords ? 1 : 0);
    ev.param2 = Word(e, laterWords ? 2 : 1);
    std::memcpy(ev.bytes, e.payload, sizeof ev.bytes);
    if (ev.kind == 0x12620000)
        ev.text = Text(e.payload, e.kept);
    if (IsMaintCode(ev.kind))
        maint_.push_back(ev);
}

const TJOB *CLogData::findJob(const uint8_t key[8]) const
{
    // Returns the first filed job with the same key, as a pointer into jobs_.
    if (!NonZero(key))
        return nullptr;
    for (const TJOB &j : jobs_)
        if (std::memcmp(j.key, key, 8) == 0)
            return &j;
    return nullptr;
}

} // namespace ztctrl
