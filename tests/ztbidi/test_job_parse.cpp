#include <gtest/gtest.h>

#include <sstream>

#include "Error.h"
#include "Ztq2Parse.h"

using namespace ZtBidi;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes JobBytes(uint32_t id, const std::vector<Command>& commands) {
  Bytes b = JobStart{0x0C, 0x43, id}.Serialize();
  for (const auto& c : commands) {
    Bytes f = c.Serialize();
    b.insert(b.end(), f.begin(), f.end());
  }
  Bytes e = JobEnd{0, id}.Serialize();
  b.insert(b.end(), e.begin(), e.end());
  return b;
}

Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::istringstream Stream(const Bytes& b) { return std::istringstream(std::string(b.begin(), b.end())); }

int CodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.Code();
  }
  return 0;
}

const Command kA{60, Bytes{1, 2, 3}};
const Command kB{87, Bytes(20, 9)};

}  // namespace

TEST(BidiJobParse, VectorFormStopsQuietly) {
  EXPECT_TRUE(ParseZtq2Job(Bytes{}).empty());
  auto one = ParseZtq2Job(Cat(JobBytes(5, {kA, kB}), Bytes(2048, 0)));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].start.jobId, 5u);
  EXPECT_EQ(one[0].start.kind, 0x0C);
  EXPECT_EQ(one[0].start.jobClass, 0x43);
  ASSERT_EQ(one[0].commands.size(), 2u);
  EXPECT_EQ(one[0].commands[1].payload, kB.payload);
  EXPECT_EQ(ParseZtq2Job(Cat(JobBytes(1, {kA}), JobBytes(2, {kB}))).size(), 2u);
  // A second command that starts "#x": the job cannot be parsed, nothing is thrown.
  Bytes bad = JobBytes(3, {kA, kB});
  bad[32 + 8 + 3 + 1] = 'x';
  EXPECT_TRUE(ParseZtq2Job(Cat(JobBytes(2, {kA}), bad)).size() == 1u);
  // Garbage before the job-start marker is skipped.
  EXPECT_EQ(ParseZtq2Job(Cat(Bytes{'@', 1, 2}, JobBytes(4, {}))).size(), 1u);
}

TEST(BidiJobParse, CutPayloadStreamFailsVectorZeroFills) {
  Bytes job = JobBytes(7, {Command{9, Bytes(100, 0xEE)}});
  Bytes cut(job.begin(), job.begin() + 32 + 8 + 60);
  auto s = Stream(cut);
  EXPECT_EQ(CodeOf([&] { ParseZtq2Job(s); }), 1006);
  // Bytes: the payload keeps its length with zeros, but the job end is missing too,
  // so a job needs its end marker to count; with it present the zeros show.
  Bytes withEnd = Cat(Bytes(job.begin(), job.begin() + 32 + 8 + 100), JobEnd{0, 7}.Serialize());
  auto jobs = ParseZtq2Job(withEnd);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].commands[0].payload.size(), 100u);
  // A payload length of 4 GiB with nothing behind it is no job, and no 4 GiB buffer.
  Bytes wild = Cat(JobStart{0, 0, 1}.Serialize(), Bytes{'#', '#', 0, 1, 0xFF, 0xFF, 0xFF, 0xF0, 1});
  EXPECT_TRUE(ParseZtq2Job(wild).empty());
  auto ws = Stream(wild);
  EXPECT_EQ(CodeOf([&] { ParseZtq2Job(ws); }), 1006);
}

TEST(BidiJobParse, StreamFaultsAre1006) {
  Bytes good = JobBytes(1, {kA});
  struct Row { const char* what; Bytes bytes; } rows[] = {
      {"no start marker", Bytes(40, 0)},
      {"short header", Bytes(good.begin(), good.begin() + 20)},
      {"end after id", Bytes(good.begin(), good.begin() + 32 + 4)},
      {"end after length", Bytes(good.begin(), good.begin() + 32 + 8)},
      {"short job end", Bytes(good.begin(), good.end() - 1)},
      {"job end 1B 7C 31 30 23", [&] { Bytes b = good; b[b.size() - 16 + 4] = 0x23; return b; }()},
      {"#x frame", [&] { Bytes b = good; b[33] = 'x'; return b; }()},
  };
  for (const auto& r : rows) {
    auto s = Stream(r.bytes);
    EXPECT_EQ(CodeOf([&] { ParseZtq2Job(s); }), 1006) << r.what;
  }
  auto s = Stream(Cat(Cat(Bytes(3, 0), good), JobBytes(2, {kB})));
  EXPECT_EQ(ParseZtq2Job(s).start.jobId, 1u);
  EXPECT_EQ(ParseZtq2Job(s).start.jobId, 2u);  // the stream continues after the first job
}

