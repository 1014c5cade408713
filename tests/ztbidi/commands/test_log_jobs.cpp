// The printer log put back in order from its packets, and the parts log
// streamed from its pieces.
#include <nlohmann/json.hpp>

#include "command_test.h"
#include "commands/LogJob.h"
#include "commands/PartsLogJob.h"

using namespace ZtBidi;
using namespace ZtBidi::commands;

namespace {

// A log packet whose data is its sequence number, so the order is visible.
Command Packet(uint32_t sequence, bool last, Bytes data = {}) {
  // With no data given, the data is the sequence number's low byte, so the delivered bytes spell
  // out the delivery order.
  if (data.empty()) data = {uint8_t(sequence)};
  Bytes p = {0, 0, 0, 0};
  // Bytes 4 to 7 hold the sequence, most significant byte first, after four zero bytes.
  for (int s = 24; s >= 0; s -= 8) p.push_back(uint8_t(sequence >> s));
  // Bytes 8 to 11 hold the data size, most significant byte first.
  for (int s = 24; s >= 0; s -= 8) p.push_back(uint8_t(data.size() >> s));
  p.push_back(last ? 1 : 0);
  // Byte 12 is the last flag, and zeros pad the header to 16 bytes. For example, Packet(2, true)
  // is 0,0,0,0, 0,0,0,2, 0,0,0,1, 1,0,0,0, then 2.
  p.resize(16, 0);
  p.insert(p.end(), data.begin(), data.end());
  return Command{kLogPacketReplyId, p};
}

struct Arrival {
  uint32_t sequence;
  bool last;
};

struct Outcome {
  Bytes delivered;
  bool complete;
};

// declineAfter picks the sink call that returns false. calls counts from 1, so the default -1
// never matches and the sink always accepts.
Outcome Feed(const std::vector<Arrival>& arrivals, int declineAfter = -1) {
  Outcome o{{}, false};
  int calls = 0;
  FetchLogResponseParser parser([&](const uint8_t* data, size_t size) {
    o.delivered.insert(o.delivered.end(), data, data + size);
    return ++calls != declineAfter;
  });
  // Each arrival becomes a packet whose data byte is its sequence number.
  for (const Arrival& a : arrivals) parser.OnCommand(Packet(a.sequence, a.last));
  o.complete = parser.IsComplete();
  return o;
}

TEST(FetchLog, PacketsPutBackInOrder) {
  struct Case {
    const char* what;
    std::vector<Arrival> arrivals;
    Bytes delivered;
    bool complete;
  };
  const Case cases[] = {
      {"in order", {{0, false}, {1, false}, {2, true}}, {0, 1, 2}, true},
      {"1 then 0, 1 last", {{1, true}, {0, false}}, {0, 1}, true},
      {"0, 2, 1 last: 2 stays waiting", {{0, false}, {2, false}, {1, true}}, {0, 1}, true},
      {"0, 2 last, 1", {{0, false}, {2, true}, {1, false}}, {0, 1, 2}, true},
      {"0, 2, 1, 3 last", {{0, false}, {2, false}, {1, false}, {3, true}}, {0, 1, 2, 3}, true},
      {"gap never closed", {{0, false}, {2, true}}, {0}, false},
      {"no last packet", {{0, false}, {1, false}}, {0, 1}, false},
      {"no packet 0", {{1, true}}, {}, false},
      // A repeat of a delivered packet is dropped, not kept ahead of the rest.
      {"repeat of a delivered packet", {{0, false}, {1, false}, {0, false}, {3, true}, {2, false}}, {0, 1, 2, 3}, true},
      {"repeat of a waiting packet", {{0, false}, {2, false}, {2, false}, {1, false}, {3, true}}, {0, 1, 2, 3}, true},
      {"repeat after the end", {{0, false}, {1, true}, {1, true}}, {0, 1}, true},
      // 2 waits when 1 ends the log; a later 2 goes straight out and the waiting one is dropped.
      {"packets after the end", {{0, false}, {2, false}, {1, true}, {2, false}, {4, false}, {3, false}},
       {0, 1, 2, 3, 4}, true},
  };
  // Each case uses a fresh parser. The case name is streamed with each failure.
  for (const Case& c : cases) {
    Outcome o = Feed(c.arrivals);
    EXPECT_EQ(o.delivered, c.delivered) << c.what;
    EXPECT_EQ(o.complete, c.complete) << c.what;
  }
}

TEST(FetchLog, SinkThatDeclinesGetsNoMoreButTheLogCompletes) {
  // Packet 1 waits for 0. The sink declines after 0, so 1 and 2 are not delivered, yet the last
  // packet still completes the log.
  Outcome o = Feed({{1, false}, {0, false}, {2, true}}, 1);
  EXPECT_EQ(o.delivered, Bytes({0}));
  EXPECT_TRUE(o.complete);
}

TEST(FetchLog, PacketDataAndOtherReplies) {
  std::vector<Bytes> got;
  FetchLogResponseParser parser([&](const uint8_t* data, size_t size) {
    got.emplace_back(data, data + size);
    return true;
  });
  // Id 48 is not the log packet reply, so the parser skips it without error.
  parser.OnCommand(Command{48, Bytes(16, 0)});  // the answer to another request
  // Packet 1, the last one, arrives first and waits. It is delivered after packet 0, in that
  // order.
  parser.OnCommand(Packet(1, true, {'E', 'd', 'G', 'e', 9}));
  parser.OnCommand(Packet(0, false, Bytes(2000, 7)));
  EXPECT_TRUE(parser.IsComplete());
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], Bytes(2000, 7));
  EXPECT_EQ(got[1], Bytes({'E', 'd', 'G', 'e', 9}));
}

