/*
 * Checks how jobs become bytes: the start and end headers and command frames, the zero lead-in and
 * model-dependent padding of a request job, and how Serialize picks the model through a connector.
 */
#include <gtest/gtest.h>

#include "Error.h"
#include "Ztq2Job.h"
#include "commands/ControlJob.h"
#include "fake_connector.h"

using namespace ZtBidi;
using Bytes = std::vector<uint8_t>;

// Takes the first vector by value and appends to that copy, leaving the caller's bytes untouched.
static Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(BidiJobFormat, HeadersAndFrames) {
  Bytes start = JobStart{0x0C, 0x43, 0x0102}.Serialize();
  EXPECT_EQ(start, Concat(Bytes{0x1B, 0x7C, 0x31, 0x30, 0x40, 0x0C, 0x43, 0, 0, 0, 1, 2}, Bytes(20, 0)));
  EXPECT_EQ((JobEnd{0, 7}.Serialize()), (Bytes{0x1B, 0x7C, 0x31, 0x30, 0x24, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0}));
  // A command frame is '##', the 16-bit id big-endian (22 = 0x16), a 32-bit payload length, then
  // the payload.
  EXPECT_EQ((Command{22, Bytes(8, 0)}.Serialize()), Concat(Bytes{0x23, 0x23, 0, 0x16, 0, 0, 0, 8}, Bytes(8, 0)));
  EXPECT_EQ((Command{0xABCD, {}}.Serialize()), (Bytes{0x23, 0x23, 0xAB, 0xCD, 0, 0, 0, 0}));
}

static Ztq2RequestJob JobWithPayload(size_t payloadSize) {
  Ztq2RequestJob job{commands::JobStartForControlJob(9), {}, commands::JobEndForControlJob(9)};
  job.commands.push_back(RequestCommand{Command{27, Bytes(payloadSize, 0)}, 1});
  return job;
}

TEST(BidiJobFormat, PaddingByModel) {
  // 2432 + 32 + (8 + n) + 16 bytes before the tail.
  struct Row { int model; size_t payload; size_t total; } rows[] = {
      {8, 8, 10240},       // worked example: 2496 + 2048 zero run, padded to 10240
      {0, 8, 10240},
      {42, 8, 10240},      // a model missing from the table is served like code 0
      {3, 8, 6144},        // 2496 padded to 4096, then 2048 zeros
      {1, 8, 6144},
      {7, 8, 6144},
      {3, 8192 - 2488, 12288},  // 8192 already a block multiple: one whole block more
      {8, 10240 - 2048 - 2488, 20480},  // exactly 10240 after the zero run: one block more
  };
  for (const auto& r : rows) {
    Bytes out = JobWithPayload(r.payload).Serialize(static_cast<ModelCode>(r.model));
    EXPECT_EQ(out.size(), r.total) << "model " << r.model << " payload " << r.payload;
    // Lead-in zeros, then the job-start marker.
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 2432), Bytes(2432, 0));
    EXPECT_EQ(out[2432], 0x1B);
    // Offset of the 16-byte job end: the lead-in, the 32-byte start header, then the frame of 8 +
    // payload bytes; its fifth byte is the 0x24 marker.
    size_t endAt = 2432 + 32 + 8 + r.payload;
    EXPECT_EQ(out[endAt + 4], 0x24);
    // Every byte after the job end must be zero padding.
    for (size_t i = endAt + 16; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
  }
}

TEST(BidiJobFormat, RequiredResponseCount) {
  Ztq2RequestJob job{commands::JobStartForControlJob(1), {}, commands::JobEndForControlJob(1)};
  EXPECT_EQ(job.RequiredResponseCount(), 0u);
  job.commands.push_back(commands::MaintenanceModeRequest());
  job.commands.push_back(commands::IdentifierRequest());
  // Two requests that expect one response each require two responses.
  EXPECT_EQ(job.RequiredResponseCount(), 2u);
}

TEST(BidiJobFormat, SerializeAsksTheConnectorsModel) {
  auto job = JobWithPayload(8);
  std::unique_ptr<communications::Connector> c = std::make_unique<FakeConnector>([] { return "ZTQ880"; });
  // Model strings choose the padding: ZTQ880 gets the 6144-byte form seen for codes 1, 3 and 7,
  // and ZTQ510 the 10240-byte form.
  EXPECT_EQ(job.Serialize(c).size(), 6144u);
  c = std::make_unique<FakeConnector>([] { return "ZTQ510"; });
  EXPECT_EQ(job.Serialize(c).size(), 10240u);
  Ztq2Job reply{job.start, {job.commands[0].command}, job.end};
  // A plain job with the same start, command and end serialises to the same bytes as the request
  // job.
  EXPECT_EQ(reply.Serialize(c), job.Serialize(c));
}

TEST(BidiJobFormat, FailedDeviceQueryFallsBackToTheDriverWhoseFailureLeaves) {
  // No queue name: the driver lookup fails with "printer not found".
  auto job = JobWithPayload(8);
  std::unique_ptr<communications::Connector> c =
      std::make_unique<FakeConnector>([]() -> std::string { throw Error::Timeout(); });
  try {
    job.Serialize(c);
    FAIL();
  } catch (const Error& e) {
    // The device query's timeout does not escape; the fallback lookup's 1001 does.
    EXPECT_EQ(e.Code(), 1001);
  }
}
