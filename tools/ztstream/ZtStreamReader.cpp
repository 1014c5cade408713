/*
 * Parses a byte stream made of a job start, framed records and a job end into a Stream, and
 * collects each deviation it finds as a text line in problems instead of stopping at the first.
 * Read runs Walker::Walk to split the bytes into Record entries whose payload pointers point into
 * the caller's buffer. Only when a job end was found does it go on to the checksum, layout and
 * per-record checks over that list. Walker holds the buffer and a reference to the Stream it
 * fills, so every check reads the fields Walk set.
 */
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>

#include "ZtStream.h"

namespace ztstream {

// Lengths, codes and sums are read big-endian, while the job ids at byte 8 of the start and of the
// end are read with LE32.
uint16_t BE16(const uint8_t *p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t BE32(const uint8_t *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t LE32(const uint8_t *p) { return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]; }

// Sums the bytes as big-endian 32-bit words modulo 2^32, padding a short last word with zeros on
// the right: bytes 01 02 03 04 05 give 0x01020304 + 0x05000000 = 0x06020304.
uint32_t WordSum(const uint8_t *p, size_t n)
{
    uint32_t s = 0;
    for (size_t i = 0; i < n; ++i)
        s += uint32_t(p[i]) << (8 * (3 - i % 4));
    return s;
}

// Each problem ends in a newline; the result is empty when no problem was noted.
std::string Stream::Problems() const
{
    std::string s;
    for (const auto &p : problems)
        s += p + "\n";
    return s;
}

// The pointers point into records in stream order and stay valid only while records is not resized
// and the Stream lives.
std::vector<const Record *> Stream::All(uint16_t code) const
{
    std::vector<const Record *> v;
    for (const auto &r : records)
        if (r.code == code)
            v.push_back(&r);
    return v;
}

// Stops at the first match and returns nullptr when no record has the code.
const Record *Stream::First(uint16_t code) const
{
    for (const auto &r : records)
        if (r.code == code)
            return &r;
    return nullptr;
}

namespace {

const uint8_t kStart[8] = {0x1B, 0x7C, 0x31, 0x30, 0x40, 0x0C, 0x50, 0x00};
const uint8_t kEnd[8] = {0x1B, 0x7C, 0x31, 0x30, 0x24, 0, 0, 0};
constexpr uint16_t kChecksum = 0x31, kJobChecksum = 0x32, kLayer = 0x50, kEndGraphics = 0x51,
                   kLayout = 0x54, kLineNumber = 0x56;

struct Walker {
    const uint8_t *d;
    size_t n;
    Stream &s;

    // Formats into a 256-byte buffer, so a message longer than 255 characters is cut short before
    // it is stored.
    void Problem(const char *fmt, ...) __attribute__((format(printf, 2, 3)))
    {
        char buf[256];
        va_list ap;
        va_start(ap, fmt);
        vsnprintf(buf, sizeof buf, fmt, ap);
        va_end(ap);
        s.problems.push_back(buf);
    }

    // Returns true for an empty range where from equals to.
    bool Zero(size_t from, size_t to) const
    {
        for (size_t i = from; i < to; ++i)
            if (d[i] != 0)
                return false;
        return true;
    }

    // A framing error returns at once and keeps the records found so far; content errors are noted
    // and the walk goes on.
    void Walk()
    {
        size_t pos = 0;
        // Leading zero bytes are skipped and counted before the 32-byte job start is looked for.
        while (pos < n && d[pos] == 0)
            ++pos;
        s.leadZeros = pos;
        if (pos + 32 > n || std::memcmp(d + pos, kStart, sizeof kStart) != 0) {
            Problem("no job start at %zu", pos);
            return;
        }
        s.hasStart = true;
        // Bytes 8 to 15 of the start hold the fields below; the sum over all 32 bytes is kept for
        // a checksum record that comes first.
        s.jobId = LE32(d + pos + 8);
        s.jobKind = d[pos + 12];
        s.layerCount = d[pos + 13];
        s.repeatTotal = d[pos + 14];
        s.outputKind = d[pos + 15];
        s.startWordSum = WordSum(d + pos, 32);
        if (!Zero(pos + 16, pos + 32))
            Problem("job start bytes 16-31 not zero");
        pos += 32;
        // Records before the first layer record get layer -1, and each layer record moves to the
        // next index, so the first layer is 0.
        int layer = -1;
        while (pos < n) {
            // At every position the 16-byte job end is tried before a record header; it carries
            // the job id at 8 and the trailer size at 12.
            if (pos + 16 <= n && std::memcmp(d + pos, kEnd, sizeof kEnd) == 0) {
                s.hasEnd = true;
                s.endOffset = pos;
                s.endJobId = LE32(d + pos + 8);
                s.trailerSize = BE32(d + pos + 12);
                pos += 16;
                break;
            }
            // Any other element needs an 8-byte header that starts with two '#' bytes and has a
            // big-endian code at 2.
            if (pos + 8 > n || d[pos] != '#' || d[pos + 1] != '#') {
                Problem("no record at %zu", pos);
                return;
            }
            Record r;
            r.offset = pos;
            r.code = BE16(d + pos + 2);
            size_t headLen = 8, padded;
            if (r.code == kChecksum || r.code == kJobChecksum) {
                /* Fixed 16 bytes: a 16-bit length 8, the payload, two zero bytes. */
                if (pos + 16 > n) {
                    Problem("checksum record at %zu cut short", pos);
                    return;
                }
                // The payload at 6 holds a 32-bit sequence number and then a 32-bit sum, which
                // CheckChecksums reads.
                r.length = BE16(d + pos + 4);
                if (r.length != 8)
                    Problem("checksum record at %zu has length %u", pos, r.length);
                r.payload = d + pos + 6;
                r.size = 16;
                r.wordSum = WordSum(d + pos, 16);
                if (d[pos + 14] || d[pos + 15])
                    Problem("checksum record at %zu: tail not zero", pos);
            } else {
                // Other records have a 32-bit length at 4 and a payload padded to a multiple of 4:
                // length 5 gives padded 8 and size 16.
                r.length = BE32(d + pos + 4);
                padded = (uint64_t(r.length) + 3) & ~uint64_t(3);
                // The sum is done in 64 bits so that a length near 2^32 cannot wrap around and
                // pass the bound check.
                if (uint64_t(pos) + headLen + padded > n) {
                    Problem("record 0x%02X at %zu: length %u runs past the end", r.code, pos, r.length);
                    return;
                }
                r.payload = d + pos + headLen;
                r.size = headLen + padded;
                // The word sum covers the header and payload but not the zero padding.
                r.wordSum = WordSum(d + pos, headLen + r.length);
                if (!Zero(pos + headLen + r.length, pos + r.size))
                    Problem("record 0x%02X at %zu: padding not zero", r.code, pos);
            }
            if (r.code == kLayer)
                ++layer;
            r.layer = layer;
            s.records.push_back(r);
            pos += r.size;
        }
        if (!s.hasEnd) {
            Problem("no job end");
            return;
        }
        // Only zero bytes may follow the job end, and there must be at least 2048 of them.
        s.closingZeros = n - pos;
        if (!Zero(pos, n))
            Problem("bytes after the job end are not all zero");
        if (s.closingZeros < 2048)
            Problem("closing zero run of %zu bytes, under 2048", s.closingZeros);
    }

    // Each plain checksum record must carry the sum of the element just before it. Sequence
    // numbers form chains that each start at 1, and nextSeq[k] counts the chains waiting for k.
    // For the trace 1, 1, 2, 3, 2: after the two 1s nextSeq[2] is 2; the first 2 moves one chain
    // to wait for 3; the 3 moves it on to 4; the last 2 uses the other chain. A 3 seen before any
    // 2 is out of order.
    void CheckChecksums()
    {
        std::map<uint32_t, int> nextSeq; /* sequence numbers still open, per writer */
        for (size_t i = 0; i < s.records.size(); ++i) {
            const Record &r = s.records[i];
            if (r.code != kChecksum)
                continue;
            /* The job start is checksummed too; it comes before the first record. */
            uint32_t before;
            // A checksum record first in the list is checked against the job start. One that
            // directly follows another checksum or job checksum record has nothing to check and is
            // reported.
            if (i == 0) {
                before = s.startWordSum;
            } else if (s.records[i - 1].code == kChecksum || s.records[i - 1].code == kJobChecksum) {
                Problem("checksum record at %zu follows no record", r.offset);
                continue;
            } else {
                before = s.records[i - 1].wordSum;
            }
            uint32_t seq = BE32(r.payload), sum = BE32(r.payload + 4);
            if (sum != before)
                Problem("checksum record at %zu: sum %08X, the element before sums to %08X", r.offset, sum, before);
            if (seq == 1) {
                nextSeq[2]++;
            } else if (nextSeq[seq] > 0) {
                nextSeq[seq]--;
                nextSeq[seq + 1]++;
            } else {
                Problem("checksum record at %zu: sequence %u out of order", r.offset, seq);
            }
        }
    }

    /* Bytes of the records in [from, to) that the writer counts (checksum
     * records excluded). */
    uint64_t Counted(size_t from, size_t to) const
    {
        uint64_t b = 0;
        for (size_t i = from; i < to; ++i)
            if (s.records[i].code != kChecksum)
                b += s.records[i].size;
        return b;
    }

    // Only the first job layout record is checked. It must hold one 32-byte body per layer, and
    // each body's first 16 bytes must repeat its layer record's 16-byte payload.
    void CheckLayout()
    {
        std::vector<size_t> layers;
        for (size_t i = 0; i < s.records.size(); ++i)
            if (s.records[i].code == kLayer)
                layers.push_back(i);
        // The layer count taken from byte 13 of the job start must match the number of layer
        // records found.
        if (layers.size() != s.layerCount)
            Problem("job start names %u layers, stream has %zu", s.layerCount, layers.size());
        size_t layoutAt = s.records.size();
        for (size_t i = 0; i < s.records.size(); ++i)
            if (s.records[i].code == kLayout) {
                layoutAt = i;
                break;
            }
        if (layoutAt == s.records.size()) {
            if (!layers.empty())
                Problem("layers without a job layout record");
            return;
        }
        const Record &lay = s.records[layoutAt];
        if (lay.length != 32u * layers.size()) {
            Problem("job layout length %u for %zu layers", lay.length, layers.size());
            return;
        }
        for (size_t k = 0; k < layers.size(); ++k) {
            const Record &L = s.records[layers[k]];
            const uint8_t *body = lay.payload + 32 * k;
            if (L.length != 16 || std::memcmp(body, L.payload, 16) != 0)
                Problem("layout body %zu does not repeat its layer record", k);
            // A layer runs from its layer record to the first end-of-graphics record after it,
            // counting line number records on the way. That end record needs 4 payload bytes
            // because its bytes 2 and 3 are compared.
            size_t end = layers[k];
            uint32_t lines = 0;
            while (end < s.records.size() && s.records[end].code != kEndGraphics) {
                if (s.records[end].code == kLineNumber)
                    ++lines;
                ++end;
            }
            if (end == s.records.size()) {
                Problem("layer %zu has no end of graphics", k);
                continue;
            }
            if (s.records[end].length < 4) {
                Problem("end of graphics at %zu is too short", s.records[end].offset);
                continue;
            }
            // The block size at body byte 16 is the counted size of the layer through its end
            // record. Example: a 16-byte layer payload (size 24), two 12-byte line records (size
            // 20 each) and a 4-byte end record (size 12) give 24 + 40 + 12 = 76.
            uint64_t block = Counted(layers[k], end + 1);
            if (BE32(body + 16) != uint32_t(block))
                Problem("layout body %zu: block size %u, layer takes %" PRIu64, k, BE32(body + 16), block);
            if (BE16(body + 22) != BE16(s.records[end].payload + 2))
                Problem("layout body %zu: first line %u, end of graphics says %u", k, BE16(body + 22),
                        BE16(s.records[end].payload + 2));
            if (BE32(body + 24) != lines)
                Problem("layout body %zu: %u line records, layer has %u", k, BE32(body + 24), lines);
        }
        // The job end's trailer size must equal the sizes of all records from the layout record to
        // the last, leaving out plain checksum records.
        uint64_t trailer = 0;
        for (size_t i = layoutAt; i < s.records.size(); ++i)
            if (s.records[i].code != kChecksum)
                trailer += s.records[i].size;
        if (trailer != s.trailerSize)
            Problem("job end names a trailer of %u bytes, stream has %" PRIu64, s.trailerSize, trailer);
    }

    // The job name test checks length 0 first, so payload[length - 1] is never read for an empty
    // payload.
    void CheckRecords()
    {
        for (const Record &r : s.records) {
            if (r.code >= 0x57 && r.code <= 0x64 && r.length < 4)
                Problem("raster record at %zu shorter than its offsets", r.offset);
            if (r.code == 0x0B && (r.length != 8 || r.payload[0] > 2))
                Problem("compression record at %zu is malformed", r.offset);
            if (r.code == 0x22 && (r.length == 0 || r.payload[r.length - 1] != 0))
                Problem("job name at %zu is not terminated", r.offset);
        }
    }
};

} // namespace

// Framing comes first, and the 10240-multiple test runs even when framing failed. The later checks
// need the job end, because they compare against endJobId and trailerSize.
Stream Read(const uint8_t *data, size_t n)
{
    Stream s;
    s.size = n;
    Walker w{data, n, s};
    w.Walk();
    if (n % 10240 != 0)
        w.Problem("stream of %zu bytes is not a multiple of 10240", n);
    if (!s.hasEnd)
        return s;
    if (s.endJobId != s.jobId)
        w.Problem("job end id %08X differs from the job start's %08X", s.endJobId, s.jobId);
    w.CheckChecksums();
    w.CheckLayout();
    w.CheckRecords();
    return s;
}

} // namespace ztstream
