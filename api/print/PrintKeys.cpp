// The key table: each row names a key, how its value is written and read,
// and the option-record field it carries.
#include "PrintKeys.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace ztapi {

const char kGateKey[] = "com.apple.print.PrintSettings.PMTotalSidesImaged..n.";

namespace {

enum class Kind {
    List,        // position in the names
    Boolean,     // "True" / "False"
    Integer,     // "%d"
    HalfSteps,   // the field in half steps, written as a real number
    Transparent, // "False", or the colour as a decimal
    Reserved,    // an integer read for spooled input only
    PrintTime,   // written only: the record's print-time figure
    Whiteness,   // written only: the record's whiteness figure
    JobNumber,   // the spool band file's number
    Gate,        // "0"; read as present or not
};

const char *const kMethods[] = {"DTG", "Roll", "CutSheet"};
const char *const kPlatens[] = {"16x21", "16x18", "14x16", "10x12", "7x8", "24x24", "18x22", "14x16.5"};
const char *const kInks[] = {"ColorOnly", "WhiteOnly", "WhiteColor", "BlackOnly"};
const char *const kResolutions[] = {"0606dpi", "1212dpi", "1209dpi", "1206dpi", "12HQdpi", "12PQdpi",
                                    "0606api", "1212api", "1209api", "1206api", "12HQapi", "12PQapi"};
constexpr int kResolutionChoices = 6; // the "api" names follow the "dpi" names

struct Names {
    const char *const *names;
    int count;
    int absent;  // reading when the job has no value
    int unknown; // reading when the value is not in the list
    int writeAt; // the writer's name for field value v is names[writeAt + v]
};

template <size_t N> constexpr Names List(const char *const (&n)[N], int absent, int unknown, int writeAt = 0)
{
    return {n, int(N), absent, unknown, writeAt};
}

struct Row {
    const char *key;
    Kind kind;
    size_t offset; // of the field in the option record
    size_t size;   // 1 or 4 bytes; 0 for no field
    bool read;     // the filter reads the key
    Names names;
};

#define FIELD(f) offsetof(_ZTQ510_OPTION, f), sizeof(_ZTQ510_OPTION::f)
#define NOFIELD 0, 0

// In the order the print operation sets them.
const Row kRows[] = {
    {"XvPrintMethod", Kind::List, FIELD(byPrintMethod), true, List(kMethods, 0, 0)},
    {"PageSize", Kind::List, FIELD(byPlatenSize), true, List(kPlatens, -1, -2)},
    {"XvInk", Kind::List, FIELD(byInk), true, List(kInks, -1, -2)},
    {"XvResolution", Kind::List, FIELD(byResolution), true, List(kResolutions, 1, 1, kResolutionChoices)},
    {"XvEcoMode", Kind::Boolean, FIELD(bEcoMode), true, {}},
    {"XvQuality", Kind::Integer, FIELD(byQuality), true, {}},
    {"XvVolumeInk", Kind::Integer, FIELD(byInkVolume), true, {}},
    {"XvDoublePrint", Kind::Integer, FIELD(byDoublePrint), true, {}},
    {"XvHighlight", Kind::Integer, FIELD(byHighlight), true, {}},
    {"XvMask", Kind::Integer, FIELD(byMask), true, {}},
    {"XvWEnhance", Kind::HalfSteps, FIELD(byWhiteEnhance), true, {}},
    {"XvAntiblur", Kind::Integer, FIELD(byWhiteEnhanceNonBleed), true, {}},
    {"XvPrintTime", Kind::PrintTime, NOFIELD, false, {}},
    {"XvWhiteness", Kind::Whiteness, NOFIELD, false, {}},
    {"XvFastMode", Kind::Boolean, FIELD(bFastMode), true, {}},
    {"XvDivide", Kind::Boolean, FIELD(bDivide), true, {}},
    {"XvDivideSpan", Kind::Integer, FIELD(byDivideSpan), true, {}},
    {"XvPause", Kind::Boolean, FIELD(bPause), true, {}},
    {"XvPauseSpan", Kind::Integer, FIELD(byPauseSpan), true, {}},
    {"XvMaterialBlack", Kind::Boolean, FIELD(bMaterialBlack), true, {}},
    {"XvMultiplePass", Kind::Boolean, FIELD(bMultiple), true, {}},
    {"XvBakMultiplePass", Kind::Boolean, FIELD(bMultiple), false, {}},
    {"XvTransparent", Kind::Transparent, FIELD(colorTrans), true, {}},
    {"XvTolerance", Kind::Integer, FIELD(byTolerance), true, {}},
    {"XvMinWhite", Kind::Integer, FIELD(byMinWhite), true, {}},
    {"XvChoke", Kind::Integer, FIELD(byChoke), true, {}},
    {"XvBleedReduce", Kind::Boolean, FIELD(bBleedReduce), true, {}},
    {"XvSaturation", Kind::Integer, FIELD(bySaturation), true, {}},
    {"XvBrightness", Kind::Integer, FIELD(byBrightness), true, {}},
    {"XvContrast", Kind::Integer, FIELD(byContrast), true, {}},
    {"XvCyanBalance", Kind::Integer, FIELD(iCyanBalance), true, {}},
    {"XvMagentaBalance", Kind::Integer, FIELD(iMagentaBalance), true, {}},
    {"XvYellowBalance", Kind::Integer, FIELD(iYellowBalance), true, {}},
    {"XvBlackBalance", Kind::Integer, FIELD(iBlackBalance), true, {}},
    {"XvUniDirection", Kind::Boolean, FIELD(bUniDirection), true, {}},
    {"XvJobID", Kind::JobNumber, NOFIELD, true, {}},
    {kGateKey, Kind::Gate, NOFIELD, true, {}},
    {"XvReserved1", Kind::Reserved, FIELD(uiReserved1), true, {}},
    {"XvReserved2", Kind::Reserved, FIELD(uiReserved2), true, {}},
};

#undef FIELD
#undef NOFIELD

// Byte fields are read unsigned, 4-byte fields as signed 32-bit values.
int64_t FieldValue(const _ZTQ510_OPTION &o, const Row &r)
{
    const auto *p = reinterpret_cast<const uint8_t *>(&o) + r.offset;
    if (r.size == 1)
        return *p;
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Integers stored into one-byte fields keep their low byte.
void SetField(_ZTQ510_OPTION *o, const Row &r, int64_t v)
{
    auto *p = reinterpret_cast<uint8_t *>(o) + r.offset;
    if (r.size == 1) {
        *p = uint8_t(uint64_t(v) & 0xFF);
        return;
    }
    const uint32_t u = uint32_t(uint64_t(v) & 0xFFFFFFFFu);
    std::memcpy(p, &u, sizeof u);
}

std::string Decimal(int64_t v)
{
    return std::to_string(v);
}

// Half of the field as "%f" gives it, without the process's locale.
std::string HalfSteps(int64_t v)
{
    return Decimal(v / 2) + (v % 2 ? ".500000" : ".000000");
}

int Position(const Names &n, const char *value)
{
    if (!value)
        return n.absent;
    for (int i = 0; i < n.count; ++i)
        if (std::strcmp(n.names[i], value) == 0)
            return i;
    return n.unknown;
}

const char *SkipSpace(const char *t)
{
    while (*t == ' ' || *t == '\t' || *t == '\n' || *t == '\r' || *t == '\f' || *t == '\v')
        ++t;
    return t;
}

} // namespace

PrintSettingList SpoolPrintSettings(const _ZTQ510_OPTION &opt, int32_t jobNumber)
{
    PrintSettingList out;
    for (const Row &r : kRows) {
        std::string value;
        switch (r.kind) {
        case Kind::List: {
            const int64_t at = r.names.writeAt + FieldValue(opt, r);
            if (FieldValue(opt, r) >= r.names.count - r.names.writeAt)
                continue;
            value = r.names.names[at];
            break;
        }
        case Kind::Boolean:
            value = FieldValue(opt, r) ? "True" : "False";
            break;
        case Kind::Integer:
        case Kind::Reserved:
            value = Decimal(FieldValue(opt, r));
            break;
        case Kind::HalfSteps:
            value = HalfSteps(FieldValue(opt, r));
            break;
        case Kind::Transparent:
            value = opt.bTransColor ? Decimal(int32_t(opt.colorTrans)) : "False";
            break;
        case Kind::PrintTime:
            value = Decimal(ZTQ510_GetPrintTime(opt));
            break;
        case Kind::Whiteness:
            value = Decimal(ZTQ510_GetWhiteness(opt));
            break;
        case Kind::JobNumber:
            value = Decimal(jobNumber);
            break;
        case Kind::Gate:
            value = "0";
            break;
        }
        out.emplace_back(r.key, std::move(value));
    }
    return out;
}

KeyReading ReadPrintKeys(_ZTQ510_OPTION *opt, const OptionLookup &lookup)
{
    KeyReading k;
    for (const Row &r : kRows) {
        if (!r.read)
            continue;
        const char *value = lookup(r.key);
        switch (r.kind) {
        case Kind::List: {
            int at = Position(r.names, value);
            if (r.names.writeAt) {
                // The resolution: the "dpi" choices read a raster, the "api"
                // choices the spool band file.
                k.raster = at < r.names.writeAt;
                at %= r.names.writeAt;
            }
            SetField(opt, r, at);
            break;
        }
        case Kind::Boolean:
            SetField(opt, r, BooleanReading(value));
            break;
        case Kind::Integer:
            SetField(opt, r, IntegerReading(value));
            break;
        case Kind::HalfSteps: {
            const double twice = RealReading(value) * 2.0;
            SetField(opt, r, std::isfinite(twice) && std::fabs(twice) < 2147483648.0 ? int64_t(twice) : 0);
            break;
        }
        case Kind::Transparent:
            opt->bTransColor = BooleanReading(value) ? 1 : 0;
            SetField(opt, r, IntegerReading(value));
            break;
        case Kind::JobNumber:
            k.jobNumber = int32_t(IntegerReading(value));
            break;
        case Kind::Gate:
            k.gate = value != nullptr;
            break;
        case Kind::Reserved:
        case Kind::PrintTime:
        case Kind::Whiteness:
            break;
        }
    }
    // A raster job's reserved fields are fixed; a spooled job's come along.
    for (const Row &r : kRows) {
        if (r.kind != Kind::Reserved)
            continue;
        if (k.raster)
            SetField(opt, r, r.offset == offsetof(_ZTQ510_OPTION, uiReserved1) ? 3 : 0xFFFFFFFF);
        else
            SetField(opt, r, IntegerReading(lookup(r.key)));
    }
    return k;
}

bool BooleanReading(const char *text)
{
    if (!text || !*text)
        return false;
    return strcasecmp(text, "OFF") != 0 && strcasecmp(text, "NO") != 0 && strcasecmp(text, "FALSE") != 0;
}

int64_t IntegerReading(const char *text)
{
    if (!text)
        return 0;
    // Leading digits only; a value beyond 40 bits stops growing, so no
    // text can overflow the reading. Fields keep the low bits.
    const char *t = SkipSpace(text);
    const bool negative = *t == '-';
    if (*t == '-' || *t == '+')
        ++t;
    int64_t v = 0;
    for (; *t >= '0' && *t <= '9'; ++t)
        v = std::min<int64_t>(v * 10 + (*t - '0'), int64_t(1) << 40);
    return negative ? -v : v;
}

double RealReading(const char *text)
{
    if (!text)
        return 0.0;
    const char *t = SkipSpace(text);
    if (*t == '+')
        ++t;
    double v = 0.0;
    const auto res = std::from_chars(t, t + std::strlen(t), v);
    return res.ec == std::errc() ? v : 0.0;
}

} // namespace ztapi
