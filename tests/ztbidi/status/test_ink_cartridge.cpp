// Ink cartridge entries, the cartridge block and the fetch of reply 93.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ByteUtils.h"
#include "Error.h"
#include "commands/InkCartridgeStatus.h"
#include "sim/StatusRecords.h"
#include "status_expect.h"

using namespace ZtBidi;
using namespace ZtBidi::commands;
using nlohmann::json;
using Bytes = std::vector<uint8_t>;

namespace {

// Builds one 20-byte cartridge entry: presence, status and capacity as 32-bit words at 0, 4 and 8.
// The 64-bit remain is split into its high word at 12 and its low word at 16.
Bytes Entry(uint32_t presence, uint32_t status, uint32_t capacity, uint64_t remain) {
  Bytes b(20);
  PutU32(b.data(), presence);
  PutU32(b.data() + 4, status);
  PutU32(b.data() + 8, capacity);
  PutU32(b.data() + 12, uint32_t(remain >> 32));
  PutU32(b.data() + 16, uint32_t(remain));
  return b;
}

// Parses the whole buffer as a single entry and converts the result through InkCartridgeStatus's
// JSON conversion.
json EntryJson(const Bytes& b) { return ParseInkCartridgeStatus(b.data(), b.data() + b.size()); }

Ztq2Job ReplyJob(std::vector<Command> commands) {
  Ztq2Job job;
  job.commands = std::move(commands);
  return job;
}

// Returns the code of a ZtBidi::Error thrown by f, or 0 if f returns; any other exception
// propagates.
int CodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.Code();
  }
  return 0;
}

}  // namespace

TEST(InkCartridge, Entry) {
  // A presence of 256 still counts as existing, and 1 << 40 survives the high/low split intact.
  EXPECT_EQ(EntryJson(Entry(256, 1, 8, uint64_t(1) << 40)).dump(),
            R"({"capacity":"pouch_350cc","exists":true,"remain":1099511627776,"status":"maintenance_solution_pouch"})");
  // Status 7 and capacity 0 have no word, so both become "".
  EXPECT_EQ(EntryJson(Entry(0, 7, 0, 5)).dump(), R"({"capacity":"","exists":false,"remain":5,"status":""})");
  EXPECT_EQ(json(InkPouchStatus(4)), "bulk_pouch_life_is_over");
  EXPECT_EQ(json(InkPouchCapacity(9)), "");
}

TEST(InkCartridge, EntryReadsOnlyWhatItsRangeHolds) {
  Bytes b = Entry(1, 2, 3, 4);
  // The range ends at byte 10, so presence (0..4) and status (4..8) are read. Capacity at 8..12 is
  // cut and reads 0, as does remain.
  InkCartridgeStatus s = ParseInkCartridgeStatus(b.data(), b.data() + 10);
  EXPECT_TRUE(s.exists);
  EXPECT_EQ(s.status, InkPouchStatus::FilterPouch);
  EXPECT_EQ(uint32_t(s.capacity), 0u);
  EXPECT_EQ(s.remain, 0u);
  // A start at or past the end reads nothing.
  s = ParseInkCartridgeStatus(b.data() + 10, b.data() + 5);
  EXPECT_FALSE(s.exists);
  EXPECT_EQ(uint32_t(s.status), 0u);
}

TEST(InkCartridge, BlockPlacesEntriesByPosition) {
  // Twenty seeded replies are compared with the independent expectation. strip makes the paths
  // begin at the cartridge names.
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    auto reply = ztsim::BuildInkCartridgeReply(seed, 0);
    json got = ParseInkCartridgeStatusResponse(reply.bytes);
    EXPECT_EQ(got, status_expect::Expected(reply, SIZE_MAX, "/ink_cartridge_status")) << seed;
  }
  // A leading four-byte word, then six entries in the order black, yellow, cyan, magenta, white12,
  // white34, with entry i carrying remain i.
  Bytes payload(4);
  for (uint32_t i = 0; i < 6; ++i) {
    Bytes e = Entry(1, 0, i + 1, i);
    payload.insert(payload.end(), e.begin(), e.end());
  }
  auto s = ParseInkCartridgeStatusResponse(payload);
  EXPECT_EQ(s.black.remain, 0u);
  EXPECT_EQ(s.yellow.remain, 1u);
  EXPECT_EQ(s.cyan.remain, 2u);
  EXPECT_EQ(s.magenta.remain, 3u);
  EXPECT_EQ(s.white12.remain, 4u);
  EXPECT_EQ(s.white34.remain, 5u);
}

TEST(InkCartridge, FetchJobAndReply) {
  // The job id 77 is copied into both the start and the end of the job.
  Ztq2RequestJob job = FetchInkCartridgeStatus::CreateJob(77);
  EXPECT_EQ(job.start.jobId, 77u);
  EXPECT_EQ(job.end.jobId, 77u);
  ASSERT_EQ(job.commands.size(), 1u);
  EXPECT_EQ(job.commands[0].command.id, 142);
  EXPECT_EQ(job.commands[0].command.payload, Bytes(8, 0));
  EXPECT_EQ(job.commands[0].responseCount, 1);

  auto reply = ztsim::BuildInkCartridgeReply(4, 0x102);
  // The first job's command 60 is ignored. Of the two replies 93, only the first is parsed, so the
  // trailing 124 zero bytes leave the result unchanged; 0x102 is the builder's result code.
  std::vector<Ztq2Job> replies = {ReplyJob({{60, Bytes(16)}}), ReplyJob({{93, reply.bytes}, {93, Bytes(124)}})};
  auto r = FetchInkCartridgeStatus::ParseResponse(replies);
  EXPECT_EQ(r.resultCode, 0x102u);
  EXPECT_EQ(json(r.cartridges), status_expect::Expected(reply, SIZE_MAX, "/ink_cartridge_status"));

  // Exactly 124 bytes are enough, 123 are not; only the first reply 93 counts.
  Bytes b124(reply.bytes.begin(), reply.bytes.begin() + 124);
  EXPECT_EQ(CodeOf([&] { FetchInkCartridgeStatus::ParseResponse(std::vector<Ztq2Job>{ReplyJob({{93, b124}})}); }), 0);
  Bytes b123(reply.bytes.begin(), reply.bytes.begin() + 123);
  EXPECT_EQ(CodeOf([&] { FetchInkCartridgeStatus::ParseResponse(std::vector<Ztq2Job>{ReplyJob({{93, b123}})}); }),
            1006);
  // The first reply 93 holds only 100 bytes, so the complete reply in the later job is never used
  // and the fetch fails with 1006.
  EXPECT_EQ(CodeOf([&] {
              FetchInkCartridgeStatus::ParseResponse(
                  std::vector<Ztq2Job>{ReplyJob({{93, Bytes(100)}}), ReplyJob({{93, reply.bytes}})});
            }),
            1006);
  // Only reply id 93 is accepted; id 94, like an empty reply list, gives 1006.
  EXPECT_EQ(CodeOf([&] { FetchInkCartridgeStatus::ParseResponse(std::vector<Ztq2Job>{ReplyJob({{94, reply.bytes}})}); }),
            1006);
  EXPECT_EQ(CodeOf([&] { FetchInkCartridgeStatus::ParseResponse(std::vector<Ztq2Job>{}); }), 1006);
}
