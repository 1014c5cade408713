// Defaults and the JSON form of the job option record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ZTQ510Option.h"

namespace {

const char kDefaultText[] =
    "{\"bBleedReduce\":1,\"bConvICC\":0,\"bDivide\":false,\"bEcoMode\":false,\"bFastMode\":false,"
    "\"bMaterialBlack\":false,\"bMultiple\":false,\"bPause\":false,\"bTransColor\":false,"
    "\"bUniDirection\":false,\"byBrightness\":5,\"byChoke\":2,\"byContrast\":5,\"byDivideSpan\":20,"
    "\"byDoublePrint\":1,\"byHighlight\":5,\"byInk\":2,\"byInkVolume\":10,\"byMask\":3,\"byMinWhite\":1,"
    "\"byPauseSpan\":20,\"byPlatenSize\":7,\"byPrintMethod\":0,\"byQuality\":1,\"byResolution\":1,"
    "\"bySaturation\":5,\"byTolerance\":30,\"byTransLayer\":0,\"byWhiteEnhance\":0,"
    "\"byWhiteEnhanceNonBleed\":0,\"colorTrans\":16777215,\"iBlackBalance\":0,\"iCyanBalance\":0,"
    "\"iMagentaBalance\":0,\"iYellowBalance\":0,\"szFileName\":\"\",\"szJobName\":\"\",\"szTransFile\":\"\","
    "\"uiCopies\":1,\"uiReserved1\":0,\"uiReserved2\":0,\"uiReserved3\":0,\"uiReserved4\":0}";

// Both fills differ from what the parser writes (0xCD), so a byte-for-byte match with a parsed
// record shows that DefaultOption writes every byte of the record, padding included, and not just
// the named members.
_ZTQ510_OPTION Defaults()
{
    _ZTQ510_OPTION o;
    std::memset(&o, 0xAB, sizeof o);
    DefaultOption(&o);
    return o;
}

_ZTQ510_OPTION Parse(const char *text)
{
    _ZTQ510_OPTION o;
    std::memset(&o, 0xCD, sizeof o);
    // The parser is expected to hand back the record pointer it was given; the fill makes any byte
    // it leaves unwritten show up in SameBytes.
    EXPECT_EQ(ParseOptionA(&o, text), &o);
    return o;
}

std::string Json(const _ZTQ510_OPTION &o)
{
    char buf[4096];
    // MakeJsonOptionA zero-fills whatever the text leaves of the buffer, as
    // MakeJsonKeepsToItsBuffer checks, so the returned string ends at the text.
    MakeJsonOptionA(buf, sizeof buf, o);
    return buf;
}

bool SameBytes(const _ZTQ510_OPTION &a, const _ZTQ510_OPTION &b)
{
    // Compares the raw bytes, so padding and the bytes after a text's terminator must match as
    // well.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

TEST(OptionRecord, LayoutOfTheTable)
{
    // These offsets and the 718-byte size pin the layout; adding, moving or resizing a member
    // breaks the build here.
    static_assert(offsetof(_ZTQ510_OPTION, szJobName) == 264, "");
    static_assert(offsetof(_ZTQ510_OPTION, bEcoMode) == 396, "");
    static_assert(offsetof(_ZTQ510_OPTION, byTolerance) == 416, "");
    static_assert(offsetof(_ZTQ510_OPTION, bConvICC) == 440, "");
    static_assert(offsetof(_ZTQ510_OPTION, byTransLayer) == 441, "");
    static_assert(offsetof(_ZTQ510_OPTION, uiReserved2) == 706, "");
    EXPECT_EQ(sizeof(_ZTQ510_OPTION), 718u);
}

TEST(OptionRecord, DefaultTextAndRoundTrip)
{
    const _ZTQ510_OPTION d = Defaults();
    // The expected text gives the keys in sorted byte order, with bBleedReduce and bConvICC as
    // numbers and the other b-prefixed flags as true or false.
    EXPECT_EQ(Json(d), kDefaultText);
    EXPECT_TRUE(SameBytes(Parse(kDefaultText), d));
    // A member left out of the text keeps its default, so an empty object gives exactly the
    // default record.
    EXPECT_TRUE(SameBytes(Parse("{}"), d));
}

TEST(OptionRecord, NumberConversions)
{
    struct Case {
        const char *text;
        size_t offset;
        uint32_t expected;
        int bytes;
    } cases[] = {
        {"{\"byInk\":258}", offsetof(_ZTQ510_OPTION, byInk), 2, 1},
        {"{\"uiCopies\":-1}", offsetof(_ZTQ510_OPTION, uiCopies), 0xFFFFFFFFu, 4},
        {"{\"byMask\":2.9}", offsetof(_ZTQ510_OPTION, byMask), 2, 1},
        {"{\"byMask\":-2.9}", offsetof(_ZTQ510_OPTION, byMask), 0xFE, 1},
        {"{\"bEcoMode\":true}", offsetof(_ZTQ510_OPTION, bEcoMode), 1, 1},
        {"{\"bEcoMode\":1}", offsetof(_ZTQ510_OPTION, bEcoMode), 1, 1},
        {"{\"bEcoMode\":0.5}", offsetof(_ZTQ510_OPTION, bEcoMode), 0, 1},
        {"{\"uiCopies\":false}", offsetof(_ZTQ510_OPTION, uiCopies), 0, 4},
        {"{\"uiCopies\":4294967297}", offsetof(_ZTQ510_OPTION, uiCopies), 1, 4},
        {"{\"uiCopies\":18446744073709551615}", offsetof(_ZTQ510_OPTION, uiCopies), 0xFFFFFFFFu, 4},
        {"{\"uiCopies\":1e300}", offsetof(_ZTQ510_OPTION, uiCopies), 0, 4},
        {"{\"uiCopies\":-4294967295.5}", offsetof(_ZTQ510_OPTION, uiCopies), 1, 4},
        {"{\"iCyanBalance\":-5}", offsetof(_ZTQ510_OPTION, iCyanBalance), 0xFFFFFFFBu, 4},
        {"{\"colorTrans\":255}", offsetof(_ZTQ510_OPTION, colorTrans), 255, 4},
        {"{\"uiCopies\":3,\"uiCopies\":7}", offsetof(_ZTQ510_OPTION, uiCopies), 7, 4},
    };
    for (const Case &c : cases) {
        _ZTQ510_OPTION o = Parse(c.text);
        const unsigned char *p = reinterpret_cast<const unsigned char *>(&o) + c.offset;
        uint32_t v = 0;
        // Byte i carries weight 8*i bits, so `expected` is the value of a little-endian field; -5
        // in four bytes reads as 0xFFFFFFFB.
        for (int i = 0; i < c.bytes; ++i)
            v |= uint32_t(p[i]) << (8 * i);
        EXPECT_EQ(v, c.expected) << c.text;
    }
}

TEST(OptionRecord, FilmDefaultsComeBeforeTheMembers)
{
    // Method 2 gives byMinWhite 0 and byChoke 3, while method 0 keeps 1 and 2. Members named in
    // the text are applied after these defaults.
    _ZTQ510_OPTION o = Parse("{\"byPrintMethod\":2}");
    EXPECT_EQ(o.byMinWhite, 0);
    EXPECT_EQ(o.byChoke, 3);
    o = Parse("{\"byPrintMethod\":0}");
    EXPECT_EQ(o.byMinWhite, 1);
    EXPECT_EQ(o.byChoke, 2);
    o = Parse("{\"byPrintMethod\":2,\"byMinWhite\":2,\"byChoke\":5}");
    EXPECT_EQ(o.byMinWhite, 2);
    EXPECT_EQ(o.byChoke, 5);
    // The whole integer decides, not the stored byte.
    o = Parse("{\"byPrintMethod\":256}");
    EXPECT_EQ(o.byPrintMethod, 0);
    EXPECT_EQ(o.byChoke, 3);
}

TEST(OptionRecord, KeysAreCaseSensitiveAndUnknownOnesIgnored)
{
    // An upper-case key is not a known key, so both members leave the record byte-for-byte at its
    // defaults. The validator counts that key as one unknown member.
    const _ZTQ510_OPTION o = Parse("{\"UICOPIES\":5,\"other\":1}");
    EXPECT_TRUE(SameBytes(o, Defaults()));
    EXPECT_EQ(ValidateOptionA("{\"UICOPIES\":5}"), 1);
}

TEST(OptionRecord, BadTextGivesTheDefaults)
{
    const _ZTQ510_OPTION d = Defaults();
    // Texts that are cut short, are not an object, or hold a string that is not UTF-8 all leave
    // the exact defaults.
    for (const char *text : {"{", "", "not json", "[1,2]", "null", "7", "\"x\"", "{\"uiCopies\":", "{\"a\":\"\xff\"}"})
        EXPECT_TRUE(SameBytes(Parse(text), d)) << text;
    EXPECT_TRUE(SameBytes(Parse(nullptr), d));
    // With no record to fill, the parser answers null.
    EXPECT_EQ(ParseOptionA(nullptr, "{}"), nullptr);
}

TEST(OptionRecord, MembersOfTheWrongKindAreSkipped)
{
    // A member whose JSON kind does not match its field is skipped and keeps its default; only
    // byQuality, given as a number, is applied.
    _ZTQ510_OPTION o = Parse("{\"uiCopies\":\"3\",\"byInk\":null,\"byMask\":[1],\"szJobName\":5,"
                             "\"szFileName\":null,\"byQuality\":2,\"szTransFile\":{}}");
    _ZTQ510_OPTION expected = Defaults();
    expected.byQuality = 2;
    EXPECT_TRUE(SameBytes(o, expected));
}

TEST(OptionRecord, TextsAreCutAndTerminated)
{
    // Texts are cut to 127, 259 and 259 bytes. uiCopies still at 1 shows that the long texts did
    // not spill into the next fields.
    std::string longName(300, 'n');
    _ZTQ510_OPTION o = Parse(("{\"szJobName\":\"" + longName + "\",\"szFileName\":\"" + longName +
                              "\",\"szTransFile\":\"" + std::string(260, 't') + "\"}").c_str());
    EXPECT_EQ(strnlen(o.szJobName, sizeof o.szJobName), 127u);
    EXPECT_EQ(strnlen(o.szFileName, sizeof o.szFileName), 259u);
    EXPECT_EQ(strnlen(o.szTransFile, sizeof o.szTransFile), 259u);
    EXPECT_EQ(o.uiCopies, 1u);

    // A cut never leaves half a character: 63 two-byte characters fit in 127.
    std::string wide;
    for (int i = 0; i < 100; ++i)
        wide += "\xc3\xa9";
    o = Parse(("{\"szJobName\":\"" + wide + "\"}").c_str());
    // 126 bytes hold 63 two-byte characters; a 127th byte would split a character, so it is left
    // out.
    EXPECT_EQ(std::string(o.szJobName), wide.substr(0, 126));

    // Text is copied with its zero fill; an escaped NUL ends it early.
    o = Parse("{\"szJobName\":\"a\\u0000b\"}");
    EXPECT_STREQ(o.szJobName, "a");
    EXPECT_EQ(o.szJobName[2], 'b');
    EXPECT_EQ(o.szJobName[3], 0);
}

TEST(OptionRecord, ValidateCountsUnknownMembers)
{
    struct Case {
        const char *text;
        int count;
    } cases[] = {
        {"{}", 0},
        {"{\"uiCopies\":1,\"other\":2}", 1},
        {"[1,2]", 2},
        {"null", 0},
        {"7", 1},
        {"\"text\"", 1},
        {"{", -1},
        {"", -1},
        {"{\"a\":1,\"a\":2}", 1},
        {"{\"szJobName\":\"x\",\"byInk\":\"any kind\"}", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ValidateOptionA(c.text), c.count) << c.text;
    EXPECT_EQ(ValidateOptionA(nullptr), -1);
}

TEST(OptionRecord, DeepNestingNeitherCrashesNorThrows)
{
    // 100000 unclosed brackets give -1. Once they are closed, the text is one outer array with one
    // element, so the count is 1, and parsing it leaves the defaults.
    std::string deep(100000, '[');
    EXPECT_EQ(ValidateOptionA(deep.c_str()), -1);
    deep += std::string(100000, ']');
    EXPECT_EQ(ValidateOptionA(deep.c_str()), 1);
    EXPECT_TRUE(SameBytes(Parse(deep.c_str()), Defaults()));
}

TEST(OptionRecord, JsonOfUnusualRecords)
{
    _ZTQ510_OPTION o = Defaults();
    o.bEcoMode = -3;   // any non-zero flag is true
    o.bBleedReduce = -1;
    o.bConvICC = -128;
    o.iBlackBalance = -5;
    o.uiCopies = 0xFFFFFFFFu;
    std::strcpy(o.szJobName, "tab\there \"q\" \\ \xc3\xa9");
    // szFileName is 260 bytes; with no terminator, all 260 bytes are written into the JSON.
    std::memset(o.szFileName, 'f', sizeof o.szFileName);  // no terminator
    o.szTransFile[0] = '\xff';                              // not UTF-8
    const std::string j = Json(o);
    EXPECT_NE(j.find("\"bEcoMode\":true"), std::string::npos);
    EXPECT_NE(j.find("\"bBleedReduce\":-1"), std::string::npos);
    EXPECT_NE(j.find("\"bConvICC\":-128"), std::string::npos);
    EXPECT_NE(j.find("\"iBlackBalance\":-5"), std::string::npos);
    EXPECT_NE(j.find("\"uiCopies\":4294967295"), std::string::npos);
    EXPECT_NE(j.find("\"szJobName\":\"tab\\there \\\"q\\\" \\\\ \xc3\xa9\""), std::string::npos);
    EXPECT_NE(j.find("\"szFileName\":\"" + std::string(260, 'f') + "\""), std::string::npos);
    // The byte 0xFF, which is not UTF-8, is written as the replacement character.
    EXPECT_NE(j.find("\"szTransFile\":\"\xef\xbf\xbd\""), std::string::npos);
    // The text parses back to the same values.
    _ZTQ510_OPTION back = Parse(j.c_str());
    EXPECT_EQ(back.bBleedReduce, -1);
    // A flag written as true reads back as 1, not as its original -3.
    EXPECT_EQ(back.bEcoMode, 1);
    EXPECT_STREQ(back.szJobName, o.szJobName);
}

TEST(OptionRecord, MakeJsonKeepsToItsBuffer)
{
    const _ZTQ510_OPTION d = Defaults();
    const size_t full = std::strlen(kDefaultText);
    // For a buffer of `len` bytes, the first min(full, len-1) bytes of the text are written and
    // the rest, up to `len`, is zeroed. With len 10 that is nine characters and then one zero.
    // Bytes past `len` keep their 0x7f guard.
    for (size_t len : {size_t(1), size_t(2), size_t(10), full, full + 1, full + 50}) {
        std::string buf(len + 16, '\x7f');
        MakeJsonOptionA(&buf[0], len, d);
        const size_t n = std::min(full, len - 1);
        EXPECT_EQ(buf.compare(0, n, kDefaultText, n), 0) << len;
        for (size_t i = n; i < len; ++i)
            ASSERT_EQ(buf[i], 0) << len << " at " << i;
        for (size_t i = len; i < buf.size(); ++i)
            ASSERT_EQ(buf[i], '\x7f') << len << " at " << i;
    }
    char untouched = 'x';
    // A zero length writes nothing, and a null buffer must not crash.
    MakeJsonOptionA(&untouched, 0, d);
    EXPECT_EQ(untouched, 'x');
    MakeJsonOptionA(nullptr, 100, d);
}

TEST(OptionRecord, DamagedTextsNeverBreakTheRecord)
{
    // Bounded, seeded damage of a full option text: every parse leaves
    // terminated texts and every validation answers.
    const std::string base = std::string(kDefaultText).replace(
        std::string(kDefaultText).find("\"szJobName\":\"\""), 14, "\"szJobName\":\"" + std::string(200, 'j') + "\"");
    const char alphabet[] = "{}[]\",:0123456789.-eE truefalsnul\\u00\xc3\xa9\xff";
    // A fixed seed makes the 3000 damaged texts the same on every run. Separate bit ranges of each
    // step pick the position, the character and whether to replace, insert or erase.
    uint32_t seed = 2024;
    for (int i = 0; i < 3000; ++i) {
        std::string t = base;
        for (int k = 0; k < 1 + i % 5; ++k) {
            seed = seed * 1103515245u + 12345u;
            const size_t at = (seed >> 8) % t.size();
            const char c = alphabet[(seed >> 20) % (sizeof alphabet - 1)];
            switch ((seed >> 28) % 3) {
            case 0: t[at] = c; break;
            case 1: t.insert(at, 1, c); break;
            default: t.erase(at, 1); break;
            }
        }
        // The record is not filled first, so each text field must hold a terminator written by the
        // parser itself.
        _ZTQ510_OPTION o;
        ParseOptionA(&o, t.c_str());
        ASSERT_LT(strnlen(o.szJobName, sizeof o.szJobName), sizeof o.szJobName) << t;
        ASSERT_LT(strnlen(o.szFileName, sizeof o.szFileName), sizeof o.szFileName) << t;
        ASSERT_LT(strnlen(o.szTransFile, sizeof o.szTransFile), sizeof o.szTransFile) << t;
        ASSERT_GE(ValidateOptionA(t.c_str()), -1);
        char out[1024];
        MakeJsonOptionA(out, sizeof out, o);
        // Even when the text is longer than the buffer, the last byte must be a terminator.
        ASSERT_EQ(out[sizeof out - 1], 0);
    }
}