TEST(FetchLog, MalformedPackets) {
  Bytes header = Packet(0, true, {1}).payload;
  header.resize(16);  // data size 1, no data
  Bytes huge = header;
  huge[8] = huge[9] = huge[10] = huge[11] = 0xFF;  // 16 + size overflows 32 bits
  // Padding to 40 bytes makes the failure come from the size overflow, not from a short payload.
  huge.resize(40, 0);
  // These are a header that promises data it lacks, 15 bytes (shorter than the 16-byte header),
  // and the overflowing size. Each must throw 1006.
  for (const Bytes& payload : {header, Bytes(15, 0), huge}) {
    FetchLogResponseParser parser([](const uint8_t*, size_t) { return true; });
    EXPECT_EQ(ErrorCodeOf([&] { parser.OnCommand(Command{6, payload}); }), 1006);
  }
  // Bytes after the data are ignored.
  Bytes longer = Packet(0, true, {1, 2}).payload;
  longer.push_back(0xEE);
  // ParsePayload reads only as many data bytes as the header states. The trailing 0xEE is dropped.
  FetchLogResponse r = ParsePayload(Ref(longer));
  EXPECT_EQ(r.data.to_vector(), Bytes({1, 2}));
  EXPECT_TRUE(r.last);
}

TEST(FetchLog, WaitingPacketsAreBounded) {
  FetchLogResponseParser parser([](const uint8_t*, size_t) { return true; });
  // Packet 0 never arrives, so packets 1 to kMaxCachedLogPackets all wait. One more goes past the
  // bound and throws 1006.
  for (uint32_t s = 1; s <= kMaxCachedLogPackets; ++s) parser.OnCommand(Packet(s, false));
  EXPECT_EQ(ErrorCodeOf([&] { parser.OnCommand(Packet(kMaxCachedLogPackets + 1, false)); }), 1006);
}

TEST(FetchLog, RequestJob) {
  // Start and end both carry the job id 0x0102. There is one command, id 35 with eight zero bytes,
  // and one response is required.
  Ztq2RequestJob job = FetchLog::CreateJob(0x0102);
  EXPECT_EQ(job.start.kind, 0x0C);
  EXPECT_EQ(job.start.jobId, 0x0102u);
  EXPECT_EQ(job.end.jobId, 0x0102u);
  ASSERT_EQ(job.commands.size(), 1u);
  EXPECT_EQ(job.commands[0].command.id, 35);
  EXPECT_EQ(job.commands[0].command.payload, Bytes(8, 0));
  EXPECT_EQ(job.RequiredResponseCount(), 1u);
}

