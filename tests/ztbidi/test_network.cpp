// The job client and the TCP port against the printer simulator on loopback.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Printer.h"
#include "ZtqJobClient.h"
#include "commands/ControlJob.h"
#include "communications/Lookup.h"
#include "communications/NetworkConnector.h"
#include "sim_printer.h"

using namespace ZtBidi;
using namespace ZtBidi::communications;
using Bytes = std::vector<uint8_t>;

namespace {

Ztq2RequestJob StatusRequest(uint32_t id) {
  return Ztq2RequestJob{commands::JobStartForControlJob(id),
                        {commands::MaintenanceModeRequest(), commands::IdentifierRequest()},
                        commands::JobEndForControlJob(id)};
}

std::unique_ptr<Connector> ShortConnector(const std::string& host, uint32_t readMs = 400) {
  mac::NetworkSettings s;
  s.port.readReadyMs = readMs;
  return std::make_unique<mac::NetworkConnector>(host, "", s);
}

}  // namespace

TEST(BidiNetwork, RequestReachesThePrinterWellFormedAndTheReplyComesBack) {
  ztsim::Simulator sim(SimConfig(TestAddress(1)));
  ASSERT_TRUE(sim.Start()) << sim.Error();
  sim.SetReply(108, {ztsim::ReplyCommand{60, Bytes{0, 0, 0, 0, 'I', 'D'}}});
  auto printer = SystemPrinter::FromNetworkAddress(TestAddress(1));
  EXPECT_FALSE(printer->PrinterName().has_value());
  ZtqJobClient client(printer->CreateConnector());
  auto replies = client.Request(StatusRequest(0x1234));
  ASSERT_EQ(replies.size(), 1u);
  ASSERT_EQ(replies[0].commands.size(), 2u);
  EXPECT_EQ(replies[0].commands[0].id, 48);
  EXPECT_EQ(replies[0].commands[1].id, 60);
  EXPECT_EQ(replies[0].commands[1].payload, (Bytes{0, 0, 0, 0, 'I', 'D'}));

  auto requests = sim.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].wellFormed) << requests[0].problem;
  EXPECT_EQ(requests[0].jobId, 0x1234u);
  EXPECT_EQ(requests[0].kind, 0x0C);
  EXPECT_EQ(requests[0].jobClass, 0x43);
  ASSERT_EQ(requests[0].commands.size(), 2u);
  EXPECT_EQ(requests[0].commands[0].id, 22);
  EXPECT_EQ(requests[0].commands[1].id, 108);
  EXPECT_EQ(requests[0].dataLength, 10240u);
  EXPECT_GE(sim.SnmpQueries(), 1u);  // the padding follows the model the printer reports
}

TEST(BidiNetwork, SiblingModelGetsItsPadding) {
  auto config = SimConfig(TestAddress(2));
  config.state.deviceId = "MFG:Vantrel;MDL:ZTQ880;CLS:PRINTER;";
  config.state.modelCode = 3;
  ztsim::Simulator sim(config);
  ASSERT_TRUE(sim.Start()) << sim.Error();
  ZtqJobClient client(CreateConnectorFromNetworkAddress(TestAddress(2)));
  std::vector<uint16_t> ids;
  client.Request(StatusRequest(9), CommandCallback([&](const Command& c) { ids.push_back(c.id); }));
  EXPECT_EQ(ids, (std::vector<uint16_t>{48, 60}));
  auto requests = sim.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].wellFormed) << requests[0].problem;
  EXPECT_EQ(requests[0].dataLength, 6144u);
}

TEST(BidiNetwork, RefusedConnectionIsATimeoutWellBeforeTheReadLimit) {
  auto config = SimConfig(TestAddress(3));
  config.serveJobs = false;  // SNMP answers, the job port refuses
  ztsim::Simulator sim(config);
  ASSERT_TRUE(sim.Start()) << sim.Error();
  ZtqJobClient client(CreateConnectorFromNetworkAddress(TestAddress(3)));
  int code = 0;
  double s = SecondsOf([&] { code = ErrorCodeOf([&] { client.Request(StatusRequest(1)); }); });
  EXPECT_EQ(code, 1005);
  EXPECT_LT(s, 5.0);  // half the 10 s read limit: a busy machine must not fail it
  mac::NetworkPort port(TestAddress(3), 48000);
  try {
    port.Write(reinterpret_cast<const uint8_t*>("x"), 1);
    FAIL();
  } catch (const TimeoutException& e) {
    EXPECT_STREQ(e.what(), "Timeout: not ready to write.");
  }
}

