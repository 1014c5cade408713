// Every model-named entry reaches its function with its arguments and returns
// its result: the functions are replaced here by recorders.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "ZTQ510Api.h"

namespace {

// Holds the text of the last recorder call; each row clears it first, so an entry that reaches no
// recorder leaves it empty and fails the comparison.
std::string g_call;
// Every recorder returns this value, so each row also checks that the entry hands its callee's
// result back unchanged.
constexpr int32_t kResult = 4242;

// Turns a null pointer into "null", so the record tells a null argument from an empty string:
// GetStatus with nullptr records "|null|", while GetNumber with "" ends in a bare "|".
std::string S(const char *s)
{
    return s ? s : "null";
}

// The fold expression appends "|" and std::to_string of each argument in order, so only arithmetic
// arguments can go here and bools appear as 1 or 0; Record("ZTPolyEData|i|o", 3) gives
// "ZTPolyEData|i|o|3".
template <typename... A> int32_t Record(std::string name, A... args)
{
    g_call = std::move(name);
    ((g_call += "|" + std::to_string(args)), ...);
    return kResult;
}

// The pointer the ZTCheckStatus recorder hands back; comparing it with what ZTQ510CheckStatus
// returns shows the pointer passes through untouched.
void *const kCheck = reinterpret_cast<void *>(0x51);
// Only its address matters: the ZTEnumPrinters recorder compares the callback it gets with this
// function and records 1 when they match.
uint8_t Callback(const char *)
{
    return 1;
}

} // namespace

extern "C" {
// Takes no arguments, so it records its name alone and returns kCheck instead of going through
// Record.
void *ZTCheckStatus(void)
{
    g_call = "ZTCheckStatus";
    return kCheck;
}
// Each pointer is recorded as whether it is null, t first and then w, followed by copies and print
// method; (&t, nullptr) with 3 copies gives "ZTCalcOption|01|3|0".
int32_t ZTCalcOption(int32_t *t, int32_t *w, _ZTQ510_OPTION opt)
{
    g_call = "ZTCalcOption|" + std::to_string(t == nullptr) + std::to_string(w == nullptr) + "|" +
             std::to_string(opt.uiCopies) + "|" + std::to_string(opt.byPrintMethod);
    return kResult;
}
int32_t ZTGetCustom(void)
{
    return Record("ZTGetCustom");
}
int32_t ZTEnumPrinters(ZT_PRINTER_CALLBACK cb)
{
    return Record("ZTEnumPrinters", cb == Callback);
}
// The strings go into the name and the numbers through Record, in the order a.x, a.y, b.x, b.y,
// white, copies, giving "ZTPrintFile|q|a.png|1|2|3|4|1|3".
int32_t ZTPrintFile(const char *printer, ZT_POINT a, ZT_POINT b, const char *path, uint8_t white, _ZTQ510_OPTION opt)
{
    return Record("ZTPrintFile|" + S(printer) + "|" + S(path), a.x, a.y, b.x, b.y, int(white), opt.uiCopies);
}
int32_t ZTPrintData(const char *printer, const char *path, const char *doc)
{
    return Record("ZTPrintData|" + S(printer) + "|" + S(path) + "|" + S(doc));
}
int32_t ZTPrintData_YPL(const char *printer, const char *path, int32_t v)
{
    return Record("ZTPrintData_YPL|" + S(printer) + "|" + S(path), v);
}
// Only whether info is non-null is recorded, since its contents are not compared.
int32_t ZTExtractData(char *path, EXTRACT_INFO *info, const char *png, int32_t w, int32_t h)
{
    return Record("ZTExtractData|" + S(path) + "|" + S(png), info != nullptr, w, h);
}
int32_t ZTPrintTime(const char *path, const char *out)
{
    return Record("ZTPrintTime|" + S(path) + "|" + S(out));
}
int32_t ZTStackData(const char *a, const char *b, int32_t pause, const char *out)
{
    return Record("ZTStackData|" + S(a) + "|" + S(b) + "|" + S(out), pause);
}
int32_t ZTStackData_WKD(const char *a, const char *b, int32_t pause, int32_t level, const char *out)
{
    return Record("ZTStackData_WKD|" + S(a) + "|" + S(b) + "|" + S(out), pause, level);
}
int32_t ZTMergeData(const char *w, const char *c, const char *out)
{
    return Record("ZTMergeData|" + S(w) + "|" + S(c) + "|" + S(out));
}
// The SeparateData row expects this recorder, so the model-named entry must reach ZTSplitData.
int32_t ZTSplitData(const char *in, const char *w, const char *c)
{
    return Record("ZTSplitData|" + S(in) + "|" + S(w) + "|" + S(c));
}
// The bytes are widened to int so that std::to_string prints numbers; 255 is recorded as "255".
int32_t ZTModifyDivide2(const char *in, const char *out, uint8_t a, uint8_t b)
{
    return Record("ZTModifyDivide2|" + S(in) + "|" + S(out), int(a), int(b));
}
int32_t ZTPolyEData(const char *in, const char *out, int32_t level)
{
    return Record("ZTPolyEData|" + S(in) + "|" + S(out), level);
}
int32_t ZTReversalData(const char *in, const char *out, int32_t level)
{
    return Record("ZTReversalData|" + S(in) + "|" + S(out), level);
}
// The selector is recorded as an unsigned decimal, which the ControlPrinter row compares as a
// plain number.
int32_t ZTControlPrinter(const char *printer, int32_t op, int32_t value, uint32_t selector)
{
    return Record("ZTControlPrinter|" + S(printer), op, value, selector);
}
int32_t ZTGetStatus(const char *printer, const char *s, const char *o, const char *m)
{
    return Record("ZTGetStatus|" + S(printer) + "|" + S(s) + "|" + S(o) + "|" + S(m));
}
int32_t ZTGetNumber(const char *printer, const char *d, const char *s, const char *m)
{
    return Record("ZTGetNumber|" + S(printer) + "|" + S(d) + "|" + S(s) + "|" + S(m));
}
int32_t ZTGetLog(const char *printer, const char *path)
{
    return Record("ZTGetLog|" + S(printer) + "|" + S(path));
}
int32_t ZTPickLog(const char *log, const char *p, const char *o, const char *m, long from, long to)
{
    return Record("ZTPickLog|" + S(log) + "|" + S(p) + "|" + S(o) + "|" + S(m), from, to);
}
}

