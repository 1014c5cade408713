// Every status record kind against records built from the simulator's field
// tables: complete at its length, incomplete one byte short, every field in
// its place, and one golden JSON text per kind.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "commands/InkCartridgeStatus.h"
#include "status_decoders.h"
#include "status_expect.h"

using status_expect::Expected;
using status_test::Decoders;
using nlohmann::json;

namespace {

// Both golden tests build their records from this seed, so every golden file must hold the decoded
// text of seed 7 records; changing it changes what each file must contain.
constexpr uint32_t kGoldenSeed = 7;

// Golden files sit under golden/ in the compile-time ZT_TEST_SOURCE_DIR; for example
// "ink_cartridges.json" resolves to that directory plus "/golden/ink_cartridges.json".
std::string GoldenPath(const char* name) { return std::string(ZT_TEST_SOURCE_DIR) + "/golden/" + name; }

std::string ReadGolden(const char* name) {
  std::ifstream in(GoldenPath(name));
  std::stringstream s;
  s << in.rdbuf();
  // Trailing LF and CR are stripped next because dump() ends without a newline, so a file saved
  // with either line ending still compares equal; a file that cannot be opened reads as empty text
  // and the comparison fails.
  std::string text = s.str();
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

TEST(StatusRecords, EveryFieldLandsUnderItsKey) {
  for (const auto& d : Decoders()) {
    const auto& layout = ztsim::LayoutOf(d.kind);
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      auto record = ztsim::BuildStatusRecord(d.kind, seed);
      bool ok = false;
      json got = d.decode(record.bytes, ok);
      EXPECT_TRUE(ok) << layout.name;
      // ASSERT ends the test at the first wrong record instead of reporting every later seed; the
      // message carries a JSON patch from the expected object to the decoded one.
      ASSERT_EQ(got, Expected(record)) << layout.name << " seed " << seed << "\n"
                                       << json::diff(Expected(record), got).dump();
      // The key count is also held to d.members, tying each decoder to the member count its table
      // entry declares.
      EXPECT_EQ(got.size(), d.members) << layout.name;
    }
  }
}

TEST(StatusRecords, CompleteFromTheirLengthAndIncompleteOneByteShort) {
  for (const auto& d : Decoders()) {
    const auto& layout = ztsim::LayoutOf(d.kind);
    auto record = ztsim::BuildStatusRecord(d.kind, 3);
    // The prefix stops exactly at layout.minimum, the shortest length a decoder must accept as
    // complete; the comparison uses Expected limited to that many bytes.
    std::vector<uint8_t> shortest(record.bytes.begin(), record.bytes.begin() + long(layout.minimum));
    bool ok = false;
    json got = d.decode(shortest, ok);
    EXPECT_TRUE(ok) << layout.name << " at " << layout.minimum << " bytes";
    EXPECT_EQ(got, Expected(record, layout.minimum)) << layout.name;

    shortest.pop_back();
    // ok is preset to true, so a decoder that never clears it on short input fails here.
    ok = true;
    d.decode(shortest, ok);
    EXPECT_FALSE(ok) << layout.name << " at " << shortest.size() << " bytes";
  }
}

TEST(StatusRecords, NoLengthMakesADecoderFail) {
  // Every cut of a record, with bytes past the cut unreadable to the sanitizers.
  for (const auto& d : Decoders()) {
    auto record = ztsim::BuildStatusRecord(d.kind, 5);
    for (size_t n = 0; n <= record.bytes.size(); ++n) {
      std::vector<uint8_t> cut(record.bytes.begin(), record.bytes.begin() + long(n));
      cut.shrink_to_fit();
      EXPECT_EQ(d.complete(cut), n >= ztsim::LayoutOf(d.kind).minimum) << ztsim::LayoutOf(d.kind).name << " at " << n;
      // Every 16th length, starting with 0, is also decoded; even an incomplete record must come
      // back with all d.members keys.
      if (n % 16 == 0) {
        bool ok = false;
        EXPECT_EQ(d.decode(cut, ok).size(), d.members);
      }
    }
  }
}

TEST(StatusRecords, TooShortForTheFirstPartGivesAnAllZeroRecord) {
  for (const auto& d : Decoders()) {
    auto record = ztsim::BuildStatusRecord(d.kind, 9);
    bool ok = true;
    json nothing = d.decode({}, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(nothing["hostname"], "");
    EXPECT_EQ(nothing["total_prints"], 0);
    EXPECT_EQ(nothing["printer_status"]["ready"], false);
    // The first 300 bytes must stay short of each kind's first part, because they have to decode
    // to exactly the same zeroed object as empty input.
    std::vector<uint8_t> tooShort(record.bytes.begin(), record.bytes.begin() + 300);
    ok = true;
    json got = d.decode(tooShort, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(got, nothing) << ztsim::LayoutOf(d.kind).name;
  }
}

TEST(StatusRecords, GoldenJsonText) {
  for (const auto& d : Decoders()) {
    auto record = ztsim::BuildStatusRecord(d.kind, kGoldenSeed);
    bool ok = false;
    // dump() writes compact text with object keys in sorted order, so the golden files pin key
    // order and number format as well as the values.
    std::string text = d.decode(record.bytes, ok).dump();
    EXPECT_TRUE(ok);
    EXPECT_EQ(text, ReadGolden(d.golden)) << d.golden;
  }
}

TEST(StatusRecords, GoldenInkCartridgeJsonText) {
  auto reply = ztsim::BuildInkCartridgeReply(kGoldenSeed);
  json got = ZtBidi::commands::ParseInkCartridgeStatusResponse(reply.bytes);
  EXPECT_EQ(got.dump(), ReadGolden("ink_cartridges.json"));
}
