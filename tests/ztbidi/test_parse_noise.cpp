// Reply parsers fed damaged replies: errors, never crashes or wild allocations.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "Error.h"
#include "Ztq2Parse.h"

using namespace ZtBidi;
using Bytes = std::vector<uint8_t>;

TEST(BidiParseNoise, DamagedRepliesFailCleanly) {
  Ztq2Job job{JobStart{0x0C, 0x43, 4}, {Command{60, Bytes(40, 7)}, Command{87, Bytes(3000, 1)}}, JobEnd{0, 4}};
  Bytes good = SerializeAsZtq2NetworkBidi(job.Serialize(ModelCode::ZTQ510));
  std::mt19937 rng(1234);
  for (int round = 0; round < 3000; ++round) {
    Bytes b = good;
    int edits = 1 + int(rng() % 6);
    for (int e = 0; e < edits; ++e) {
      size_t at = rng() % b.size();
      switch (rng() % 4) {
        case 0: b[at] = uint8_t(rng()); break;
        case 1: b.resize(at); break;
        case 2: b[at] = 0xFF; break;
        default: b.insert(b.begin() + long(at), uint8_t(rng())); break;
      }
      if (b.empty()) break;
    }
    std::string text(b.begin(), b.end());
    try {
      std::istringstream in(text);
      ParseZtq2NetworkBidi(in);
    } catch (const Error& e) {
      ASSERT_EQ(e.Code(), 1006);
    }
    try {
      std::istringstream in(text);
      WalkZtq2NetworkBidi(4, in, PayloadPieceCallback([](uint32_t, const uint8_t*, size_t n) { ASSERT_LE(n, 1024u); }));
    } catch (const Error& e) {
      ASSERT_EQ(e.Code(), 1006);
    }
    ParseZtq2Job(b);  // never throws
    try {
      ParseZtq2NetworkBidi(b);
    } catch (const Error& e) {
      ASSERT_EQ(e.Code(), 1006);
    }
  }
}
