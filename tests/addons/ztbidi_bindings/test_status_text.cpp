// The status classes' texts: debug forms, JSON replies, the clock text, the
// host name field and the IP settings block.
#include <gtest/gtest.h>

#include "StatusText.h"

namespace ztbidi_bindings {
namespace {

TEST(StatusText, QuotedForm)
{
    struct Case {
        std::string text, expected;
    };
    const Case cases[] = {
        {"", R"("")"},
        {R"({"a":"b\\c"})", R"("{\"a\":\"b\\\\c\"}")"},
        {"t\tr\rn\n", R"("t\tr\rn\n")"},
        {std::string("nul\0!", 5), R"("nul\0!")"},
        {"\x01\x1f\x7f", R"("\u{1}\u{1f}\u{7f}")"},
        {"\xc2\x85", R"("\u{85}")"},                      // C1 control
        {"a\xe2\x80\x8b" "b\xef\xbb\xbf", R"("a\u{200b}b\u{feff}")"}, // invisible format characters
        {"\xee\x80\x80\xef\xbf\xbe", R"("\u{e000}\u{fffe}")"},        // private use, non-character
        {"e\xcc\x81", R"("e\u{301}")"},                   // combining acute accent
        {"\xe2\x83\x9d", R"("\u{20dd}")"},                // combining enclosing circle
        {"caf\xc3\xa9 \xe6\x97\xa5\xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xe6\x97\xa5\xf0\x9f\x98\x80\""},
        {"\xff", R"("\x{ff}")"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(quoted(c.text), c.expected) << c.text;
    }
    EXPECT_EQ(quoted_list({"01.02.0003", "0", "a\"b"}), R"(["01.02.0003", "0", "a\"b"])");
    EXPECT_EQ(quoted_list({}), "[]");
    // byte_list prints only the count it is given, so a count of 0 gives [] even when bytes are
    // present.
    const uint8_t bytes[] = {192, 168, 0, 10, 99};
    EXPECT_EQ(byte_list(bytes, 5), "[192, 168, 0, 10, 99]");
    EXPECT_EQ(byte_list(bytes, 0), "[]");
}

TEST(StatusText, SortedCompactJson)
{
    EXPECT_EQ(sorted_compact_json(" {\"b\": 1, \"a\": [true, null]} "), R"({"a":[true,null],"b":1})");
    EXPECT_EQ(sorted_compact_json("[1]"), "[1]");
    // Trailing text after the value, or no value at all, gives no result.
    EXPECT_EQ(sorted_compact_json("{} x"), std::nullopt);
    EXPECT_EQ(sorted_compact_json(""), std::nullopt);
}

TEST(StatusText, StringMembersOfAReply)
{
    const std::vector<const char *> keys = {"a", "b", "c"};
    struct Case {
        const char *json;
        bool parsed;
        std::vector<std::string> values;
    };
    // Each key takes the value of a string member, with JSON escapes decoded. A missing or
    // non-string member keeps the prefilled "0", while an empty string still replaces it. Text
    // that is not JSON returns false and leaves every value as it was.
    const Case cases[] = {
        {R"({"c":"3","a":"1","b":"2","x":"9"})", true, {"1", "2", "3"}},
        {R"({"a":"1"})", true, {"1", "0", "0"}},
        {R"({"a":5,"b":"","c":null})", true, {"0", "", "0"}},
        {R"({"a":{"a":"1"},"b":["2"],"c":true})", true, {"0", "0", "0"}},
        {R"(["1","2","3"])", true, {"0", "0", "0"}},
        {R"(null)", true, {"0", "0", "0"}},
        {R"({"a":"\u00e9\n"})", true, {"\xc3\xa9\n", "0", "0"}},
        {R"({"a":"1"} trailing)", false, {"0", "0", "0"}},
        {"not json", false, {"0", "0", "0"}},
    };
    for (const Case &c : cases) {
        std::vector<std::string> values(3, "0");
        EXPECT_EQ(read_string_members(c.json, keys, values), c.parsed) << c.json;
        EXPECT_EQ(values, c.values) << c.json;
    }
}

TEST(StatusText, FirmwareKeyListByExactOperationName)
{
    EXPECT_EQ(firmware_version_keys("fetch_firmware_version").size(), 9u);
    EXPECT_EQ(firmware_version_keys("fetch_firmware_version_for_ztq8").size(), 13u);
    EXPECT_EQ(firmware_version_keys("fetch_firmware_version_for_ztq510").size(), 11u);
    // The name must match exactly: with a trailing space the list has eleven keys, not the
    // thirteen of the exact name.
    EXPECT_EQ(firmware_version_keys("fetch_firmware_version_for_ztq8 ").size(), 11u);
    EXPECT_STREQ(firmware_version_keys("fetch_firmware_version")[8], "bottle_firmware");
    EXPECT_STREQ(firmware_version_keys("fetch_firmware_version_for_ztq8")[12], "lcd_firmware");
    EXPECT_STREQ(firmware_version_keys("x")[7], "bottle_fpga");
}

TEST(StatusText, LocalTimeReply)
{
    struct Case {
        const char *json;
        bool parsed;
        int32_t utc_time, utc_offset;
    };
    // utc_time may be asctime text or an integer. The text is read as UTC without applying
    // utc_offset, so 01:00 gives 3600. A missing member stays 0.
    const Case cases[] = {
        // The library's form: the clock as asctime text.
        {R"({"utc_offset":-3600,"utc_time":"Thu Jan  1 01:00:00 1970\n"})", true, 3600, -3600},
        {R"({"utc_offset":32400,"utc_time":"Sat Feb 29 12:34:56 2020\n"})", true, 1582979696, 32400},
        {R"({"utc_offset":0,"utc_time":"Fri Dec 11 09:05:00 2026"})", true, 1796979900, 0},
        {R"({"utc_time":1700000000,"utc_offset":-1})", true, 1700000000, -1},
        // Cut to the low 32 bits.
        {R"({"utc_time":2147483648,"utc_offset":4294967301})", true, INT32_MIN, 5},
        {R"({"utc_time":-4294967297})", true, -1, 0},
        // Not taken: fractions, exponents, strings, above 2^63 - 1.
        {R"({"utc_offset":3600.0,"utc_time":1e3})", true, 0, 0},
        {R"({"utc_offset":"3600","utc_time":9223372036854775808})", true, 0, 0},
        // Clock texts that are not a date.
        {R"({"utc_time":"Sun Feb 29 12:00:00 2021\n"})", true, 0, 0},
        {R"({"utc_time":"Thu Jan 32 00:00:00 1970\n"})", true, 0, 0},
        {R"({"utc_time":"Thu Jan  1 24:00:00 1970\n"})", true, 0, 0},
        {R"({"utc_time":"Thu Jan  1 00:00 1970\n"})", true, 0, 0},
        {R"({"utc_time":"Thursday Jan  1 00:00:00 1970"})", true, 0, 0},
        {R"({"utc_time":""})", true, 0, 0},
        {R"([1,2])", true, 0, 0},
        {R"(not json)", false, 0, 0},
    };
    // Worked: 4294967301 is 2^32 + 5, so its low 32 bits give 5. -4294967297 is -(2^32 + 1), whose
    // low 32 bits are all ones and read as -1.
    for (const Case &c : cases) {
        LocalTimeReply r = read_local_time(c.json);
        EXPECT_EQ(r.parsed, c.parsed) << c.json;
        EXPECT_EQ(r.utc_time, c.utc_time) << c.json;
        EXPECT_EQ(r.utc_offset, c.utc_offset) << c.json;
    }
    // parse_asctime_utc returns 64 bits, so one second past the int32 range comes out as 2^31
    // rather than wrapping.
    EXPECT_EQ(parse_asctime_utc("Wed Jan 19 03:14:08 2038\n"), int64_t(1) << 31);
}

TEST(StatusText, HostNameCutAtACharacterBoundary)
{
    const std::string a31(31, 'a');
    struct Case {
        std::string name, field;
    };
    // 31 ASCII bytes plus a two-byte character make 33 bytes, so the whole character is dropped
    // and 31 bytes remain. 28 bytes plus a four-byte character make exactly 32, so the character
    // stays and only the z is dropped.
    const Case cases[] = {
        {"", ""},
        {std::string(32, 'x'), std::string(32, 'x')},
        {std::string(40, 'x'), std::string(32, 'x')},
        {a31 + "\xc3\xa9", a31},                                     // 2-byte character across the end
        {a31.substr(1) + "\xc3\xa9", a31.substr(1) + "\xc3\xa9"},    // ends exactly at 32
        {std::string(29, 'a') + "\xf0\x9f\x98\x80", std::string(29, 'a')},
        {std::string(28, 'a') + "\xf0\x9f\x98\x80z", std::string(28, 'a') + "\xf0\x9f\x98\x80"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(host_name_field(c.name), c.field) << c.name;
        EXPECT_LE(host_name_field(c.name).size(), kHostNameBytes);
    }
}

TEST(StatusText, IpSettingsOnlyFromInsideTheBlock)
{
    // Three four-byte addresses at offsets 0, 4 and 8 of a 12-byte block.
    const uint8_t block[] = {0xC0, 0xA8, 0x00, 0x0A, 0xFF, 0xFF, 0xFF, 0x00, 0xC0, 0xA8, 0x00, 0x01};
    auto read = read_ipv4_settings(block, sizeof block, {0, 4, 8});
    ASSERT_TRUE(read);
    EXPECT_EQ((*read)[0], (Ipv4Bytes{192, 168, 0, 10}));
    EXPECT_EQ((*read)[1], (Ipv4Bytes{255, 255, 255, 0}));
    EXPECT_EQ((*read)[2], (Ipv4Bytes{192, 168, 0, 1}));
    // Offsets may overlap; offset 2 reads bytes 2 to 5.
    auto overlap = read_ipv4_settings(block, sizeof block, {0, 2, 2});
    ASSERT_TRUE(overlap);
    EXPECT_EQ((*overlap)[1], (Ipv4Bytes{0x00, 0x0A, 0xFF, 0xFF}));
    EXPECT_EQ((*overlap)[1], (*overlap)[2]);
    // Any negative offset, or one where offset + 4 passes the block end, refuses the whole read; 9
    // + 4 is 13, past 12.
    for (const std::array<int32_t, 3> &bad :
         {std::array<int32_t, 3>{-1, 0, 0}, {0, 9, 0}, {0, 0, 300}, {0, 0, -32768}, {0, 0, 32767}}) {
        EXPECT_FALSE(read_ipv4_settings(block, sizeof block, bad)) << bad[0] << " " << bad[1] << " " << bad[2];
    }
    // A null block, or one shorter than four bytes, cannot hold even offset 0.
    EXPECT_FALSE(read_ipv4_settings(nullptr, 0, {0, 0, 0}));
    EXPECT_FALSE(read_ipv4_settings(block, 3, {0, 0, 0}));
}

} // namespace
} // namespace ztbidi_bindings