TEST(BidiNetwork, SilentPrinterTimesOut) {
  ztsim::Simulator sim(SimConfig(TestAddress(4)));
  ASSERT_TRUE(sim.Start()) << sim.Error();
  sim.ScriptFaults({ztsim::Fault{ztsim::Fault::Silence}});
  ZtqJobClient client(ShortConnector(TestAddress(4), 300));
  int code = 0;
  double s = SecondsOf([&] { code = ErrorCodeOf([&] { client.Request(StatusRequest(1)); }); });
  EXPECT_EQ(code, 1005);
  EXPECT_GE(s, 0.25);
  EXPECT_LT(s, 5.0);  // the short limit, not the 10 s one; room for a busy machine
}

TEST(BidiNetwork, ScriptedFaults) {
  using F = ztsim::Fault;
  struct Row {
    const char* what;
    F fault;
    int code;  // 0: the right reply arrives
  } rows[] = {
      {"cut reply", F{F::Truncate, 0, 40}, 1006},
      {"close without reply", F{F::CloseWithoutReply}, 1006},
      {"reset", F{F::Reset}, 1006},
      {"block claims more than it holds", F{F::WrongLength, 0, 100}, 1006},
      {"foreign job first", F{F::ForeignJobFirst}, 0},
      {"one byte at a time", F{F::Drip}, 0},
      {"several jobs in one block", F{F::SeveralJobsPerBlock}, 0},
      {"garbage before the marker", F{F::GarbageBeforeMarker, 0, 37}, 0},
      {"delayed answer", F{F::Delay, 300}, 0},
      {"raw garbage", F{F::Raw, 0, 0, Bytes(64, 0x23)}, 1006},
  };
  ztsim::Simulator sim(SimConfig(TestAddress(5)));
  ASSERT_TRUE(sim.Start()) << sim.Error();
  for (const auto& r : rows) {
    sim.ScriptFaults({r.fault});
    // Each ends by what the printer did, well before the read limit.
    ZtqJobClient client(ShortConnector(TestAddress(5), 10000));
    std::vector<Ztq2Job> replies;
    int code = 0;
    double s = SecondsOf([&] { code = ErrorCodeOf([&] { replies = client.Request(StatusRequest(77)); }); });
    EXPECT_EQ(code, r.code) << r.what;
    EXPECT_LT(s, 5.0) << r.what;
    if (r.code == 0) {
      size_t commands = 0;
      for (const auto& j : replies) {
        EXPECT_EQ(j.start.jobId, 77u) << r.what;
        commands += j.commands.size();
      }
      EXPECT_EQ(commands, 2u) << r.what;
    }
  }
  // The walking form does not trust the block length.
  sim.ScriptFaults({F{F::WrongLength, 0, 100}});
  ZtqJobClient client(ShortConnector(TestAddress(5), 3000));
  size_t pieces = 0;
  client.Request(StatusRequest(5), PayloadPieceCallback([&](uint32_t, const uint8_t* p, size_t) { pieces += p == nullptr; }));
  EXPECT_EQ(pieces, 2u);
}

TEST(BidiNetwork, PeerGoneMidSendRaisesNoSigpipe) {
  // A listener that accepts and resets at once.
  int l = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(48000);
  inet_pton(AF_INET, TestAddress(6).c_str(), &sa.sin_addr);
  int one = 1;
  setsockopt(l, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  ASSERT_EQ(bind(l, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  ASSERT_EQ(listen(l, 1), 0);
  mac::NetworkPort port(TestAddress(6), 48000);
  int c = accept(l, nullptr, nullptr);
  ASSERT_GE(c, 0);
  linger lg{1, 0};
  setsockopt(c, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
  close(c);
  close(l);
  // Whether the reset is in before the first write or arrives during it,
  // the writes fail.
  Bytes big(4 << 20, 1);
  bool ok = true;
  for (int i = 0; i < 3 && ok; ++i) {
    try {
      ok = port.Write(big.data(), big.size());
    } catch (const TimeoutException&) {
      ok = false;
    }
  }
  EXPECT_FALSE(ok);  // and the process is still here
  bool readOk = true;
  uint8_t b[8];
  EXPECT_EQ(port.Read(b, sizeof b, readOk), 0u);
  EXPECT_FALSE(readOk);
}

TEST(BidiNetwork, PeerClosingBeforeSendingReadsZero) {
  ztsim::Simulator sim(SimConfig(TestAddress(7)));
  ASSERT_TRUE(sim.Start()) << sim.Error();
  sim.ScriptFaults({ztsim::Fault{ztsim::Fault::CloseWithoutReply}});
  mac::NetworkStream stream(TestAddress(7), 48000);
  Bytes block = SerializeAsZtq2NetworkBidi(StatusRequest(3).Serialize(ModelCode::ZTQ510));
  ASSERT_TRUE(stream.SendData(block.data(), block.size()));
  Bytes buf(64);
  bool ok = true;
  EXPECT_EQ(stream.RecieveData(buf, ok), 0u);
  EXPECT_FALSE(ok);
  EXPECT_EQ(buf.size(), 64u);
}
