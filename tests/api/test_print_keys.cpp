// The print-setting keys: what a spool job writes, what the filter reads, and
// that a record survives the trip.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "PrintKeys.h"

namespace {

using ztapi::PrintSettingList;

// Starts from the record DefaultOption fills, so each test only has to set the fields it is
// checking.
_ZTQ510_OPTION Defaults()
{
    _ZTQ510_OPTION o;
    DefaultOption(&o);
    return o;
}

std::string Value(const PrintSettingList &s, const std::string &key)
{
    for (const auto &kv : s)
        if (kv.first == key)
            return kv.second;
    return "<none>";
}

// Adapts a std::map to the lookup callback ReadPrintKeys takes. An absent key gives nullptr;
// otherwise the pointer into the map's string stays valid for as long as options lives.
ztapi::KeyReading Read(_ZTQ510_OPTION *o, const std::map<std::string, std::string> &options)
{
    return ztapi::ReadPrintKeys(o, [&options](const char *key) -> const char * {
        auto it = options.find(key);
        return it == options.end() ? nullptr : it->second.c_str();
    });
}

// Spool values are text renderings of the record's fields. byWhiteEnhance 5 is written halved as
// "2.500000". colorTrans 0xFFFFFF is written in decimal as "16777215". uiReserved2 0xFFFFFFFF is
// written as signed, "-1".
TEST(PrintKeys, WrittenValues)
{
    _ZTQ510_OPTION o = Defaults();
    o.byWhiteEnhance = 5;
    o.bTransColor = 1;
    o.colorTrans = 0xFFFFFF;
    o.iCyanBalance = -3;
    o.bMultiple = 1;
    o.byResolution = 2;
    o.uiReserved2 = 0xFFFFFFFF;
    // The second argument comes back as XvJobID; the gate key is written as "0".
    const PrintSettingList s = ztapi::SpoolPrintSettings(o, 1765000000);
    const struct {
        const char *key, *value;
    } cases[] = {
        {"XvPrintMethod", "DTG"},      {"PageSize", "14x16.5"},   {"XvInk", "WhiteColor"},
        {"XvResolution", "1209api"},   {"XvEcoMode", "False"},    {"XvWEnhance", "2.500000"},
        {"XvTransparent", "16777215"}, {"XvCyanBalance", "-3"},   {"XvMultiplePass", "True"},
        {"XvBakMultiplePass", "True"}, {"XvJobID", "1765000000"}, {ztapi::kGateKey, "0"},
        {"XvReserved2", "-1"},         {"XvBleedReduce", "True"}, {"XvVolumeInk", "10"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Value(s, c.key), c.value) << c.key;
    EXPECT_EQ(Value(s, "XvPrintTime"), std::to_string(ZTQ510_GetPrintTime(o)));
    EXPECT_EQ(Value(s, "XvWhiteness"), std::to_string(ZTQ510_GetWhiteness(o)));
    // The list has a fixed length and order: 39 pairs, starting with XvPrintMethod and ending with
    // XvReserved2.
    EXPECT_EQ(s.size(), 39u);
    EXPECT_EQ(s.front().first, "XvPrintMethod");
    EXPECT_EQ(s.back().first, "XvReserved2");

    // With bTransColor cleared, XvTransparent becomes "False" instead of the colour number.
    // byWhiteEnhance 4 halves to "2.000000".
    o.bTransColor = 0;
    o.byWhiteEnhance = 4;
    o.byPlatenSize = 8; // outside the table: no setting, the queue's default applies
    const PrintSettingList t = ztapi::SpoolPrintSettings(o, 7);
    EXPECT_EQ(Value(t, "XvTransparent"), "False");
    EXPECT_EQ(Value(t, "XvWEnhance"), "2.000000");
    EXPECT_EQ(Value(t, "PageSize"), "<none>");
}

// Each case reads one key into one field and compares that field as either a byte or a signed
// 32-bit value. Worked readings: "2.9" doubles to 5.8 and truncates to 5. "258" keeps its low
// byte, 2. "7 lines" keeps its leading 7. An absent PageSize gives 255, while an unknown one gives
// 254. A resolution ending in "dpi", or an absent one, reports raster input.
TEST(PrintKeys, Readings)
{
    const struct {
        const char *key, *value; // value null: the job lacks the key
        size_t offset, size;
        int64_t field;
        int raster; // -1: not about the input
    } cases[] = {
        {"XvResolution", "1209api", offsetof(_ZTQ510_OPTION, byResolution), 1, 2, 0},
        {"XvResolution", "1209dpi", offsetof(_ZTQ510_OPTION, byResolution), 1, 2, 1},
        {"XvResolution", nullptr, offsetof(_ZTQ510_OPTION, byResolution), 1, 1, 1},
        {"XvResolution", "600dpi", offsetof(_ZTQ510_OPTION, byResolution), 1, 1, 1},
        {"XvBleedReduce", "False", offsetof(_ZTQ510_OPTION, bBleedReduce), 1, 0, -1},
        {"XvBleedReduce", "false", offsetof(_ZTQ510_OPTION, bBleedReduce), 1, 0, -1},
        {"XvBleedReduce", "0", offsetof(_ZTQ510_OPTION, bBleedReduce), 1, 1, -1},
        {"XvBleedReduce", "oFf", offsetof(_ZTQ510_OPTION, bBleedReduce), 1, 0, -1},
        {"XvBleedReduce", "", offsetof(_ZTQ510_OPTION, bBleedReduce), 1, 0, -1},
        {"XvTransparent", "16777215", offsetof(_ZTQ510_OPTION, colorTrans), 4, 16777215, -1},
        {"XvTransparent", "False", offsetof(_ZTQ510_OPTION, colorTrans), 4, 0, -1},
        {"XvWEnhance", "2.5", offsetof(_ZTQ510_OPTION, byWhiteEnhance), 1, 5, -1},
        {"XvWEnhance", "2.9", offsetof(_ZTQ510_OPTION, byWhiteEnhance), 1, 5, -1},
        {"XvWEnhance", "1e400", offsetof(_ZTQ510_OPTION, byWhiteEnhance), 1, 0, -1},
        {"PageSize", "14x16.5", offsetof(_ZTQ510_OPTION, byPlatenSize), 1, 7, -1},
        {"PageSize", "Letter", offsetof(_ZTQ510_OPTION, byPlatenSize), 1, 254, -1},
        {"PageSize", nullptr, offsetof(_ZTQ510_OPTION, byPlatenSize), 1, 255, -1},
        {"XvInk", "BlackOnly", offsetof(_ZTQ510_OPTION, byInk), 1, 3, -1},
        {"XvPrintMethod", "Film", offsetof(_ZTQ510_OPTION, byPrintMethod), 1, 0, -1},
        {"XvCyanBalance", "-3", offsetof(_ZTQ510_OPTION, iCyanBalance), 4, -3, -1},
        {"XvQuality", "258", offsetof(_ZTQ510_OPTION, byQuality), 1, 2, -1}, // low byte
        {"XvChoke", "7 lines", offsetof(_ZTQ510_OPTION, byChoke), 1, 7, -1},
        {"XvChoke", "none", offsetof(_ZTQ510_OPTION, byChoke), 1, 0, -1},
        {"XvMask", "99999999999999999999", offsetof(_ZTQ510_OPTION, byMask), 1, 0, -1},
    };
    for (const auto &c : cases) {
        _ZTQ510_OPTION o;
        // Filling with 0xAB means a field the reader left untouched shows up as 171, not as a
        // plausible zero.
        std::memset(&o, 0xAB, sizeof o);
        std::map<std::string, std::string> options;
        if (c.value)
            options[c.key] = c.value;
        const ztapi::KeyReading k = Read(&o, options);
        int64_t field = 0;
        if (c.size == 1)
            field = reinterpret_cast<const uint8_t *>(&o)[c.offset];
        else {
            int32_t v;
            // memcpy reads the 4-byte field without assuming its offset is aligned for int32_t.
            std::memcpy(&v, reinterpret_cast<const uint8_t *>(&o) + c.offset, 4);
            field = v;
        }
        EXPECT_EQ(field, c.field) << c.key << "=" << (c.value ? c.value : "(none)");
        if (c.raster >= 0) {
            EXPECT_EQ(k.raster, c.raster != 0) << (c.value ? c.value : "(none)");
        }
    }
    // bTransColor follows XvTransparent: a colour number sets it to 1, and "False" clears it to 0.
    _ZTQ510_OPTION o;
    Read(&o, {{"XvTransparent", "16777215"}});
    EXPECT_EQ(o.bTransColor, 1);
    Read(&o, {{"XvTransparent", "False"}});
    EXPECT_EQ(o.bTransColor, 0);
}

TEST(PrintKeys, ReservedFieldsFollowTheInput)
{
    _ZTQ510_OPTION o;
    // With raster ("dpi") input, uiReserved1 becomes 3 even though XvReserved1 says 9, and
    // uiReserved2 becomes all ones.
    ztapi::KeyReading k = Read(&o, {{"XvResolution", "0606dpi"}, {"XvReserved1", "9"}});
    EXPECT_TRUE(k.raster);
    EXPECT_EQ(uint32_t(o.uiReserved1), 3u);
    EXPECT_EQ(uint32_t(o.uiReserved2), 0xFFFFFFFFu);
    // With "api" input, XvReserved1 is taken as given (9), and uiReserved2 is 0 when no
    // XvReserved2 key is present.
    k = Read(&o, {{"XvResolution", "0606api"}, {"XvReserved1", "9"}, {"XvJobID", "1765000123"}});
    EXPECT_FALSE(k.raster);
    EXPECT_EQ(uint32_t(o.uiReserved1), 9u);
    EXPECT_EQ(uint32_t(o.uiReserved2), 0u);
    EXPECT_EQ(k.jobNumber, 1765000123);
    // gate depends only on whether kGateKey is present: it is false here without the key, and true
    // below with an empty value.
    EXPECT_FALSE(k.gate);
    EXPECT_TRUE(Read(&o, {{ztapi::kGateKey, ""}}).gate);
}

// Whatever a spool job writes, the filter reads back into the same fields.
TEST(PrintKeys, RecordSurvivesTheTrip)
{
    // The record is spooled with job number 42, flattened into a map, and read back into a zeroed
    // record. The whole result is then compared byte for byte with what was sent.
    _ZTQ510_OPTION sent = Defaults();
    sent.byPrintMethod = 2;
    sent.byPlatenSize = 3;
    sent.byInk = 1;
    sent.byResolution = 5;
    sent.bEcoMode = 1;
    sent.byWhiteEnhance = 7;
    sent.bTransColor = 1;
    sent.colorTrans = 0x00123456;
    sent.iMagentaBalance = -5;
    sent.iBlackBalance = 4;
    sent.bUniDirection = 1;
    sent.uiReserved1 = 12;
    sent.uiReserved2 = 0xFFFFFFFE;
    std::map<std::string, std::string> options;
    for (const auto &kv : ztapi::SpoolPrintSettings(sent, 42))
        options[kv.first] = kv.second;
    _ZTQ510_OPTION got;
    // Zeroing first makes the fields the reader does not fill compare equal to the zeros set in
    // expect below.
    std::memset(&got, 0, sizeof got);
    const ztapi::KeyReading k = Read(&got, options);
    EXPECT_FALSE(k.raster);
    // gate is true because the spool list always carries kGateKey, and its presence alone sets
    // gate.
    EXPECT_TRUE(k.gate);
    EXPECT_EQ(k.jobNumber, 42);
    // Fields that travel by other roads (arguments) or not at all.
    _ZTQ510_OPTION expect = sent;
    // These fields are cleared in expect because the settings list does not carry them, so got
    // keeps them at zero.
    std::memset(expect.szFileName, 0, sizeof expect.szFileName);
    expect.uiCopies = 0;
    std::memset(expect.szJobName, 0, sizeof expect.szJobName);
    expect.bConvICC = 0;
    expect.byTransLayer = 0;
    std::memset(expect.szTransFile, 0, sizeof expect.szTransFile);
    expect.uiReserved3 = expect.uiReserved4 = 0;
    // Comparing with memcmp also covers padding bytes, so both records must be built the same way
    // (here: a copy of sent, and a memset record).
    EXPECT_EQ(std::memcmp(&got, &expect, sizeof got), 0);
}

} // namespace
