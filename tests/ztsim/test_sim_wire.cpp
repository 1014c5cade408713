// The simulator's own check of request jobs: it must catch what a printer would reject.
#include <gtest/gtest.h>

#include "sim/SnmpAgent.h"
#include "sim/Wire.h"

using namespace ztsim;

namespace {
// Lead-in, a job with one command, job end and padding for the model.
Bytes Request(int model, uint32_t id = 3) {
  // The lead-in of zero bytes comes first, and the checks below expect its bytes to stay zero.
  Bytes b(kLeadIn, 0);
  Bytes job = ReplyJob(id, {ReplyCommand{22, Bytes(8, 0)}});
  b.insert(b.end(), job.begin(), job.end());
  // Pads the whole request to the model's length, which the checks at 175 and 176 show is 10240
  // bytes for model 8 and 6144 bytes for model 3.
  b.resize(PaddedLength(b.size(), PaddingForModel(model)), 0);
  return b;
}
}  // namespace

TEST(ZtSimWire, RequestChecks) {
  EXPECT_TRUE(ParseRequestData(Request(8), PaddingForModel(8)).wellFormed);
  EXPECT_TRUE(ParseRequestData(Request(3), PaddingForModel(3)).wellFormed);
  EXPECT_EQ(Request(8).size(), 10240u);
  EXPECT_EQ(Request(3).size(), 6144u);
  struct Row { const char* what; Bytes data; int model; } rows[] = {
      {"padding of another model", Request(3), 8},
      {"lead-in byte", [] { Bytes b = Request(8); b[100] = 1; return b; }(), 8},
      {"padding byte", [] { Bytes b = Request(8); b.back() = 1; return b; }(), 8},
      {"job end id", [] { Bytes b = Request(8); b[kLeadIn + 32 + 16 + 11] ^= 1; return b; }(), 8},
      {"payload length", [] { Bytes b = Request(8); b[kLeadIn + 32 + 7] = 200; return b; }(), 8},
      {"short", Bytes(100, 0), 8},
  };
  // Each row is judged with the padding of its own model, so the model-3 request is checked
  // against model 8's padding.
  for (const auto& r : rows) EXPECT_FALSE(ParseRequestData(r.data, PaddingForModel(r.model)).wellFormed) << r.what;
}

TEST(ZtSimWire, SnmpAgentIgnoresMalformedRequests) {
  PrinterState state;
  SnmpConfig config;
  EXPECT_FALSE(AnswerSnmp(Bytes{}, config, state).has_value());
  // In BER, 0x30 0x82 starts a sequence with a two-byte length of 0xFFFF, which is 65535 bytes,
  // far more than the four bytes given.
  EXPECT_FALSE(AnswerSnmp(Bytes{0x30, 0x82, 0xFF, 0xFF}, config, state).has_value());
  EXPECT_FALSE(AnswerSnmp(Bytes(50, 0x30), config, state).has_value());
}