TEST(BidiJobParse, WalkHandsOverOnlyTheRightJob) {
  int calls = 0;
  auto s6 = Stream(JobBytes(6, {kA, kB}));
  EXPECT_EQ(WalkZtq2Job(5, s6, CommandCallback([&](const Command&) { ++calls; })), 0u);
  EXPECT_EQ(calls, 0);
  auto s5 = Stream(JobBytes(5, {kA, kB}));
  std::vector<uint16_t> ids;
  EXPECT_EQ(WalkZtq2Job(5, s5, CommandCallback([&](const Command& c) { ids.push_back(c.id); })), 2u);
  EXPECT_EQ(ids, (std::vector<uint16_t>{60, 87}));
}

TEST(BidiJobParse, PayloadPieces) {
  struct Row { size_t size; std::vector<size_t> pieces; } rows[] = {
      {2048, {1024, 1024, 0}}, {1500, {1024, 476}}, {0, {0}}, {1024, {1024, 0}}};
  for (const auto& r : rows) {
    auto s = Stream(JobBytes(3, {Command{6, Bytes(r.size, 0x5A)}}));
    std::vector<size_t> seen;
    bool ended = false;
    size_t n = WalkZtq2Job(3, s, PayloadPieceCallback([&](uint32_t id, const uint8_t* p, size_t len) {
      EXPECT_EQ(id, 6u);
      if (!p) {
        EXPECT_EQ(len, 0u);
        ended = true;
      } else {
        seen.push_back(len);
      }
    }));
    EXPECT_EQ(n, 1u);
    EXPECT_TRUE(ended);
    EXPECT_EQ(seen, r.pieces) << r.size;
  }
  // A payload cut short: the first piece arrives, then 1006.
  Bytes job = JobBytes(3, {Command{6, Bytes(1500, 1)}});
  auto s = Stream(Bytes(job.begin(), job.begin() + 32 + 8 + 1100));
  size_t pieces = 0;
  EXPECT_EQ(CodeOf([&] { WalkZtq2Job(3, s, PayloadPieceCallback([&](uint32_t, const uint8_t*, size_t) { ++pieces; })); }),
            1006);
  EXPECT_EQ(pieces, 1u);
}

TEST(BidiJobParse, NetworkBlocks) {
  Bytes block = SerializeAsZtq2NetworkBidi(Bytes(10240, 0));
  EXPECT_EQ(Bytes(block.begin(), block.begin() + 8), (Bytes{0x40, 0x40, 0, 0, 0, 0, 0x28, 0}));
  EXPECT_EQ(block.size(), 10248u);
  EXPECT_EQ(ParseZtq2NetworkBidi(Bytes{0x78, 0x40, 0x40, 0, 0, 0, 0, 0, 2, 0x41, 0x42}), (Bytes{0x41, 0x42}));
  EXPECT_EQ(CodeOf([] { ParseZtq2NetworkBidi(Bytes{0x40, 0x40}); }), 1006);
  EXPECT_EQ(CodeOf([] { ParseZtq2NetworkBidi(Bytes{0x40, 0x40, 0, 0, 0, 0, 0, 5, 1}); }), 1006);
  EXPECT_EQ(CodeOf([] { ParseZtq2NetworkBidi(Bytes{1, 2, 3}); }), 1006);

  // Stream: a block holding two jobs gives both; a block claiming more than comes is 1006.
  Bytes two = SerializeAsZtq2NetworkBidi(Cat(JobBytes(1, {kA}), JobBytes(1, {kB})));
  auto s = Stream(Cat(Bytes{'@', 'x', 0x1B}, two));
  EXPECT_EQ(ParseZtq2NetworkBidi(s).size(), 2u);
  Bytes lying = SerializeAsZtq2NetworkBidi(JobBytes(1, {kA}));
  lying[4] = 0x7F;
  auto ls = Stream(lying);
  EXPECT_EQ(CodeOf([&] { ParseZtq2NetworkBidi(ls); }), 1006);

  // Walk: the length is not used; the rest of the block is skipped by the next search.
  auto ws = Stream(Cat(two, SerializeAsZtq2NetworkBidi(JobBytes(2, {kB}))));
  int got = 0;
  CommandCallback count = [&](const Command&) { ++got; };
  EXPECT_EQ(WalkZtq2NetworkBidi(1, ws, count), 1u);
  EXPECT_EQ(WalkZtq2NetworkBidi(2, ws, count), 1u);
  EXPECT_EQ(got, 2);
}