// A parts-log reply: code, 18-digit code, two unread bytes, serial, then data.
Bytes PartsLogReply(uint32_t code, size_t dataSize) {
  // Bytes 0 to 3 hold the result code, most significant byte first.
  Bytes b = {uint8_t(code >> 24), uint8_t(code >> 16), uint8_t(code >> 8), uint8_t(code)};
  const std::string digits = "123456789012345678";
  b.insert(b.end(), digits.begin(), digits.end());
  // Bytes 22 and 23, after the 18 digits at 4 to 21, are filled with 0xEE. No field of the
  // response holds them.
  b.push_back(0xEE);
  b.push_back(0xEE);
  // The serial starts at byte 24, and zeros pad it to byte 36, where the header ends. Log data
  // follows as bytes 0, 1, 2 and so on.
  const std::string serial = "SER-0042";
  b.insert(b.end(), serial.begin(), serial.end());
  b.resize(36, 0);
  for (size_t i = 0; i < dataSize; ++i) b.push_back(uint8_t(i));
  return b;
}

struct PartsLogRun {
  std::vector<size_t> pieces;  // sizes the sink saw; SIZE_MAX for the end call
  Bytes data;
};

// Feeds the reply in pieces of the given sizes, then the end call.
void FeedPieces(FetchPartsLogResponseParser& parser, const Bytes& reply, const std::vector<size_t>& pieces,
          uint32_t id = kPartsLogReplyId) {
  // at is the running offset into the reply, so the pieces cover it end to end.
  size_t at = 0;
  for (size_t n : pieces) {
    parser.OnResponsePayload(id, reply.data() + at, n);
    at += n;
  }
  // A null pointer with size 0 is the end call, after which the parser checks that the header was
  // complete.
  parser.OnResponsePayload(id, nullptr, 0);
}

TEST(FetchPartsLog, PiecesOfAnySplit) {
  const Bytes reply = PartsLogReply(0, 104);
  // Every split sums to 140, the 36-byte header plus 104 data bytes. The splits cut inside the
  // header, exactly at its end, and into one-byte and zero-byte pieces.
  const std::vector<std::vector<size_t>> splits = {{10, 30, 100}, {140}, {36, 104}, {1, 35, 1, 103}, {35, 2, 0, 103}};
  for (const auto& split : splits) {
    PartsLogRun run;
    FetchPartsLogResponseParser parser(kPartsLogReplyId, [&](const uint8_t* data, size_t size) {
      run.pieces.push_back(data ? size : SIZE_MAX);
      if (data) run.data.insert(run.data.end(), data, data + size);
      return true;
    });
    FeedPieces(parser, reply, split);
    // The sink sees only bytes past the 36-byte header, however the pieces fall. Its last call is
    // the end call.
    EXPECT_EQ(run.data, Bytes(reply.begin() + 36, reply.end()));
    EXPECT_EQ(run.pieces.back(), SIZE_MAX);
    const FetchPartsLogResponse& r = parser.GetResponse();
    EXPECT_EQ(r.code, 0u);
    EXPECT_EQ(r.payload.log_size, 104u);
    EXPECT_EQ(r.payload.digits_18_code, "123456789012345678");
    EXPECT_EQ(r.payload.serial_number, "SER-0042");
  }
}

TEST(FetchPartsLog, HeaderCompleteAfterTheSecondPiece) {
  const Bytes reply = PartsLogReply(0, 104);
  std::vector<size_t> seen;
  FetchPartsLogResponseParser parser(kPartsLogReplyId, [&](const uint8_t* data, size_t size) {
    seen.push_back(data ? size : SIZE_MAX);
    return false;  // the result is not used: every piece still arrives
  });
  // The header is incomplete after 10 bytes, so the serial is still empty.
  parser.OnResponsePayload(kPartsLogReplyId, reply.data(), 10);
  EXPECT_EQ(parser.GetResponse().payload.serial_number, "");
  // After 40 bytes the header is complete. The 4 bytes past it reach the sink as its first piece,
  // so seen begins with 4, and log_size becomes 4 + 100 = 104.
  parser.OnResponsePayload(kPartsLogReplyId, reply.data() + 10, 30);
  EXPECT_EQ(parser.GetResponse().payload.serial_number, "SER-0042");
  parser.OnResponsePayload(kPartsLogReplyId, reply.data() + 40, 100);
  parser.OnResponsePayload(kPartsLogReplyId, nullptr, 0);
  EXPECT_EQ(seen, std::vector<size_t>({4, 100, SIZE_MAX}));
  EXPECT_EQ(parser.GetResponse().payload.log_size, 104u);
}

