// The three CSV files of the log export. Headers are the ones hosts parse,
// spelling included.
#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstring>

#include "LogData.h"
#include "OutputFile.h"
#include "StatusItems.h"

namespace ztctrl {
namespace {

// Output longer than 127 characters is cut short by vsnprintf to fit the buffer.
std::string Format(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char *format, ...)
{
    char buf[128];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    return buf;
}

// "%f" whatever locale the host set.
std::string Fixed(double v)
{
    char buf[64];
    // to_chars ignores the locale, so the decimal point is always a dot: 0.06 gives 0.060000, and
    // a value too long for the buffer gives 0.000000.
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0.000000");
}

const char *OnOff(bool on)
{
    return on ? "ON" : "OFF";
}

// The four bytes in stored order as a dotted address.
std::string Ipv4(const uint8_t *b)
{
    return Format("%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
}

const char *HeadGroup(uint32_t v)
{
    // Head groups 1 to 7, the same numbering the purge counters use; any other value gives
    // unknown.
    static const char *const names[] = {"All Heads", "All Color", "All White", "K", "MCY", "W1", "W2W3W4"};
    return v >= 1 && v <= 7 ? names[v - 1] : "unknown";
}

std::string Cleaning(const TEVENT &e)
{
    static const struct {
        uint32_t op;
        const char *name;
    } ops[] = {
        {1, "Normal Cleaning"},
        {2, "Powerful Cleaning"},
        {3, "Super Cleaning"},
        {4, "Auto Cleaning"},
        {5, "White Ink Refilling (Normal)"},
        {6, "White Ink Refilling (Powerful)"},
        {7, "Closure Cleaning (Normal)"},
        {8, "Install Ink (Initial)"},
        {9, "White Head Cleaning"},
        {10, "Install White Ink (Cleaning)"},
        {11, "Tube Cleaning"},
        {12, "Exhaust Cleaning (Small)"},
        {13, "Exhaust Cleaning (Normal)"},
        {14, "White Ink Circulation"},
        {15, "Install Ink (Replacing Head)"},
        {19, "Closure Cleaning (Cleaning Solution)"},
        {20, "Install White Ink (Pause)"},
    };
    // Operation in param1, head group in param2; an operation not listed, such as 16 to 18, gives
    // an empty string, so the event writes no line.
    for (const auto &o : ops)
        if (o.op == e.param1)
            return std::string(o.name) + "," + HeadGroup(e.param2) + ",-";
    return std::string();
}

std::string Enable(const TEVENT &e)
{
    // Print and menu enable switches; any other param1 writes no line.
    switch (e.param1) {
    case 0x00020000:
        return "Print Enable,OFF,-";
    case 0x00030000:
        return "Print Enable,ON,-";
    case 0x00040000:
        return "Menu Enable,OFF,-";
    case 0x00050000:
        return "Menu Enable,ON,-";
    default:
        return std::string();
    }
}

std::string Firing(const TEVENT &e)
{
    // Byte 1 picks White or Color and byte 0 picks 600 when zero or 1200 otherwise; bytes 00 01
    // give White600.
    const std::string head = std::string(e.bytes[1] ? "White" : "Color") + (e.bytes[0] == 0 ? "600" : "1200");
    // Bit 0 of byte 2 marks a reset; otherwise byte 4 is written as the adjusted value.
    if (e.bytes[2] & 1)
        return "Firing adjusted," + head + ",Reset";
    return "Firing adjusted," + head + Format(",%d", e.bytes[4]);
}

std::string Aligned(const TEVENT &e)
{
    if (e.bytes[1] & 1)
        return "White/Color Aligned,Reset,-";
    // Bytes 2 and 3 are signed and halved toward zero, so 0xF9 is -7 and gives -3; with neither
    // bit 0 of byte 0 nor of byte 1 set no line is written.
    if (e.bytes[0] & 1)
        return Format("White/Color Aligned,%d,%d", int8_t(e.bytes[2]) / 2, int8_t(e.bytes[3]) / 2);
    return std::string();
}

std::string Volume(const TEVENT &e)
{
    // param1 1 to 3 names the volume; anything else still writes a line, with unknown.
    const char *v = e.param1 == 1 ? "less" : e.param1 == 2 ? "normal" : e.param1 == 3 ? "more" : "unknown";
    return std::string("Flushing Volume,") + v + ",-";
}

std::string VRating(const TEVENT &e)
{
    // param1 0 or 1 names the head, and param2 is written as a signed value.
    const char *head = e.param1 == 0 ? "Color" : e.param1 == 1 ? "White" : "unknown";
    return Format("V-rating assigned,%s,%d", head, int32_t(e.param2));
}

// One row per maintenance code: a fixed text, or a function of the event.
struct MaintRow {
    uint32_t code;
    const char *text;
    std::string (*line)(const TEVENT &);
};

// Each row has either a fixed text or a line function, never both; a line function returning empty
// text leaves that event out of the file.
const MaintRow kMaint[] = {
    {0x13000000, "Temperture,Fahr,-", nullptr},
    {0x13010000, "Temperture,Centi,-", nullptr},
    {0x35000000, nullptr, Enable},
    {0x12010000, "Head Replacement,Color,Done", nullptr},
    {0x12040000, "Head Replacement,White,Done", nullptr},
    {0x12110000, "Head Replacement,Color,Cancel", nullptr},
    {0x12140000, "Head Replacement,White,Cancel", nullptr},
    {0x92010000, nullptr, Cleaning},
    {0x30100000, "Firmware Update (PC),-,-", nullptr},
    {0x12620000, nullptr, [](const TEVENT &e) { return "Firmware Update (USB)," + Field(e.text) + ",-"; }},
    {0x13200000, "Auto Job Delete,OFF,-", nullptr},
    {0x13210000, "Auto Job Delete,ON,-", nullptr},
    {0x13300000, nullptr, [](const TEVENT &e) { return Format("Speaker Volume,%d,-", int32_t(e.param1)); }},
    {0x30300000, nullptr, [](const TEVENT &e) { return "RTC Date," + ClockText(e.param1) + ",-"; }},
    {0x13330000, "Auto Screen Erase Time,Not,-", nullptr},
    {0x13340000, "Auto Screen Erase Time,5,-", nullptr},
    {0x13350000, "Auto Screen Erase Time,10,-", nullptr},
    {0x13360000, "Auto Screen Erase Time,15,-", nullptr},
    {0x13370000, "Auto Screen Erase Time,30,-", nullptr},
    {0x13400000, nullptr, [](const TEVENT &e) { return Format("AutoCleaning Interval,%d,-", int32_t(e.param1)); }},
    {0x13410000, nullptr, [](const TEVENT &e) { return Format("Flushing Interval,%d,-", int32_t(e.param1)); }},
    {0x13420000, nullptr, Volume},
    {0x12430000, nullptr, [](const TEVENT &e) { return Format("Print Position X,%d,-", int32_t(e.param1)); }},
    {0x12440000, nullptr, [](const TEVENT &e) { return Format("Print Position Y,%d,-", int32_t(e.param1)); }},
    {0x13440000, "AutoCleaning Timing,Before,-", nullptr},
    {0x13450000, "AutoCleaning Timing,After,-", nullptr},
    {0x12540000, nullptr, [](const TEVENT &e) { return Format("Maintenance Part,%08X,%08X", e.param1, e.param2); }},
    {0x13550000, "Menu TimeOut,1,-", nullptr},
    {0x13560000, "Menu TimeOut,3,-", nullptr},
    {0x13570000, "Menu TimeOut,5,-", nullptr},
    {0x13600000, "Low Temperture Mode,ON,-", nullptr},
    {0x13610000, "Low Temperture Mode,OFF,-", nullptr},
    {0x14600000, nullptr, [](const TEVENT &e) { return "IP Address (Menu)," + Ipv4(e.bytes) + ",-"; }},
    {0x30650000, nullptr, [](const TEVENT &e) { return "IP Address (PC)," + Ipv4(e.bytes) + ",-"; }},
    {0x30600000, nullptr, Firing},
    {0x30610000, "CR Speed adjusted,-,-", nullptr},
    {0x30630000, nullptr, Aligned},
    {0x30660000, nullptr, VRating},
    {0x13700000, "Reciving Print,OFF,-", nullptr},
    {0x13710000, "Reciving Print,ON,-", nullptr},
    {0x14710000, nullptr, [](const TEVENT &e) { return Format("Back Light,%d,-", int32_t(e.param1)); }},
    {0x14800000, "Setting info Restore,-,-", nullptr},
    {0x12900000, "Print Direction,Auto,-", nullptr},
    {0x12910000, "Print Direction,BI-Dir,-", nullptr},
    {0x12920000, "Print Direction,Forward,-", nullptr},
    {0x12930000, "Print Direction,Backward,-", nullptr},
    {0x30910000, nullptr,
     [](const TEVENT &e) { return Format("Belt&Head corrented,%d,%d", int32_t(e.param1), int32_t(e.param2)); }},
    {0x13900000, "Install Ink (Filter),Black,-", nullptr},
    {0x13910000, "Install Ink (Filter),Yellow,-", nullptr},
    {0x13920000, "Install Ink (Filter),Cyan,-", nullptr},
    {0x13930000, "Install Ink (Filter),Magenta,-", nullptr},
    {0x13940000, "Install Ink (Filter),White1,-", nullptr},
    {0x13950000, "Install Ink (Filter),White2,-", nullptr},
    {0x13960000, "Install Ink (Filter),White3,-", nullptr},
    {0x13970000, "Install Ink (Filter),White4,-", nullptr},
};

// Linear search where the first row with the code wins; a code without a row is neither kept by
// caseEdgeMaint nor written.
const MaintRow *FindMaint(uint32_t code)
{
    for (const MaintRow &r : kMaint)
        if (r.code == code)
            return &r;
    return nullptr;
}

std::string OperText(const TEVENT &e, const CLogData &log)
{
    // Level 3 is a warning and levels 0 to 2 are errors, with the event code written in hex as
    // parameter.
    if (e.isLevel)
        return Format("%s,%08X", e.kind == 3 ? "Warning" : "Error", e.param1);
    switch (e.kind) {
    case 0x91000000: {
        // A print start whose key matches no filed job is written as a test print.
        const TJOB *job = log.findJob(e.bytes);
        return job ? "Print," + Quoted(job->name) : "Test Print,-";
    }
    case 0x00010000:
        return "Power ON,-";
    case 0x91010000:
        return "Idle,End";
    case 0x00020000:
        return "Power OFF,-";
    case 0x91020000:
        return "Idle,Stop";
    case 0x00140000:
        return "Idle,Init";
    default:
        return std::string();
    }
}

const char *PrintMethod(const TJOB &j)
{
    // Cut sheet settings win over roll ones; value 1 carries an asterisk, value 2 does not, and
    // neither setting gives DTG.
    if (j.cutSheet == 1)
        return "DTF Cut Sheet*";
    if (j.cutSheet == 2)
        return "DTF Cut Sheet";
    if (j.roll == 2)
        return "DTF-Roll";
    if (j.roll == 1)
        return "DTF-Roll*";
    return "DTG";
}

const char *InkSelect(uint8_t v)
{
    return v == 0 ? "Color Only" : v == 1 ? "White Only" : v == 2 ? "Color+White" : "unknown";
}

double ColourInk(const TJOB &j)
{
    // A recorded amount wins: 1234 hundredths give 12.34. Otherwise the four counts are summed,
    // and 1,000,000 gives 0.076 at 1200 and 0.098 at other resolutions.
    if (j.colourHundredths != 0)
        return j.colourHundredths / 100.0;
    const uint32_t s = j.colour[0] + j.colour[1] + j.colour[2] + j.colour[3];
    if (s == 0)
        return 0;
    return j.resolution == 1200 ? s * 1.6e-8 + 0.06 : s * 3.8e-8 + 0.06;
}

double WhiteInk(const TJOB &j)
{
    // Same rule for white: 950,000 counts give 950,000 × 2e-8 / 0.95 + 0.2 = 0.22.
    if (j.whiteHundredths != 0)
        return j.whiteHundredths / 100.0;
    const uint32_t s = j.white[0] + j.white[1] + j.white[2] + j.white[3];
    return s == 0 ? 0 : s * 2e-8 / 0.95 + 0.2;
}

std::string PrintLine(const TPRINT &p, const TJOB &j)
{
    // The clock difference taken as a signed 32-bit number of seconds: 3725 is written as
    // 01:02:05.
    const int32_t d = int32_t(uint32_t(p.end - p.start));
    const double colour = ColourInk(j), white = WhiteInk(j);
    std::string transColour =
        j.transFlag ? Format("0x%02X%02X%02X", j.trans[0], j.trans[1], j.trans[2]) : std::string("OFF");
    // Columns follow the header of writePrint in order, starting with the print's end time.
    std::string line = ClockText(p.end) + "," + Quoted(j.name);
    line += Format(",%02d:%02d:%02d,%d,%d,%d,%d,", d / 3600, d / 60 % 60, d % 60, int32_t(p.purgeK),
                   int32_t(p.purgeMCY), int32_t(p.purgeW1), int32_t(p.purgeW234));
    line += Fixed(colour) + "," + Fixed(white) + "," + Fixed(colour + white);
    // Eco mode is bit 1 of the eco byte.
    line += std::string(",") + PrintMethod(j) + "," + Field(j.platen) + "," + InkSelect(j.inkSelect) + "," +
            OnOff(j.eco & 2);
    // The black ink column is ON when the job byte is zero, multipass ON when its byte is not.
    line += Format(",%d,%d,%d,%d,%d,%s,%s,%d,", j.resolution, j.highlight, j.mask, j.whiteEnhance,
                   j.whiteEnhanceNonBleed, OnOff(j.blackInk == 0), OnOff(j.multipass != 0), j.minWhite);
    line += transColour;
    line += Format(",%d,%d,%s,%d,%d,%d,%d,%d,%s,%d,%d,", j.choke, j.bleedReduce, OnOff(j.pause != 0), j.saturation,
                   j.brightness, j.contrast, j.volume, j.doubleLevel, OnOff(j.uniDirection != 0),
                   int32_t(p.temperature), int32_t(p.humidity));
    line += LocalTime(j.create);
    return line;
}

bool InWindow(uint64_t clock, int64_t from, int64_t to)
{
    // Both ends are included, and the clock is compared as a signed value.
    return int64_t(clock) >= from && int64_t(clock) <= to;
}

// Writes header and lines; false when the file cannot be created or written.
bool WriteLines(const char *path, const char *header, const std::vector<std::string> &lines)
{
    OutputFile out;
    FILE *f = out.Open(path, false);
    if (f == nullptr)
        return false;
    // After the first failed write nothing more is written; the result is handed to Close, and the
    // call succeeds only when Close and every write did.
    bool ok = std::fputs(header, f) >= 0 && std::fputc('\n', f) != EOF;
    for (const std::string &l : lines)
        ok = ok && std::fwrite(l.data(), 1, l.size(), f) == l.size() && std::fputc('\n', f) != EOF;
    return out.Close(ok) && ok;
}

std::vector<const TEVENT *> Selected(const std::vector<TEVENT> &events, int64_t from, int64_t to)
{
    std::vector<const TEVENT *> out;
    for (const TEVENT &e : events)
        if (InWindow(e.clock, from, to))
            out.push_back(&e);
    // A stable sort, so events with equal clocks keep the order they were read in; the pointers
    // point into `events`.
    std::stable_sort(out.begin(), out.end(), [](const TEVENT *a, const TEVENT *b) { return a->clock < b->clock; });
    return out;
}

} // namespace

std::string ClockText(uint64_t clock)
{
    // kClockEpoch is added to the printer clock before it is shown in local time.
    return LocalTime(int64_t(clock) + kClockEpoch);
}

bool IsMaintCode(uint32_t code)
{
    return FindMaint(code) != nullptr;
}

std::string MaintText(const TEVENT &e)
{
    const MaintRow *r = FindMaint(e.kind);
    if (r == nullptr)
        return std::string();
    // A code without a row gives empty text, as does a row whose function returns none.
    return r->text ? std::string(r->text) : r->line(e);
}

std::vector<std::string> CLogData::printLines(int64_t from, int64_t to) const
{
    std::vector<const TPRINT *> sel;
    // A print is selected only when it both starts and ends within the window; the lines are then
    // ordered by end time.
    for (const TPRINT &p : prints_)
        if (int64_t(p.start) >= from && int64_t(p.end) <= to)
            sel.push_back(&p);
    std::stable_sort(sel.begin(), sel.end(), [](const TPRINT *a, const TPRINT *b) { return a->end < b->end; });
    std::vector<std::string> lines;
    for (const TPRINT *p : sel)
        if (const TJOB *j = findJob(p->key))
            lines.push_back(PrintLine(*p, *j));
    return lines;
}

std::vector<std::string> CLogData::operLines(int64_t from, int64_t to) const
{
    std::vector<std::string> lines;
    for (const TEVENT *e : Selected(oper_, from, to)) {
        const std::string text = OperText(*e, *this);
        // Events with empty text write no line; each line is the local time, a comma and the text.
        if (!text.empty())
            lines.push_back(ClockText(e->clock) + "," + text);
    }
    return lines;
}

std::vector<std::string> CLogData::maintLines(int64_t from, int64_t to) const
{
    std::vector<std::string> lines;
    for (const TEVENT *e : Selected(maint_, from, to)) {
        // Same selection, order and dropping of empty text as the operations file.
        const std::string text = MaintText(*e);
        if (!text.empty())
            lines.push_back(ClockText(e->clock) + "," + text);
    }
    return lines;
}

bool CLogData::writePrint(const char *path, int64_t from, int64_t to) const
{
    return WriteLines(path,
                      "#clock,name,time,purgeK,purgeMCY,purgeW1,purgeW234,inkCMYK,inkW,inkAll,print method, platen, "
                      "select ink,ecomode, resoltion,highlight,mask,whiteenhance,we_nonbleed,blackink,multipass,"
                      "minwhite,transcolor,choke,bleedreduce,pause,saturation,brightness,constrast,volume,double,"
                      "uni-direction,temperture,humidity,create",
                      printLines(from, to));
}

bool CLogData::writeOper(const char *path, int64_t from, int64_t to) const
{
    return WriteLines(path, "#clock,status,parameter", operLines(from, to));
}

bool CLogData::writeMaint(const char *path, int64_t from, int64_t to) const
{
    return WriteLines(path, "#clock,status,parameter1,parameter2", maintLines(from, to));
}

} // namespace ztctrl
