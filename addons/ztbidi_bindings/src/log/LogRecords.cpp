/*
 * Cuts one fetched buffer at the markers and decodes each piece into a LogEntry. parse_log_records
 * hands each piece, or the whole buffer when no marker occurs, to a walker. The walker drops
 * pieces that fail piece_is_valid, takes the second from time_value and numbers records within a
 * second. decode then builds the entry with format_rfc3339 and base64_encode. Pieces point into
 * the caller's buffer and are used only during the call.
 */
#include "LogRecords.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace ztbidi_bindings {
namespace {

const uint8_t kMarker[4] = {'E', 'd', 'G', 'e'};
// Every record starts with this many header bytes: the clock in bytes 0 to 3, time and length bits
// in bytes 4 to 6, kind and level in byte 7, and the code in bytes 8 to 11.
constexpr size_t kHeaderSize = 12;

const char *const kLevelNames[8] = {"unknown0", "fatal_error", "middle_error", "warning",
                                    "event1",   "event2",      "unknown6",     "unknown7"};

// Offset of the next marker at or after `from`, or `size` when there is none.
size_t find_marker(const uint8_t *data, size_t size, size_t from)
{
    // The bound i + 4 <= size keeps memcmp inside the buffer; the first-byte test passes over most
    // offsets cheaply.
    for (size_t i = from; i + sizeof kMarker <= size; ++i) {
        if (data[i] == kMarker[0] && std::memcmp(data + i, kMarker, sizeof kMarker) == 0) {
            return i;
        }
    }
    return size;
}

uint32_t read_be32(const uint8_t *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

struct Piece {
    const uint8_t *data;
    size_t size;
};

// The seconds the record stands for: its clock plus the low eight bits of
// the 11-bit field, as a signed 32-bit value.
int32_t time_value(const uint8_t *p)
{
    // The five low bits of byte 4, then the top three bits of byte 5; the low five bits of byte 5
    // belong to the length. Example: bytes 0x01 and 0x20 give 1 << 3 | 1 = 9.
    uint32_t added = uint32_t(p[4] & 0x1F) << 3 | uint32_t(p[5] >> 5);
    // The sum wraps as unsigned before it is read as signed.
    return int32_t(read_be32(p) + added);
}

bool piece_is_valid(const Piece &piece)
{
    if (piece.size < kHeaderSize) {
        return false;
    }
    // The 13-bit payload length comes from the low five bits of byte 5 and all of byte 6. For
    // example, 0x21 and 0x04 give 260, so the piece needs at least 272 bytes; bytes past the
    // payload are allowed and never read.
    uint64_t length = uint64_t(piece.data[5] & 0x1F) << 8 | piece.data[6];
    return uint64_t(piece.size) - kHeaderSize >= length;
}

LogEntry decode(const Piece &piece, int32_t time, int32_t index)
{
    const uint8_t *p = piece.data;
    size_t length = size_t(p[5] & 0x1F) << 8 | p[6];
    LogEntry entry;
    entry.instant = kPrinterClockEpoch + time;
    entry.timestamp = format_rfc3339(entry.instant);
    entry.index = index;
    // The top five bits are the kind; the low three bits index one of the eight level names.
    entry.kind = uint8_t(p[7] >> 3);
    entry.level = kLevelNames[p[7] & 7];
    // Eleven bytes: "0x", eight digits and the terminator.
    char code[11];
    std::snprintf(code, sizeof code, "0x%08X", unsigned(read_be32(p + 8)));
    entry.code = code;
    entry.properties = base64_encode(p + kHeaderSize, length);
    return entry;
}

} // namespace

std::string format_rfc3339(int64_t unix_seconds)
{
    time_t t = time_t(unix_seconds);
    struct tm tm {};
    gmtime_r(&t, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

std::string base64_encode(const uint8_t *data, size_t size)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        uint32_t v = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2];
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One or two leftover bytes are padded; a single 0x4D encodes as "TQ==", and an empty input
    // gives an empty string.
    if (size - i == 1) {
        uint32_t v = uint32_t(data[i]) << 16;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (size - i == 2) {
        uint32_t v = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::vector<LogEntry>> parse_log_records(std::vector<uint8_t> raw, LogMode mode)
{
    if (raw.empty()) {
        return std::nullopt;
    }
    const uint8_t *data = raw.data();
    const size_t size = raw.size();

    std::vector<LogEntry> entries;
    bool skipping = mode == LogMode::Parts;
    bool have_skipped = false;
    int32_t skipped_time = 0;
    bool have_previous = false;
    int32_t previous_time = 0;
    int32_t index = 0;

    // A piece that fails validation changes no state, so it neither ends the skipping nor breaks a
    // run of indices. Past the skipped records, index counts up while the second repeats and
    // restarts at 0 when it changes. Seconds 5, 5, 6, 5 get indices 0, 1, 0, 0.
    auto walk = [&](const Piece &piece) {
        if (!piece_is_valid(piece)) {
            return;
        }
        int32_t time = time_value(piece.data);
        if (skipping) {
            if (!have_skipped || time == skipped_time) {
                have_skipped = true;
                skipped_time = time;
                return;
            }
            skipping = false;
        }
        index = have_previous && time == previous_time ? index + 1 : 0;
        have_previous = true;
        previous_time = time;
        entries.push_back(decode(piece, time, index));
    };

    size_t marker = find_marker(data, size, 0);
    if (marker == size) {
        walk(Piece{data, size});
    } else {
        while (marker < size) {
            // Bytes before the first marker are never decoded; each piece starts just past its
            // marker and ends at the next one or at the buffer's end.
            size_t start = marker + sizeof kMarker;
            size_t next = find_marker(data, size, start);
            walk(Piece{data + start, next - start});
            marker = next;
        }
    }
    return entries;
}

} // namespace ztbidi_bindings
