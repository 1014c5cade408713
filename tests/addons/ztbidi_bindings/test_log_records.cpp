/*
 * Tests the log record parser, the batcher that turns parsed entries into size-limited JSON texts,
 * base64, and the parts-log summary reader. Inputs are built byte by byte with record(), which
 * lays out the twelve-byte header the parser reads, optionally after the four marker bytes.
 * concat() joins several records into one buffer. The LogEntry values that parse_log_records
 * returns then feed serialize_log_entry, log_entry_length and split_log_batches, so the decoding
 * tests and the batching tests share one entry type.
 */
#include <gtest/gtest.h>

#include "LogBatches.h"
#include "LogRecords.h"
#include "PartsLog.h"

using namespace ztbidi_bindings;

namespace {

// One record: marker, header with the given clock, added value (8 bits),
// kind, level and code, then the payload.
std::vector<uint8_t> record(uint32_t clock, uint8_t added, uint8_t kind, uint8_t level, uint32_t code,
                            std::vector<uint8_t> payload, bool marker = true)
{
    std::vector<uint8_t> out;
    if (marker) {
        out = {'E', 'd', 'G', 'e'};
    }
    size_t length = payload.size();
    out.push_back(uint8_t(clock >> 24));
    out.push_back(uint8_t(clock >> 16));
    out.push_back(uint8_t(clock >> 8));
    out.push_back(uint8_t(clock));
    // The added value is split: its top five bits fill byte 4, and its low three bits go into the
    // top of byte 5.
    out.push_back(uint8_t(added >> 3));
    out.push_back(uint8_t((added & 7) << 5 | (length >> 8 & 0x1F)));
    // The payload length has thirteen bits, five in the low part of byte 5 and eight in byte 6, so
    // payloads of up to 8191 bytes fit.
    out.push_back(uint8_t(length));
    // Kind takes the top five bits and level the low three, so kind runs from 0 to 31 and level
    // from 0 to 7.
    out.push_back(uint8_t(kind << 3 | level));
    out.push_back(uint8_t(code >> 24));
    out.push_back(uint8_t(code >> 16));
    out.push_back(uint8_t(code >> 8));
    out.push_back(uint8_t(code));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto &p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// Collects only the index fields, so a whole index sequence can be compared in one expectation.
std::vector<int32_t> indexes(const std::vector<LogEntry> &entries)
{
    std::vector<int32_t> out;
    for (const auto &e : entries) {
        out.push_back(e.index);
    }
    return out;
}

} // namespace

TEST(LogRecords, WorkedExampleDecodes)
{
    // Header worked through: clock 0x12345678 is 305419896 seconds. Bytes 0x25 and 0xA0 give an
    // added value of (37 << 3) | 5 = 301 and a length of 0x008 = 8. Byte 0x21 is kind 4 and level
    // 1. The code is 0x91.
    std::vector<uint8_t> raw = {'E',  'd',  'G',  'e',  0x12, 0x34, 0x56, 0x78, 0x25, 0xA0, 0x08, 0x21,
                                0x00, 0x00, 0x00, 0x91, 1,    2,    3,    4,    5,    6,    7,    8};
    auto entries = parse_log_records(raw, LogMode::Event);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    const LogEntry &e = (*entries)[0];
    EXPECT_EQ(e.timestamp, "2009-09-04T22:52:21Z");
    // 946684800 is 2000-01-01 in Unix time, and the extra 45 is the added value 301 cut to its low
    // eight bits.
    EXPECT_EQ(e.instant, 946684800 + 305419896 + 45);
    EXPECT_EQ(e.kind, 4);
    EXPECT_EQ(e.level, "fatal_error");
    EXPECT_EQ(e.code, "0x00000091");
    // The properties are the payload bytes 1 to 8 in base64.
    EXPECT_EQ(e.properties, "AQIDBAUGBwg=");
    EXPECT_EQ(e.index, 0);
}

TEST(LogRecords, EmptyAndShortBuffers)
{
    // An empty buffer gives no result at all, while eleven bytes, one short of a header, parse to
    // an empty list.
    EXPECT_FALSE(parse_log_records({}, LogMode::Event));
    auto short_one = parse_log_records(std::vector<uint8_t>(11, 0x41), LogMode::Event);
    ASSERT_TRUE(short_one);
    EXPECT_TRUE(short_one->empty());
    // Twelve bytes without a marker are one record from the first byte.
    auto bare = parse_log_records(record(0, 0, 31, 7, 0xABCDEF01, {}, false), LogMode::Event);
    ASSERT_EQ(bare->size(), 1u);
    EXPECT_EQ((*bare)[0].timestamp, "2000-01-01T00:00:00Z");
    EXPECT_EQ((*bare)[0].kind, 31);
    EXPECT_EQ((*bare)[0].level, "unknown7");
    EXPECT_EQ((*bare)[0].code, "0xABCDEF01");
    EXPECT_EQ((*bare)[0].properties, "");
}

TEST(LogRecords, LevelNames)
{
    const char *names[8] = {"unknown0", "fatal_error", "middle_error", "warning",
                            "event1",   "event2",      "unknown6",     "unknown7"};
    for (uint8_t level = 0; level < 8; ++level) {
        // Kind is 0 and level runs from 0 to 7; only levels 1 to 5 have names, and the others read
        // as unknown followed by the number.
        auto e = parse_log_records(record(1, 0, 0, level, 0, {}), LogMode::Event);
        ASSERT_EQ(e->size(), 1u);
        EXPECT_EQ((*e)[0].level, names[level]);
    }
}

TEST(LogRecords, CuttingAtMarkers)
{
    // Stray bytes before the first marker, a record whose length runs past
    // its piece, a marker inside a payload, and a marker at the very end.
    std::vector<uint8_t> inner = {'x', 'E', 'd', 'G', 'e'};
    // A complete record whose marker is dropped below, so that its twelve header bytes sit right
    // after the inner marker and parse as a record with code 2.
    auto cut_payload = record(50, 0, 1, 4, 2, {});
    inner.insert(inner.end(), cut_payload.begin() + 4, cut_payload.end());
    auto raw = concat({{'j', 'u', 'n', 'k'},
                       record(10, 0, 1, 4, 1, {9, 9}),
                       record(20, 0, 1, 4, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
                       {'E', 'd', 'G', 'e'}});
    // The second record claims 10 bytes but the piece is cut short.
    raw.resize(raw.size() - 4 - 5);
    // The closing marker and the last five payload bytes were removed, so the record with clock 20
    // holds only 5 of the 10 bytes it claims; a new marker starts the next piece.
    raw.insert(raw.end(), {'E', 'd', 'G', 'e'});
    auto tail = record(30, 0, 1, 4, 3, inner);
    raw.insert(raw.end(), tail.begin(), tail.end());
    raw.insert(raw.end(), {'E', 'd', 'G', 'e'});
    auto entries = parse_log_records(raw, LogMode::Event);
    ASSERT_TRUE(entries);
    // The record with the inner marker is cut there and no longer holds its
    // payload; the bytes after the inner marker are a record of their own.
    ASSERT_EQ(entries->size(), 2u);
    // Only the first record and the inner one survive; "CQk=" is the base64 of the bytes 9, 9.
    EXPECT_EQ((*entries)[0].properties, "CQk=");
    EXPECT_EQ((*entries)[1].code, "0x00000002");
}

TEST(LogRecords, NegativeTimeValueIsBefore2000)
{
    // Clock 0x80000000 is read as a signed -2^31 seconds from 2000, which lands in 1931. Clock
    // 0x7FFFFF00 plus an added 0xFF is 2^31 - 1 seconds, which reaches 2068.
    auto e = parse_log_records(record(0x80000000u, 0, 0, 4, 0, {}), LogMode::Event);
    ASSERT_EQ(e->size(), 1u);
    EXPECT_EQ((*e)[0].timestamp, "1931-12-13T20:45:52Z");
    auto top = parse_log_records(record(0x7FFFFF00u, 0xFF, 0, 4, 0, {}), LogMode::Event);
    EXPECT_EQ((*top)[0].timestamp, "2068-01-19T03:14:07Z");
}

TEST(LogRecords, IndexesAndPartsSkipping)
{
    // Clocks 100 and 100 share an instant, so the second record gets index 1. Clock 99 with added
    // 2 is 101, a new instant, so the index restarts at 0.
    auto three = concat({record(100, 0, 0, 4, 0, {}), record(100, 0, 0, 4, 0, {}), record(99, 2, 0, 4, 0, {})});
    EXPECT_EQ(indexes(*parse_log_records(three, LogMode::Event)), (std::vector<int32_t>{0, 1, 0}));

    std::vector<uint8_t> raw;
    for (uint32_t t : {5, 5, 7, 5, 8}) {
        auto r = record(t, 0, 0, 4, t, {});
        raw.insert(raw.end(), r.begin(), r.end());
    }
    // In Parts mode both leading records with clock 5 are left out, while 7, the later single 5
    // and 8 stay, all with index 0. Event mode keeps all five records.
    auto parts = parse_log_records(raw, LogMode::Parts);
    ASSERT_EQ(parts->size(), 3u);
    EXPECT_EQ((*parts)[0].code, "0x00000007");
    EXPECT_EQ((*parts)[1].code, "0x00000005");
    EXPECT_EQ((*parts)[2].code, "0x00000008");
    EXPECT_EQ(indexes(*parts), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(indexes(*parse_log_records(raw, LogMode::Event)), (std::vector<int32_t>{0, 1, 0, 0, 0}));

    auto same = concat({record(5, 0, 0, 4, 0, {}), record(5, 0, 0, 4, 0, {})});
    // Two records with the same instant and nothing else leave Parts mode with a valid but empty
    // list.
    auto none = parse_log_records(same, LogMode::Parts);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

TEST(LogRecords, Base64)
{
    const struct {
        std::string in, out;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xff\xfe", "//4="}};
    for (const auto &c : cases) {
        EXPECT_EQ(base64_encode(reinterpret_cast<const uint8_t *>(c.in.data()), c.in.size()), c.out) << c.in;
    }
}

TEST(LogBatches, EntryLengthMatchesItsText)
{
    LogEntry e;
    e.timestamp = "2009-09-04T22:52:21Z";
    e.index = -12;
    e.kind = 31;
    e.level = "warn\"ing\n";
    e.code = "0x\x01";
    e.properties = "";
    std::string text;
    serialize_log_entry(text, e);
    EXPECT_EQ(text, "{\"code\":\"0x\\u0001\",\"index\":-12,\"kind\":31,\"level\":\"warn\\\"ing\\n\",\"properties\":\"\","
                    "\"timestamp\":\"2009-09-04T22:52:21Z\"}");
    EXPECT_EQ(log_entry_length(e), text.size());
    e.index = 0;
    e.level = "";
    e.code = "";
    e.timestamp = "";
    // serialize_log_entry appends to its string, so the text is cleared before it is reused.
    text.clear();
    serialize_log_entry(text, e);
    EXPECT_EQ(log_entry_length(e), text.size());
    // With every string empty, the fixed text is 70 characters, plus one for index 0 and two for
    // kind 31.
    EXPECT_EQ(text.size(), 70u + 1 + 2);
}

namespace {

std::vector<LogEntry> three_entries()
{
    auto raw = concat({record(1, 0, 1, 4, 1, {1}), record(2, 0, 1, 4, 2, {1, 2}), record(3, 0, 1, 4, 3, {1, 2, 3})});
    return *parse_log_records(raw, LogMode::Event);
}

} // namespace

TEST(LogBatches, Grouping)
{
    auto entries = three_entries();
    // A limit far above the total keeps all three entries in one batch, which opens with the
    // client id and the logs array.
    auto all = split_log_batches("host", 100000, entries);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].rfind("{\"client_id\":\"host\",\"logs\":[{\"code\":\"0x00000001\",", 0), 0u);
    // The limit is inclusive: a batch exactly as long as the limit stays whole, and one byte less
    // forces a second batch.
    uint32_t exact = uint32_t(all[0].size());
    EXPECT_EQ(split_log_batches("host", exact, entries).size(), 1u);
    auto cut = split_log_batches("host", exact - 1, entries);
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_LE(cut[0].size(), exact - 1);

    // With limit 0 no entry fits. The result is a batch with an empty logs array first, then each
    // entry alone in its own batch, four batches in all.
    auto zero = split_log_batches("host", 0, entries);
    ASSERT_EQ(zero.size(), 4u);
    EXPECT_EQ(zero[0], "{\"client_id\":\"host\",\"logs\":[]}");
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_NE(zero[i].find("\"code\":\"0x0000000" + std::to_string(i) + "\""), std::string::npos);
    }
    // No entries means no batches at all, not one empty batch.
    EXPECT_TRUE(split_log_batches("host", 0, {}).empty());
    // last_timestamp gives the last entry's instant, 946684800 plus clock 3, and returns its
    // second argument when the list is empty.
    EXPECT_EQ(last_timestamp(entries, 0), uint32_t(946684800 + 3));
    EXPECT_EQ(last_timestamp({}, 77), 77u);
}

TEST(LogBatches, ClientIdIsEscapedAndCounted)
{
    auto entries = three_entries();
    // The quote and the control byte in the id must be escaped inside the batch text and counted
    // in its length.
    std::string id = "a\"b\x02";
    auto one = split_log_batches(id, 100000, entries);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].rfind("{\"client_id\":\"a\\\"b\\u0002\",\"logs\":[", 0), 0u);
    // A limit of the exact length still holds every entry in one batch.
    EXPECT_EQ(split_log_batches(id, uint32_t(one[0].size()), entries).size(), 1u);
    EXPECT_EQ(split_log_batches(id, uint32_t(one[0].size()) - 1, entries).size(), 2u);
}

