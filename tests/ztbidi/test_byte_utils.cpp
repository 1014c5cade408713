/*
 * Tests the byte helpers: bounds of SequenceRef views, big-endian fixed arrays and NUL-ended text,
 * stream readers that stop at the end of input, the printer clock counted in seconds from
 * 2000-01-01 UTC, and EEPROM block serialisation with its trailing checksum.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <iterator>

#include "ByteUtils.h"
#include "DateTime.h"
#include "EepromBlockData.h"
#include "Error.h"

using namespace ZtBidi;
using Bytes = std::vector<uint8_t>;

TEST(BidiSequenceRef, SubstrBounds) {
  Bytes b(10, 7);
  SequenceRef<uint8_t> v(b);
  // A start equal to the size gives an empty view, and a length running past the end is clamped (8
  // + 5 on 10 bytes gives 2); only a start beyond the size throws.
  EXPECT_EQ(v.substr(10).size(), 0u);
  EXPECT_EQ(v.substr(4, 3).size(), 3u);
  EXPECT_EQ(v.substr(8, 5).size(), 2u);
  EXPECT_THROW(v.substr(11, 1), std::out_of_range);
  try {
    v.substr(11, 1);
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "SequenceRef::substr");
  }
}

TEST(BidiByteUtils, ArraysAndTextFields) {
  Bytes b{1, 2, 3};
  // Words are read big-endian: {1, 2, 3} gives 0x0102, the lone trailing byte forms no word, and
  // the other 19 words stay zero.
  auto words = to_array<uint16_t, 20>(b);
  EXPECT_EQ(words[0], 0x0102);
  for (size_t i = 1; i < 20; ++i) EXPECT_EQ(words[i], 0);
  Bytes many(50, 0xAB);
  EXPECT_EQ((to_array<uint16_t, 20>(many)[19]), 0xABAB);
  auto four = to_array<uint8_t, 4>(SequenceRef<uint8_t>());
  EXPECT_EQ(four, (std::array<uint8_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ((to_array<uint8_t, 4>(Bytes{9, 8})), (std::array<uint8_t, 4>{9, 8, 0, 0}));
  // Text stops at the first NUL, or at the end of the bytes when there is none.
  EXPECT_EQ(to_str(Bytes{0x41, 0x42, 0x00, 0x43}), "AB");
  EXPECT_EQ(to_str(Bytes{0x41, 0x42}), "AB");
}

TEST(BidiByteUtils, StreamReadersStopAtTheEnd) {
  std::istringstream in(std::string("\x12\x34", 2));
  std::istreambuf_iterator<char> first(in), last;
  uint32_t v = 1;
  // With only two bytes for a 32-bit value, the bytes fill the high end: 0x12 0x34 gives
  // 0x12340000, the old value 1 is gone, and the returned iterator is the end.
  first = ReadBytesAs(first, last, v);
  EXPECT_EQ(v, 0x12340000u);
  EXPECT_TRUE(first == last);

  std::istringstream in2("hello");
  std::istreambuf_iterator<char> f2(in2), l2;
  uint8_t out[16];
  size_t copied = 99;
  // CopyN reports how many bytes it copied: 5 of the 16 asked for, then 0 once the stream is
  // spent.
  f2 = CopyN(f2, l2, 16, out, copied);
  EXPECT_EQ(copied, 5u);
  f2 = CopyN(f2, l2, 4, out, copied);
  EXPECT_EQ(copied, 0u);

  std::istringstream in3(std::string("\xAB\xCD\x01", 3));
  std::istreambuf_iterator<char> f3(in3), l3;
  uint16_t w = 0;
  f3 = ReadBytesAs(f3, l3, w);
  EXPECT_EQ(w, 0xABCD);
  EXPECT_EQ(static_cast<uint8_t>(*f3), 1);
}

static std::string Json(DateTime d) {
  nlohmann::json j;
  to_json(j, d);
  return j.get<std::string>();
}

TEST(BidiDateTime, PrinterClock) {
  EXPECT_EQ(Json(DateTime{0}), "2000-01-01T00:00:00Z");
  EXPECT_EQ(Json(DateTime{-1}), "1999-12-31T23:59:59Z");
  // 2000 is a leap year, so 366 days reach 2001-01-01, and 3661 s add 01:01:01.
  EXPECT_EQ(Json(DateTime{86400 * 366 + 3661}), "2001-01-01T01:01:01Z");
  using us = std::chrono::microseconds;
  // The printer clock starts 946684800 s after the Unix epoch; half a second before that converts
  // to 0, not -1, so the conversion does not round down.
  SystemTimePoint halfBefore(us(946684799500000LL));
  EXPECT_EQ(convert_to_printer_clock_from_system_clock(halfBefore), 0);
  SystemTimePoint oneAfter(us(946684801000000LL));
  EXPECT_EQ(convert_to_printer_clock_from_system_clock(oneAfter), 1);
  EXPECT_EQ(printer_base_time().time_since_epoch().count(), 946684800000000LL);
  EXPECT_EQ(convert_to_system_clock_from_printer_clock(-2).time_since_epoch().count(), 946684798000000LL);
  EXPECT_EQ(DateTime::From(2000, 1, 1, 0, 0, 1), DateTime{1});
  EXPECT_EQ(DateTime::From(2000, 1, 1, 0, 0, 60), DateTime{60});  // fields normalise
  EXPECT_EQ(DateTime::From(oneAfter).seconds, 1);
}

TEST(BidiEepromBlockData, SerializeWithChecksum) {
  const uint8_t data[] = {1, 2, 3, 4, 5};
  EepromBlockData block{1, 2, data, 5};
  // Layout: three big-endian 32-bit fields (1, 2 and length 5), the data, then a checksum that
  // sums the data as big-endian words, the last one zero-padded: 0x01020304 + 0x05000000 =
  // 0x06020304.
  EXPECT_EQ(block.Serialize(), (Bytes{0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 5, 1, 2, 3, 4, 5, 6, 2, 3, 4}));
  EepromBlockData empty{0xA, 0xB, nullptr, 0};
  Bytes e = empty.Serialize();
  ASSERT_EQ(e.size(), 16u);
  EXPECT_EQ(Bytes(e.end() - 4, e.end()), (Bytes{0, 0, 0, 0}));
  // The checksum wraps modulo 2^32.
  const uint8_t ff[] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 2};
  // Worked: 0xFFFFFFFF + 0x00000002 = 0x100000001, which leaves 1.
  Bytes w = EepromBlockData{0, 0, ff, 8}.Serialize();
  EXPECT_EQ(Bytes(w.end() - 4, w.end()), (Bytes{0, 0, 0, 1}));
  // A null data pointer with a nonzero length throws Error.
  EXPECT_THROW((EepromBlockData{0, 0, nullptr, 3}.Serialize()), Error);
}
