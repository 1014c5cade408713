// The cuts and byte patterns where the records' rules meet: replies ending
// inside a tail, signed fields, texts, flags and bytes no record reads.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ByteUtils.h"
#include "status/RealtimeStatus.h"
#include "status/RealtimeStatusZtq510.h"
#include "status/RealtimeStatusZtq8.h"
#include "status/RealtimeStatusZtq8Hv.h"

using namespace ZtBidi;
using nlohmann::json;
using Bytes = std::vector<uint8_t>;

namespace {

// A zeroed record of `size` bytes, with 32-bit words written at the given offsets.
Bytes Record(size_t size, std::initializer_list<std::pair<size_t, uint32_t>> words = {}) {
  Bytes b(size, 0);
  for (const auto& w : words) PutU32(b.data() + w.first, w.second);
  return b;
}

// Fills the range [from, to) with value, clipped to the buffer's size.
void Fill(Bytes& b, size_t from, size_t to, uint8_t value) {
  for (size_t i = from; i < to && i < b.size(); ++i) b[i] = value;
}

template <typename R>
json Decode(const Bytes& b, bool& ok) {
  return R::From(SequenceRef<uint8_t>(b), ok);
}

}  // namespace

TEST(StatusEdges, BaseExtendedCutInsideTheJobs) {
  bool ok = true;
  // The word at 560 is read below as current_job.job_id. The value 12 at 692 is what a 692-byte
  // cut drops, and the fills are the two job names.
  Bytes b = Record(696, {{560, 11}, {692, 12}});
  Fill(b, 432, 440, 'c');
  Fill(b, 564, 570, 'r');
  // 691 bytes is one short of complete, so ok is false, yet the reserved job's name and the
  // current job id still decode.
  json j = Decode<RealtimeStatusEx>(Bytes(b.begin(), b.begin() + 691), ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(j["reserved_job"]["name"], "rrrrrr");
  EXPECT_EQ(j["current_job"]["job_id"], 11);
  // 692 bytes counts as complete even though the word at 692 is cut off, so the reserved job id
  // reads 0 rather than 12.
  j = Decode<RealtimeStatusEx>(Bytes(b.begin(), b.begin() + 692), ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(j["reserved_job"]["job_id"], 0);
  // A cut at 562 splits the word at 560, so the current job id reads 0 while its name survives.
  // With no platen bytes, stopping reads true and maintaining_status is left out.
  j = Decode<RealtimeStatusEx>(Bytes(b.begin(), b.begin() + 562), ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(j["current_job"]["name"], "cccccccc");
  EXPECT_EQ(j["current_job"]["job_id"], 0);
  EXPECT_EQ(j["platen_status"]["stopping"], true);
  EXPECT_FALSE(j.contains("maintaining_status"));
  // The plain realtime record has no platen_status member at all.
  EXPECT_FALSE(Decode<RealtimeStatus>(b, ok).contains("platen_status"));
}

TEST(StatusEdges, BaseLiveCutInsideTheClimate) {
  bool ok = false;
  // 0xFFFFFFF6 at 856 is the signed temperature -10, and 55 at 860 is a humidity that the 860-byte
  // cut leaves out.
  Bytes b = Record(864, {{856, 0xFFFFFFF6u}, {860, 55}});
  Fill(b, 824, 830, 'd');
  Fill(b, 844, 856, 's');  // a full serial number field without a zero
  // 860 bytes is complete, so temperature decodes as -10 while the cut humidity reads 0.
  json j = Decode<LiveStatus>(Bytes(b.begin(), b.begin() + 860), ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(j["temperature"], -10);
  EXPECT_EQ(j["humidity"], 0);
  // At 855 bytes the serial text, which spans 844..856, keeps only 11 characters, and ok is false.
  j = Decode<LiveStatus>(Bytes(b.begin(), b.begin() + 855), ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(j["digits_18_code"], "dddddd");
  EXPECT_EQ(j["serial_number"], "sssssssssss");
  // Twelve characters with no terminator are read as all twelve.
  EXPECT_EQ(Decode<LiveStatus>(b, ok)["serial_number"], "ssssssssssss");
}

TEST(StatusEdges, BaseFieldsSignedTextsAndFlags) {
  bool ok = false;
  Bytes b = Record(428);
  // Two 0xFF bytes read as the signed 16-bit value -1.
  Fill(b, 340, 342, 0xFF);  // black ink level
  Fill(b, 264, 296, 'h');
  // Setting byte 254 to 2 and byte 259 to 1 turns on the two flags checked true below;
  // receiving_print_enabled stays false.
  b[254] = 2;
  b[259] = 1;
  json j = Decode<RealtimeStatus>(b, ok);
  EXPECT_EQ(j["ink_level_black"], -1);
  // A hostname filling all 32 bytes is read at full width.
  EXPECT_EQ(j["hostname"].get<std::string>().size(), 32u);
  EXPECT_EQ(j["low_temperature_mode_enabled"], true);
  EXPECT_EQ(j["auto_job_delete_enabled"], true);
  EXPECT_EQ(j["receiving_print_enabled"], false);
  // A zero first byte ends the hostname at once.
  b[264] = 0;
  EXPECT_EQ(Decode<RealtimeStatus>(b, ok)["hostname"], "");
}

TEST(StatusEdges, Ztq510LiveCutInsideTheClimate) {
  bool ok = true;
  // Outside temperature and humidity sit at 744 and 748, and left_side's pair at 760 and 764.
  Bytes b = Record(768, {{744, 21}, {748, 40}, {760, 0xFFFFFFFFu}, {764, 33}});
  // 764 bytes is complete. left_side humidity is cut to 0, and 0xFFFFFFFF gives temperature -1.
  json j = Decode<LiveStatusZtq510>(Bytes(b.begin(), b.begin() + 764), ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(j["left_side"], (json{{"temperature", -1}, {"humidity", 0}}));
  // A cut at 746 splits the outside temperature and drops its humidity, so both read 0.
  j = Decode<LiveStatusZtq510>(Bytes(b.begin(), b.begin() + 746), ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(j["outside"], (json{{"temperature", 0}, {"humidity", 0}}));
  j = Decode<LiveStatusZtq510>(b, ok);
  EXPECT_EQ(j["outside"], (json{{"temperature", 21}, {"humidity", 40}}));
  // Unlike the base live record, this record has no cartridge block and no top-level climate
  // members.
  for (const char* key : {"ink_cartridge_status", "temperature", "humidity"}) EXPECT_FALSE(j.contains(key)) << key;
}

// ZTQ510 live bytes 400..420 and enhanced realtime bytes 436..500 are outside every field the
// decoders read, so filling them changes no JSON.
TEST(StatusEdges, BytesNoRecordReadsChangeNothing) {
  bool ok = false;
  Bytes quiet = Record(768);
  Bytes noisy = quiet;
  Fill(noisy, 400, 408, 0xFF);
  Fill(noisy, 412, 420, 0xFF);
  EXPECT_EQ(Decode<LiveStatusZtq510>(quiet, ok), Decode<LiveStatusZtq510>(noisy, ok));
  Bytes enhanced = Record(780);
  Bytes enhancedNoisy = enhanced;
  Fill(enhancedNoisy, 436, 500, 0xA5);
  EXPECT_EQ(Decode<RealtimeStatusZtq8HvEnhance>(enhanced, ok), Decode<RealtimeStatusZtq8HvEnhance>(enhancedNoisy, ok));
}

TEST(StatusEdges, Ztq8TailsCut) {
  bool ok = true;
  // One buffer serves both ZTQ8 records. 0xFFFFFFFF at 696 is the circulation time, and 8 at 752
  // is left_side's temperature.
  Bytes b = Record(760, {{696, 0xFFFFFFFFu}, {700, 2}, {736, 5}, {752, 8}, {756, 9}});
  // At 700 bytes, circulation decodes as -1 while the word at 700 is cut to 0, and ok is false.
  json j = Decode<RealtimeStatusZtq8>(Bytes(b.begin(), b.begin() + 700), ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(j["white_ink_circulation_time_until_next_run"], -1);
  EXPECT_EQ(j["long_time_maintenance_time_remaining"], 0);
  // 704 bytes is complete for the realtime record.
  j = Decode<RealtimeStatusZtq8>(Bytes(b.begin(), b.begin() + 704), ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(j["printing_time_remaining"], 0);
  EXPECT_FALSE(j.contains("maintaining_status"));

  // At 756 bytes the live record is complete: left_side temperature is 8, and humidity at 756 is
  // cut to 0.
  j = Decode<LiveStatusZtq8>(Bytes(b.begin(), b.begin() + 756), ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(j["left_side"], (json{{"temperature", 8}, {"humidity", 0}}));
  EXPECT_FALSE(j.contains("white_ink_circulation_time_until_next_run"));
  // A cut at 738 splits the word at 736, so the outside pair reads 0.
  j = Decode<LiveStatusZtq8>(Bytes(b.begin(), b.begin() + 738), ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(j["outside"], (json{{"temperature", 0}, {"humidity", 0}}));
}

TEST(StatusEdges, Ztq8HvShiftedFields) {
  bool ok = false;
  // The HV block holds the reserved job id at 696 and the circulation time at 700.
  Bytes b = Record(712, {{696, 7}, {700, 9}});
  json j = Decode<RealtimeStatusZtq8Hv>(b, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(j["reserved_job"]["job_id"], 7);
  EXPECT_EQ(j["white_ink_circulation_time_until_next_run"], 9);
  // At 704 bytes the record is incomplete, yet both HV fields still decode.
  j = Decode<RealtimeStatusZtq8Hv>(Bytes(b.begin(), b.begin() + 704), ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(j["white_ink_circulation_time_until_next_run"], 9);
  EXPECT_EQ(j["reserved_job"]["job_id"], 7);

  // A ZTQ8 reply is too short for the ZTQ8HV block.
  Decode<RealtimeStatusZtq8Hv>(Record(696), ok);
  EXPECT_FALSE(ok);

  Bytes e = Record(780, {{764, 3}, {768, 4}});
  // 768 bytes completes the enhanced extended record, which has no printing_time_remaining.
  j = Decode<RealtimeStatusZtq8HvEnhanceEx>(Bytes(e.begin(), e.begin() + 768), ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(j["reserved_job"]["job_id"], 3);
  EXPECT_FALSE(j.contains("printing_time_remaining"));
  // The same 768 bytes leave the enhanced realtime record incomplete. Once its three time fields
  // are removed, it equals the extended JSON, so the two records share every other member.
  json realtime = Decode<RealtimeStatusZtq8HvEnhance>(Bytes(e.begin(), e.begin() + 768), ok);
  EXPECT_FALSE(ok);
  realtime.erase("white_ink_circulation_time_until_next_run");
  realtime.erase("long_time_maintenance_time_remaining");
  realtime.erase("printing_time_remaining");
  EXPECT_EQ(realtime, j);
}
