// A hostile printer on the job port: dripped, endless and oversized replies
// end with 1005 or 1006 within the exchange's limits and keep memory small;
// every address of a printer is tried in turn.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ZtqJobClient.h"
#include "commands/ControlJob.h"
#include "communications/NetworkConnector.h"
#include "sim_printer.h"

using namespace ZtBidi;
using namespace ZtBidi::communications;
using Bytes = std::vector<uint8_t>;
using F = ztsim::Fault;

namespace {

Ztq2RequestJob StatusRequest(uint32_t id) {
  return Ztq2RequestJob{commands::JobStartForControlJob(id),
                        {commands::MaintenanceModeRequest(), commands::IdentifierRequest()},
                        commands::JobEndForControlJob(id)};
}

// Reads may wait long: a busy machine's pause between the simulator's bytes
// must not end an exchange, only the exchange limit or what the printer sent.
std::unique_ptr<Connector> Limited(const std::string& host, uint32_t exchangeMs) {
  mac::NetworkSettings s;
  s.port.readReadyMs = 5000;
  s.port.exchangeMs = exchangeMs;
  return std::make_unique<mac::NetworkConnector>(host, "", s);
}

void Put32(Bytes& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}

Bytes BlockHeader(uint32_t length) {
  Bytes b{'@', '@', 0, 0};
  Put32(b, length);
  return b;
}

// A block header, then a job start of the request's id.
Bytes StartOfReply(uint32_t blockLength, uint32_t jobId) {
  Bytes b = BlockHeader(blockLength);
  Bytes start{0x1B, 0x7C, 0x31, 0x30, 0x40, 0x0C, 0x43, 0};
  Put32(start, jobId);
  start.resize(kJobStartSize, 0);
  b.insert(b.end(), start.begin(), start.end());
  return b;
}

long PeakMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024;
}

// The three reading forms of the job client.
enum class Form { Whole, Commands, Pieces };

void RequestIn(ZtqJobClient& client, Form form, uint32_t id) {
  switch (form) {
    case Form::Whole:
      client.Request(StatusRequest(id));
      break;
    case Form::Commands:
      client.Request(StatusRequest(id), CommandCallback([](const Command&) {}));
      break;
    case Form::Pieces:
      client.Request(StatusRequest(id), PayloadPieceCallback([](uint32_t, const uint8_t*, size_t) {}));
      break;
  }
}

}  // namespace

TEST(BidiNetworkBounds, HostilePrintersEndWithinLimits) {
  constexpr uint32_t kId = 0x77;
  Bytes commandTooLong = StartOfReply(4096, kId);
  for (uint8_t b : Bytes{'#', '#', 0, 60, 0xFF, 0xFF, 0xFF, 0xFF}) commandTooLong.push_back(b);
  struct Row {
    const char* what;
    F fault;
    uint32_t exchangeMs;
    int code;
    double minSeconds, maxSeconds;
  } rows[] = {
      {"reply dripped 50 ms a byte", F{F::Drip, 50}, 1500, 1005, 1.4, 5.0},
      {"endless bytes without a block marker", F{F::Endless, 0, 'x'}, 30000, 1006, 0, 10.0},
      {"endless zeros after a job start", F{F::Endless, 0, 0, StartOfReply(4096, kId)}, 30000, 1006, 0, 10.0},
      {"block length 0xFFFFFFFF, then zeros", F{F::Endless, 0, 0, BlockHeader(0xFFFFFFFF)}, 30000, 1006, 0, 10.0},
      {"command length 0xFFFFFFFF, then zeros", F{F::Endless, 0, 0, commandTooLong}, 30000, 1006, 0, 10.0},
      {"block claims 60 MiB, holds 1000 bytes", F{F::Raw, 0, 0, [] {
                                                      Bytes b = BlockHeader(60u << 20);
                                                      b.resize(b.size() + 1000, 0);
                                                      return b;
                                                    }()},
       30000, 1006, 0, 10.0},
  };
  ztsim::Simulator sim(SimConfig(TestAddress(40)));
  ASSERT_TRUE(sim.Start()) << sim.Error();
  long before = PeakMiB();
  for (const Row& r : rows) {
    for (Form form : {Form::Whole, Form::Commands, Form::Pieces}) {
      SCOPED_TRACE(testing::Message() << r.what << ", form " << int(form));
      sim.ScriptFaults({r.fault});
      ZtqJobClient client(Limited(TestAddress(40), r.exchangeMs));
      int code = 0;
      double s = SecondsOf([&] { code = ErrorCodeOf([&] { RequestIn(client, form, kId); }); });
      EXPECT_EQ(code, r.code);
      EXPECT_GE(s, r.minSeconds);
      EXPECT_LT(s, r.maxSeconds);
      EXPECT_LT(PeakMiB() - before, 48);
    }
  }
  // A sound printer still answers on the same limits.
  ZtqJobClient client(Limited(TestAddress(40), 1500));
  EXPECT_EQ(client.Request(StatusRequest(kId)).size(), 1u);
}

TEST(BidiNetworkBounds, EveryAddressIsTriedInOrder) {
  ztsim::Simulator sim(SimConfig(TestAddress(41)));
  ASSERT_TRUE(sim.Start()) << sim.Error();
  // Nothing listens on the first address: the connection is refused.
  mac::NetworkPort port({TestAddress(42), TestAddress(41)}, kJobPort);
  Bytes block = SerializeAsZtq2NetworkBidi(StatusRequest(5).Serialize(ModelCode::ZTQ510));
  ASSERT_TRUE(port.Write(block.data(), block.size()));
  uint8_t buf[64];
  bool ok = false;
  EXPECT_GT(port.Read(buf, sizeof buf, ok), 0u);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(sim.WaitForRequests(1, std::chrono::seconds(30)));

  // No address that answers: the first write gives up at once.
  mac::NetworkPort none({TestAddress(42), TestAddress(43)}, kJobPort);
  EXPECT_THROW(none.Write(block.data(), block.size()), TimeoutException);
}
