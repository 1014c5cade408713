/*
 * Turns raw printer records into CSV lines. Each table row gives a label, a byte offset into the
 * record, a kind, the byte size of one element and how many elements follow. CsvLines walks a
 * table up to its null label, checks each row against the record's bounds and appends the quoted
 * label plus one ItemText field per element. WriteCsvFile sends that text to standard output or to
 * an OutputFile, while Quoted and Field shape printer text and LocalTime formats dates.
 */
#include "StatusItems.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "OutputFile.h"

namespace ztctrl {

// Offsets are into the 792-byte status record; a row with count 20 holds twenty 16-bit words, so
// Fatal Error spans bytes 8 to 47 and ends where Fatal Error2 begins.
const _TITEM_ itemStatus[] = {
    {"Printer Status", 4, kHex, 4, 1},
    {"Platen Status", 500, kHex, 4, 1},
    {"Fatal Error", 8, kHex, 2, 20},
    {"Fatal Error2", 48, kHex, 2, 20},
    {"Usal Error", 88, kHex, 2, 20},
    {"Wait OK", 128, kHex, 2, 20},
    {"Wait OK2", 168, kHex, 2, 20},
    {"Warning", 208, kHex, 2, 20},
    {"Current File", 504, kText, 128, 1},
    {"Current JobID", 632, kHex, 4, 1},
    {"Circulation Start Time", 768, kDecimal, 4, 1},
    {"Cleaning End Time", 772, kDecimal, 4, 1},
    {"Print End Time", 776, kDecimal, 4, 1},
    {nullptr, 0, 0, 0, 0},
};

// One-byte settings at offsets 248 to 263, then the 32-byte host name and three four-byte
// addresses, all within the status record.
const _TITEM_ itemOption[] = {
    {"Print Direction", 248, kDecimal, 1, 1},
    {"Back Light", 249, kDecimal, 1, 1},
    {"Auto Screen Erase Time", 250, kDecimal, 1, 1},
    {"Menu TimeOut Setting", 251, kDecimal, 1, 1},
    {"Speaker Volume", 252, kDecimal, 1, 1},
    {"Temperature", 253, kDecimal, 1, 1},
    {"Low Temperature Mode", 254, kDecimal, 1, 1},
    {"Auto Cleaning Setting", 255, kDecimal, 1, 1},
    {"Auto Cleaning Start Timing", 256, kDecimal, 1, 1},
    {"Flushing Interval Setting", 257, kDecimal, 1, 1},
    {"Flushing Volume Setting", 258, kDecimal, 1, 1},
    {"Auto Job Delete", 259, kDecimal, 1, 1},
    {"Rcvng Prnt Setting", 260, kDecimal, 1, 1},
    {"Print Button Disable", 261, kDecimal, 1, 1},
    {"Menu Lock", 262, kDecimal, 1, 1},
    {"DHCP", 263, kDecimal, 1, 1},
    {"Host Name", 264, kText, 32, 1},
    {"IP Address", 296, kIpv4, 4, 1},
    {"Subnet Mask", 300, kIpv4, 4, 1},
    {"Default Gateway", 304, kIpv4, 4, 1},
    {nullptr, 0, 0, 0, 0},
};

const _TITEM_ itemMaint[] = {
    {"Total Print", 308, kDecimal, 4, 1},
    {"Firm Version (Main PCB)", 312, kVersion, 4, 1},
    {"Firm Version (Actuator)", 316, kVersion, 4, 1},
    {"Firm Version (LCD)", 320, kVersion, 4, 1},
    {"Firm Version (Head)", 324, kVersion, 4, 1},
    {"Firm Version (Message data)", 328, kVersion, 4, 1},
    {"Firm Version (Font data)", 332, kVersion, 4, 1},
    {"Firm Version (Test print data)", 336, kVersion, 4, 1},
    {"Remaining Ink (K)", 340, kInkLevel, 2, 1},
    {"Remaining Ink (Y)", 342, kInkLevel, 2, 1},
    {"Remaining Ink (C)", 344, kInkLevel, 2, 1},
    {"Remaining Ink (M)", 346, kInkLevel, 2, 1},
    {"Remaining Ink (W)", 348, kInkLevel, 2, 1},
    {"Remaining Ink (CS)", 350, kInkLevel, 2, 1},
    {"Remaining Ink (GR)", 352, kInkLevel, 2, 1},
    {"Remaining Ink (OR)", 354, kInkLevel, 2, 1},
    {"Remaining Ink (FF1)", 356, kInkLevel, 2, 1},
    {"Remaining Ink (FF2)", 358, kInkLevel, 2, 1},
    {"Auto Cleaning (Number of prints)", 360, kDecimal, 4, 1},
    {"Auto Cleaning (Last Date)", 364, kDate, 4, 1},
    {"White Ink Circulation", 368, kDate, 4, 1},
    {"White Ink Refilling", 372, kDate, 4, 1},
    {"Cap/Wiper Cleaning (Last Date)", 376, kDate, 4, 1},
    {"Cap/Wiper Cleaning (Number of prints)", 380, kDecimal, 4, 1},
    {"Nozzle Guards Cleaning (Last Date)", 384, kDate, 4, 1},
    {"Nozzle Guards Cleaning (Number of prints)", 388, kDecimal, 4, 1},
    {"Replace Wiper Cleaner (Last Date)", 392, kDate, 4, 1},
    {"Replace Wiper Cleaner (Number of prints)", 396, kDecimal, 4, 1},
    {"Replace Mist Fan Filter (Number of prints)", 408, kDecimal, 4, 1},
    {"V-rating's settings (Last Date)", 420, kDate, 4, 1},
    {"Firing Adjustment (Last Date)", 424, kDate, 4, 1},
    {"Platen-rolling adjustment (Last Date)", 428, kDate, 4, 1},
    {"White/Color Alignment (Last Date)", 432, kDate, 4, 1},
    {nullptr, 0, 0, 0, 0},
};

// These offsets index the ten-slot vector built by AnalyzeInkVersion, not the status record.
const _TITEM_ itemMainteInkVer[] = {
    {"ICStickVerK", 0, kDecimal, 1, 1},
    {"ICStickVerY", 1, kDecimal, 1, 1},
    {"ICStickVerC", 2, kDecimal, 1, 1},
    {"ICStickVerM", 3, kDecimal, 1, 1},
    {"ICStickVerW", 4, kDecimal, 1, 1},
    {"ICStickVerGr", 5, kDecimal, 1, 1},
    {"ICStickVerOr", 6, kDecimal, 1, 1},
    {"ICStickVerCS", 7, kDecimal, 1, 1},
    {"ICStickVerFF1", 8, kDecimal, 1, 1},
    {"ICStickVerFF2", 9, kDecimal, 1, 1},
    {nullptr, 0, 0, 0, 0},
};

namespace {

uint32_t Be16(const uint8_t *p)
{
    return uint32_t(p[0]) << 8 | p[1];
}

uint32_t Be32(const uint8_t *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

std::string Format(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char *format, ...)
{
    // vsnprintf cuts the output at 63 characters and always terminates it; the formats used here
    // stay well below that.
    char buf[64];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    return buf;
}

} // namespace

std::string LocalTime(int64_t seconds)
{
    const time_t t = time_t(seconds);
    struct tm tm;
    char buf[64];
    // strftime returns 0 when the text would not fit; that case and a time localtime_r cannot
    // convert both give the empty string.
    if (localtime_r(&t, &tm) == nullptr || std::strftime(buf, sizeof buf, "%d/%m/%Y %H:%M:%S", &tm) == 0)
        return std::string();
    return buf;
}

namespace {

bool IsControl(char c)
{
    return uint8_t(c) < 0x20 || uint8_t(c) == 0x7F;
}

} // namespace

std::string Quoted(const std::string &text)
{
    std::string out = "\"";
    for (char c : text) {
        // A quote is emitted twice, so a"b becomes "a""b"; a line break inside becomes a space.
        if (c == '"')
            out += '"';
        out += IsControl(c) ? ' ' : c;
    }
    return out + "\"";
}

std::string Field(const std::string &text)
{
    // Quoting is needed only for a comma, quote or line break; Quoted also turns the other control
    // characters into spaces in the same pass.
    if (text.find_first_of(",\"\r\n") != std::string::npos)
        return Quoted(text);
    if (std::none_of(text.begin(), text.end(), IsControl))
        return text;
    std::string out = text;
    std::replace_if(out.begin(), out.end(), IsControl, ' ');
    return out;
}

std::string ItemText(const _TITEM_ &row, const uint8_t *p)
{
    switch (row.kind) {
    case kDecimal:
        if (row.size == 1)
            return Format(",%d", p[0]);
        if (row.size == 2)
            return Format(",%d", int(Be16(p)));
        // The four-byte decimal is read as signed, so FF FF FF FF shows as -1, while the hex kind
        // shows FFFFFFFF.
        if (row.size == 4)
            return Format(",%d", int32_t(Be32(p)));
        break;
    case kHex:
        if (row.size == 1)
            return Format(",%02X", p[0]);
        if (row.size == 2)
            return Format(",%04X", Be16(p));
        if (row.size == 4)
            return Format(",%08X", Be32(p));
        break;
    case kVersion:
        // Bytes 01 02 00 0A give 1.02.000A: the first byte in unpadded hex, the second as two hex
        // digits, the last two as one four-digit word.
        if (row.size >= 4)
            return Format(",%x.%02X.%04X", p[0], p[1], Be16(p + 2));
        break;
    case kIpv4:
        if (row.size >= 4)
            return Format(",%d.%d.%d.%d", p[0], p[1], p[2], p[3]);
        break;
    case kDate:
        if (row.size == 4) {
            // The printer counts seconds from 2000-01-01, so a raw 0 becomes 946684800, which is
            // 01/01/2000 00:00:00 UTC shown in local time; sign extension puts raw values above
            // 0x7FFFFFFF before 2000.
            const std::string t = LocalTime(int64_t(int32_t(Be32(p))) + kClockEpoch);
            return t.empty() ? ",-" : "," + t;
        }
        break;
    case kText: {
        const size_t n = size_t(row.size);
        // The text stops at the first NUL inside the field, or takes all size bytes when there is
        // none.
        const uint8_t *end = static_cast<const uint8_t *>(std::memchr(p, 0, n));
        return "," + Quoted(std::string(reinterpret_cast<const char *>(p), end ? size_t(end - p) : n));
    }
    case kInkLevel:
        if (row.size == 2)
            return Be16(p) == 0xFFFF ? ",-" : Format(",%d", int(Be16(p)));
        break;
    default:
        break;
    }
    return ",-";
}

int CsvLines(const uint8_t *data, size_t size, const _TITEM_ *table, std::string &out)
{
    for (const _TITEM_ *row = table; row->label != nullptr; ++row) {
        // Computed in 64 bits so offset + size * count cannot overflow; a row at offset 776 with
        // size 4 and count 1 ends at 780 and passes against 792 bytes.
        const int64_t end = int64_t(row->offset) + int64_t(row->size) * row->count;
        if (row->offset < 0 || row->size <= 0 || row->count < 0 || end > int64_t(size))
            return -2;
        out += Quoted(row->label);
        for (int32_t i = 0; i < row->count; ++i)
            out += ItemText(*row, data + row->offset + int64_t(i) * row->size);
        out += '\n';
    }
    return 0;
}

int WriteCsvFile(const char *path, bool append, const uint8_t *data, size_t size, const _TITEM_ *table)
{
    const bool toStdout = path == nullptr || *path == '\0';
    OutputFile out;
    // Standard output is never closed here; a named file goes through OutputFile, so a new file
    // takes the name only once it has been written.
    FILE *f = toStdout ? stdout : out.Open(path, append);
    if (f == nullptr)
        return -1;
    std::string text;
    // A -2 from CsvLines reaches the caller even though the lines before the failing row are
    // written and the file is kept.
    int result = CsvLines(data, size, table, text);
    // The lines of a record cut short are written too.
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (!written)
        result = -1;
    if (toStdout) {
        std::fflush(f);
    } else if (!out.Close(written) && result == 0) {
        result = -1;
    }
    return result;
}

} // namespace ztctrl
