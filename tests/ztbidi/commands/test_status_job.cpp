// The combined status: identifiers and realtime status from one job.
#include <nlohmann/json.hpp>

#include "command_test.h"
#include "commands/StatusJob.h"

using namespace ZtBidi;
using namespace ZtBidi::commands;

namespace {

// Builds a 46-byte identifiers reply. The code goes big-endian into bytes 0 to 3, byte 4 up to
// byte 22 is filled with '1', and the serial starts at byte 22 and is zero-padded to 46. For
// example, code 3 gives {0,0,0,3}. A serial over 24 bytes would be cut by the final resize.
Bytes IdentifiersReply(uint32_t code, const std::string& serial) {
  Bytes b = {uint8_t(code >> 24), uint8_t(code >> 16), uint8_t(code >> 8), uint8_t(code)};
  b.resize(22, '1');
  b.insert(b.end(), serial.begin(), serial.end());
  b.resize(46, 0);
  return b;
}

// A realtime status record whose first ink level is the given value.
Bytes StatusReply(uint8_t marker, size_t size = RealtimeStatus::kMinimumSize) {
  // The four leading bytes stay zero. Every later byte is i*31+marker taken mod 256, so different
  // markers give different records: at i=4, marker 1 gives 125 and marker 2 gives 126.
  Bytes b(size, 0);
  for (size_t i = 4; i < size; ++i) b[i] = uint8_t(i * 31 + marker);
  return b;
}

// Wraps each command list in its own Ztq2Job and keeps their order. An empty inner list yields a
// job with no commands.
std::vector<Ztq2Job> Jobs(std::vector<std::vector<Command>> jobs) {
  std::vector<Ztq2Job> out;
  for (auto& commands : jobs) {
    Ztq2Job j;
    j.commands = std::move(commands);
    out.push_back(std::move(j));
  }
  return out;
}

// Passes the vector as a SequenceRef view over its storage, so the jobs must stay alive for the
// whole call.
FetchStatusResponse Parse(const std::vector<Ztq2Job>& jobs) {
  return FetchStatus::ParseResponse(SequenceRef<Ztq2Job>(jobs.data(), jobs.size()));
}

// Decodes the record the same way the parser is expected to and converts it to JSON, so tests
// compare whole status objects rather than single fields.
nlohmann::json StatusJsonOf(const Bytes& bytes) {
  bool ok = false;
  RealtimeStatus s = RealtimeStatus::From(Ref(bytes), ok);
  EXPECT_TRUE(ok);
  return s;
}

// The request job asks for three commands, each with an 8-byte zero payload, and must wait for one
// reply per command.
TEST(FetchStatusJob, RequestJob) {
  Ztq2RequestJob job = FetchStatus::CreateJob(9);
  ASSERT_EQ(job.commands.size(), 3u);
  EXPECT_EQ(job.commands[0].command.id, 22);
  EXPECT_EQ(job.commands[1].command.id, 108);
  EXPECT_EQ(job.commands[2].command.id, 135);
  for (const auto& c : job.commands) EXPECT_EQ(c.command.payload, Bytes(8, 0));
  EXPECT_EQ(job.RequiredResponseCount(), 3u);
}

// The id-48 reply is among the replies but adds nothing to the JSON. Only the serial number and
// the realtime status are output, which the size check of 2 confirms.
TEST(FetchStatusJob, SerialNumberWithTheLastStatus) {
  // Replies spread over two jobs; a later reply of an id replaces the earlier one.
  FetchStatusResponse r = Parse(Jobs({{Command{48, Bytes(16, 0)}, Command{60, IdentifiersReply(0, "OLD")},
                                       Command{87, StatusReply(1)}},
                                      {Command{60, IdentifiersReply(0, "ZT0042")}, Command{87, StatusReply(2)}}}));
  // The code is read from the first four bytes of the identifiers reply that was kept.
  EXPECT_EQ(r.code, 0u);
  nlohmann::json j = r;
  EXPECT_EQ(j["serial_number"], "ZT0042");
  EXPECT_EQ(j["realtime_status"], StatusJsonOf(StatusReply(2)));
  EXPECT_EQ(j.size(), 2u);
}

// A non-zero code in the identifiers reply is reported as itself (3) even when no status reply
// exists. A missing, short or empty reply of either kind gives 1006.
TEST(FetchStatusJob, ErrorOrder) {
  const struct {
    const char* what;
    std::vector<Ztq2Job> jobs;
    int32_t error;
  } cases[] = {
      {"no reply job", {}, 1006},
      {"no identifiers", Jobs({{Command{87, StatusReply(1)}}}), 1006},
      {"identifiers code 3, no status", Jobs({{Command{60, IdentifiersReply(3, "")}}}), 3},
      {"no status", Jobs({{Command{60, IdentifiersReply(0, "ZT")}}}), 1006},
      {"short status", Jobs({{Command{60, IdentifiersReply(0, "ZT")}, Command{87, StatusReply(1, 427)}}}), 1006},
      {"status under 4 bytes", Jobs({{Command{60, IdentifiersReply(0, "ZT")}, Command{87, Bytes(3, 0)}}}), 1006},
      {"short identifiers", Jobs({{Command{60, Bytes(15, 0)}, Command{87, StatusReply(1)}}}), 1006},
      {"an empty job", Jobs({{}}), 1006},
  };
  // Each case runs Parse on its own jobs and compares the error code. The label is printed on
  // failure.
  for (const auto& c : cases) EXPECT_EQ(ErrorCodeOf([&] { Parse(c.jobs); }), c.error) << c.what;
  // The status reply's own code byte is not examined.
  Bytes coded = StatusReply(1);
  // StatusReply leaves byte 0 at zero, so this is the only non-zero code byte in play.
  coded[0] = 9;
  EXPECT_EQ(Parse(Jobs({{Command{60, IdentifiersReply(0, "ZT")}, Command{87, coded}}})).code, 0u);
}

}  // namespace
