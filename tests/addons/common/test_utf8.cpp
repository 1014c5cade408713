// The addons' one UTF-8 reader, and the debug texts' quoting that uses it.
#include <gtest/gtest.h>

#include "DebugText.h"
#include "Utf8.h"

namespace zt_addon {
namespace {

TEST(Utf8, WellFormedOnly)
{
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain", true},
        {"caf\xc3\xa9 \xe6\x97\xa5\xf0\x9f\x98\x80", true},
        {"\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf", true}, // each length's ends
        {"\xc0\x80", false},         // overlong NUL
        {"\xc1\xbf", false},         // overlong
        {"\xe0\x9f\xbf", false},     // overlong three bytes
        {"\xf0\x8f\xbf\xbf", false}, // overlong four bytes
        {"\xed\xa0\x80", false},     // surrogate
        {"\xf4\x90\x80\x80", false}, // above U+10FFFF
        {"\xf5\x80\x80", false},     // lead bytes F5 to FF start nothing
        {"\xf5\x80\x80\x80", false},
        {"\xf8\x88\x80\x80\x80", false},
        {"\xff\x80\x80", false},
        {"\x80", false}, // continuation alone
        {"\xe6\x97", false},     // cut short
        {"\xe6\x97x", false},    // bad continuation
    };
    for (const Case &c : cases) {
        EXPECT_EQ(is_utf8(c.text), c.valid) << testing::PrintToString(c.text);
    }
}

TEST(Utf8, DecodesCharacterByCharacter)
{
    const std::string text = "a\xc3\xa9\xe6\x97\xa5\xf0\x9f\x98\x80\xf5";
    size_t n = 0;
    EXPECT_EQ(decode_utf8(text, 0, n), uint32_t('a'));
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(decode_utf8(text, 1, n), 0xe9u);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(decode_utf8(text, 3, n), 0x65e5u);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(decode_utf8(text, 6, n), 0x1f600u);
    EXPECT_EQ(n, 4u);
    decode_utf8(text, 10, n);
    EXPECT_EQ(n, 0u);
}

// Bytes that start no character show as \x{..} one by one: never copied raw,
// never read as a character they are not.
TEST(Utf8, DebugTextShowsInvalidLeadBytesAsBytes)
{
    struct Case {
        std::string text, expected;
    };
    const Case cases[] = {
        {"\xf5\x80\x80", R"("\x{f5}\x{80}\x{80}")"},
        {"\xff\x80\x80", R"("\x{ff}\x{80}\x{80}")"},
        {"\xf8\x88\x80\x80\x80", R"("\x{f8}\x{88}\x{80}\x{80}\x{80}")"},
        {"\xc0\xaf", R"("\x{c0}\x{af}")"},
        {"\xed\xa0\x80", R"("\x{ed}\x{a0}\x{80}")"},
        {"\xf4\x90\x80\x80", R"("\x{f4}\x{90}\x{80}\x{80}")"},
        {"ok\xf0\x9f\x98\x80", "\"ok\xf0\x9f\x98\x80\""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(quoted(c.text), c.expected) << testing::PrintToString(c.text);
    }
}

} // namespace
} // namespace zt_addon