TEST(PartsLogSummary, Reading)
{
    // A summary needs log_size as a non-negative integer or a string, digits_18_code and
    // serial_number as strings, and no repeated keys. Any other input that is still valid JSON
    // parses but gives no info; only broken JSON leaves parsed false.
    const struct {
        const char *json;
        bool parsed;
        const char *log_size; // null: no summary
    } cases[] = {
        {R"({"log_size":1234,"digits_18_code":"123456789012345678","serial_number":"SN1"})", true, "1234"},
        {R"({"log_size":"77","digits_18_code":"1","serial_number":"2","other":5})", true, "77"},
        {R"({"log_size":-1,"digits_18_code":"1","serial_number":"2"})", true, nullptr},
        {R"({"log_size":12.5,"digits_18_code":"1","serial_number":"2"})", true, nullptr},
        {R"({"log_size":1,"digits_18_code":2,"serial_number":"2"})", true, nullptr},
        {R"({"log_size":1,"serial_number":"2"})", true, nullptr},
        {R"({"log_size":1,"digits_18_code":"1","serial_number":"2","serial_number":"3"})", true, nullptr},
        {R"([1,2])", true, nullptr},
        {R"({"log_size":1,)", false, nullptr},
    };
    for (const auto &c : cases) {
        PartsLogSummary s = read_parts_log_summary(c.json);
        EXPECT_EQ(s.parsed, c.parsed) << c.json;
        EXPECT_EQ(bool(s.info), c.log_size != nullptr) << c.json;
        if (s.info && c.log_size) {
            EXPECT_EQ(s.info->log_size, c.log_size);
        }
    }
    PartsLogSummary s = read_parts_log_summary(R"({"serial_number":"SN1","log_size":1234,"digits_18_code":"x"})");
    // compact sorts the keys whatever order they came in, while debug_text keeps a fixed field
    // order and shows log_size as text.
    EXPECT_EQ(s.compact, R"({"digits_18_code":"x","log_size":1234,"serial_number":"SN1"})");
    EXPECT_EQ(debug_text(*s.info), R"(PartsLog { log_size: "1234", digits_18_code: "x", serial_number: "SN1" })");
}