TEST(FetchPartsLog, CodesShortHeadersAndOtherReplies) {
  struct Case {
    const char* what;
    Bytes reply;
    uint32_t id;
    int32_t error;  // of the end call
    uint32_t code;
    size_t sinkCalls;
  };
  // Each case feeds the whole reply as one piece, then the end call. ErrorCodeOf gives 0 when
  // nothing is thrown.
  const Bytes header = PartsLogReply(0, 0);
  const Case cases[] = {
      {"code 5, rest ignored", PartsLogReply(5, 100), kPartsLogReplyId, 0, 5, 0},
      {"code 5 alone", Bytes{0, 0, 0, 5}, kPartsLogReplyId, 0, 5, 0},
      {"ends after 20 bytes with code 0", Bytes(header.begin(), header.begin() + 20),
       kPartsLogReplyId, 1006, 0, 0},
      {"ends after 3 bytes", Bytes{0, 0, 5}, kPartsLogReplyId, 1006, 0, 0},
      {"exactly the header", PartsLogReply(0, 0), kPartsLogReplyId, 0, 0, 1},
      {"another reply id", PartsLogReply(5, 10), kCommonPartsLogReplyId, 0, 0, 0},
  };
  for (const Case& c : cases) {
    size_t calls = 0;
    FetchPartsLogResponseParser parser(kPartsLogReplyId, [&](const uint8_t*, size_t) {
      ++calls;
      return true;
    });
    // An empty reply sends no piece, only the end call.
    if (!c.reply.empty()) parser.OnResponsePayload(c.id, c.reply.data(), c.reply.size());
    // Failures surface on the end call: 1006 when the header ended early, unless a nonzero code
    // was read.
    EXPECT_EQ(ErrorCodeOf([&] { parser.OnResponsePayload(c.id, nullptr, 0); }), c.error) << c.what;
    EXPECT_EQ(parser.GetResponse().code, c.code) << c.what;
    EXPECT_EQ(calls, c.sinkCalls) << c.what;
    // No case delivers log data, so log_size stays 0 in each.
    EXPECT_EQ(parser.GetResponse().payload.log_size, 0u) << c.what;
  }
}

TEST(FetchPartsLog, RequestEncoding) {
  const struct {
    SystemTimePoint since;
    uint32_t size;
    Bytes payload;
  } cases[] = {
      {printer_base_time() + std::chrono::seconds(10), 4096, {0, 0, 0, 0x0A, 0, 0, 0x10, 0}},
      {printer_base_time() - std::chrono::seconds(1), 1, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    // The payload is the seconds since printer_base_time as 32 bits, then the size, each most
    // significant byte first. 10 s gives 0x0A and 4096 gives 0x1000, while -1 s wraps to
    // 0xFFFFFFFF.
    Ztq2RequestJob job = FetchPartsLog::CreateJob(7, c.since, c.size);
    EXPECT_EQ(job.start.jobId, 7u);
    ASSERT_EQ(job.commands.size(), 1u);
    EXPECT_EQ(job.commands[0].command.id, 151);
    EXPECT_EQ(job.commands[0].command.payload, c.payload);
    EXPECT_EQ(job.commands[0].responseCount, 1);
  }
}

TEST(FetchPartsLog, Json) {
  PartsLog log{104, "123456789012345678", "SER-0042"};
  // nlohmann::json sorts object keys, so the dump order is fixed.
  EXPECT_EQ(nlohmann::json(log).dump(),
            R"({"digits_18_code":"123456789012345678","log_size":104,"serial_number":"SER-0042"})");
}

}  // namespace