namespace {

TEST(ModelNamedEntries, EachReachesItsFunction)
{
    _ZTQ510_OPTION opt;
    // Zeroing the whole option makes every field that is not set here, such as byPrintMethod,
    // record as 0.
    std::memset(&opt, 0, sizeof opt);
    opt.uiCopies = 3;
    // A writable array, because ZTExtractData takes a non-const char pointer.
    char path[] = "in.prn";
    EXTRACT_INFO info;
    int32_t t = 0, w = 0;
    // The JSON rows show that parsed text sets the copies and passes the pointers through, while
    // text that does not parse still reaches ZTCalcOption, with 1 copy recorded.
    const struct {
        const char *name;
        std::function<int32_t()> call;
        const char *expected;
    } rows[] = {
        {"GetCustom", [] { return ZTQ510GetCustom(); }, "ZTGetCustom"},
        {"CalcOption", [&] { return ZTQ510CalcOption(&t, nullptr, opt); }, "ZTCalcOption|01|3|0"},
        {"EnumPrinters", [] { return ZTQ510EnumPrinters(Callback); }, "ZTEnumPrinters|1"},
        {"PrintFile",
         [&] {
             // The braces build the two ZT_POINT values as {x, y}, recorded as 1|2 and 3|4.
             return ZTQ510PrintFile("q", {1, 2}, {3, 4}, "a.png", 1, opt);
         },
         "ZTPrintFile|q|a.png|1|2|3|4|1|3"},
        {"PrintData", [] { return ZTQ510PrintData("q", "f.prn", "doc"); }, "ZTPrintData|q|f.prn|doc"},
        {"PrintData_YPL", [] { return ZTQ510PrintData_YPL("q", "f.prn", -7); }, "ZTPrintData_YPL|q|f.prn|-7"},
        {"ExtractData", [&] { return ZTQ510ExtractData(path, &info, "p.png", 640, 480); },
         "ZTExtractData|in.prn|p.png|1|640|480"},
        {"PrintTime", [] { return ZTQ510PrintTime("f.prn", ""); }, "ZTPrintTime|f.prn|"},
        {"StackData", [] { return ZTQ510StackData("a", "b", 2, "o"); }, "ZTStackData|a|b|o|2"},
        {"MergeData", [] { return ZTQ510MergeData("w", "c", "o"); }, "ZTMergeData|w|c|o"},
        {"SeparateData", [] { return ZTQ510SeparateData("i", "w", "c"); }, "ZTSplitData|i|w|c"},
        {"ModifyDivide2", [] { return ZTQ510ModifyDivide2("i", "o", 1, 255); }, "ZTModifyDivide2|i|o|1|255"},
        {"PolyEData", [] { return ZTQ510PolyEData("i", "o", 3); }, "ZTPolyEData|i|o|3"},
        {"StackData_WKD", [] { return ZTQ510StackData_WKD("a", "b", 1, 9, "o"); }, "ZTStackData_WKD|a|b|o|1|9"},
        {"ReversalData", [] { return ZTQ510ReversalData("i", "o", 4); }, "ZTReversalData|i|o|4"},
        {"ControlPrinter", [] { return ZTQ510ControlPrinter("q", 101, -3, ZT_CONTROL_OPERATE); },
         "ZTControlPrinter|q|101|-3|1330660690"},
        {"GetStatus", [] { return ZTQ510GetStatus("q", "s", nullptr, "m"); }, "ZTGetStatus|q|s|null|m"},
        {"GetNumber", [] { return ZTQ510GetNumber("q", "d", "s", ""); }, "ZTGetNumber|q|d|s|"},
        {"GetLog", [] { return ZTQ510GetLog("q", "l"); }, "ZTGetLog|q|l"},
        {"PickLog", [] { return ZTQ510PickLog("l", "p", "o", "m", 5, 0); }, "ZTPickLog|l|p|o|m|5|0"},
        {"CalcOptionJson", [&] { return ZTQ510CalcOptionJson("{\"uiCopies\": 7}", nullptr, &w); },
         "ZTCalcOption|10|7|0"},
        {"CalcOptionJson, text that does not parse", [&] { return ZTQ510CalcOptionJson("{", &t, &w); },
         "ZTCalcOption|00|1|0"},
    };
    // Each row clears the record, then checks both the returned value and the text the recorder
    // left.
    for (const auto &r : rows) {
        g_call.clear();
        EXPECT_EQ(r.call(), kResult) << r.name;
        EXPECT_EQ(g_call, r.expected) << r.name;
    }
    // CheckStatus returns a pointer, not an int32_t, so it cannot sit in the rows'
    // std::function<int32_t()> and is checked on its own.
    g_call.clear();
    EXPECT_EQ(ZTQ510CheckStatus(), kCheck);
    EXPECT_EQ(g_call, "ZTCheckStatus");
}

} // namespace
