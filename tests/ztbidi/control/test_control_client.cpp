// The control-port client: which printers it talks to, what it sends, and
// how each way a printer can fail an exchange ends.
#include <gtest/gtest.h>

#include "../sim_printer.h"
#include "NetworkControlClient.h"
#include "control_fixture.h"
#include "sim/ControlPort.h"
#include "sim/StatusRecords.h"

using namespace ZtBidi;
using namespace control_test;

namespace {

// Realtime request: command 7 with four zero bytes, which serializes to a 12-byte frame.
const control::Request kRealtime{7, Bytes(4, 0)};

// Takes the connector from a temporary printer that has the given read and exchange limits in ms.
std::unique_ptr<communications::Connector> ShortConnector(const std::string& address, uint32_t readMs,
                                                          uint32_t exchangeMs = 120000) {
  return PrinterAt(address, readMs, exchangeMs)->CreateConnector();
}

}  // namespace

// A USB printer fails with 1002 and a disconnected one with 1003, and neither opens a stream. A
// failed send gives 1011 after one stream was opened. Each row runs with both the whole-reply form
// and the callback form.
TEST(ControlClient, OnlyANetworkPrinterIsAsked) {
  const Bytes reply = ztsim::ControlFrame(0x107, {1, 2, 3, 4});
  struct Row {
    const char* what;
    int kind;
    bool connected;
    bool sendOk;
    int code;
    int opened;
  } rows[] = {
      {"network printer", communications::kNetworkInterface, true, true, 0, 1},
      {"USB printer", communications::kUsbInterface, true, true, 1002, 0},
      {"connector that is not connected", communications::kNetworkInterface, false, true, 1003, 0},
      {"request not sent", communications::kNetworkInterface, true, false, 1011, 1},
  };
  for (const auto& r : rows) {
    for (bool streamed : {false, true}) {
      // The shared counters are copied out before the connector moves into the client, so the test
      // can still read them afterwards.
      auto connector = std::make_unique<ReplayConnector>(r.kind, reply, r.sendOk, r.connected);
      auto opened = connector->opened;
      auto port = connector->lastPort;
      NetworkControlClient client(std::move(connector));
      int code = ErrorCodeOf([&] {
        if (streamed) {
          client.Request(kRealtime, [](uint32_t, const uint8_t*, size_t) {});
        } else {
          // The replay stream hands out ControlFrame(0x107, {1,2,3,4}) seven bytes per receive, so
          // the payload has to be reassembled across receives.
          EXPECT_EQ(client.Request(kRealtime).data, (Bytes{1, 2, 3, 4})) << r.what;
        }
      });
      EXPECT_EQ(code, r.code) << r.what;
      EXPECT_EQ(*opened, r.opened) << r.what;
      if (r.opened) {
        // Every opened network stream must target control port 48001.
        EXPECT_EQ(*port, 48001) << r.what;
      }
    }
  }
}

// The simulator answers command 0x77 with reply 0x177 and {9,8,7}. The request must arrive exactly
// once, well formed and with its payload intact.
TEST(ControlClient, RequestReachesTheControlPort) {
  const std::string address = TestAddress(1);
  ztsim::Simulator sim(SimConfig(address));
  ASSERT_TRUE(sim.Start()) << sim.Error();
  sim.SetControlReply(0x77, ztsim::ControlReply{0x177, {9, 8, 7}});
  NetworkControlClient client(ShortConnector(address, 3000));
  control::Response r = client.Request(control::Request{0x77, {1, 2, 3, 4, 5}});
  EXPECT_EQ(r.command, 0x177);
  EXPECT_EQ(r.data, (Bytes{9, 8, 7}));
  auto requests = sim.ControlRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].wellFormed) << requests[0].problem;
  EXPECT_EQ(requests[0].command, 0x77);
  EXPECT_EQ(requests[0].payload, (Bytes{1, 2, 3, 4, 5}));
  EXPECT_TRUE(sim.Requests().empty()) << "nothing goes to the job port";
}

// Each row scripts one fault on the simulator's control port and uses a fresh client. Silence ends
// as 1005, while a closed, reset, truncated, overlong or over-padded reply ends as 1006. Rows with
// code 0 must still deliver the realtime record built from seed 1.
TEST(ControlClient, PrinterFaults) {
  using F = ztsim::Fault;
  struct Row {
    const char* what;
    F fault;
    int code;  // 0: the record arrives whole
  } rows[] = {
      {"silence", F{F::Silence}, 1005},
      {"close before the reply", F{F::CloseWithoutReply}, 1006},
      {"reset", F{F::Reset}, 1006},
      {"reply dripped one byte at a time", F{F::Drip}, 0},
      {"wrong reply command", F{F::WrongReplyCommand}, 0},  // the client takes any frame
      {"garbage before the marker", F{F::GarbageBeforeMarker, 0, 301}, 0},
      {"more garbage than a reply may carry", F{F::GarbageBeforeMarker, 0, 70000}, 1006},
      {"length larger than what follows", F{F::WrongLength, 0, 100}, 1006},
      {"reply cut in its header", F{F::Truncate, 0, 6}, 1006},
      {"delayed reply", F{F::Delay, 200}, 0},
  };
  const std::string address = TestAddress(2);
  ztsim::Simulator sim(SimConfig(address));
  ASSERT_TRUE(sim.Start()) << sim.Error();
  // The record that the fault-free rows expect as the reply to command 7.
  const Bytes record = ztsim::BuildStatusRecord(ztsim::StatusKind::Realtime, 1).bytes;
  for (const auto& r : rows) {
    sim.ScriptControlFaults({r.fault});
    // Long enough that a busy machine's pause in a drip is no silence.
    NetworkControlClient client(ShortConnector(address, 3000));
    control::Response got;
    int code = 0;
    // The error code is taken inside the timed lambda, so the measured time covers the whole
    // failing exchange.
    double s = SecondsOf([&] { code = ErrorCodeOf([&] { got = client.Request(kRealtime); }); });
    EXPECT_EQ(code, r.code) << r.what;
    EXPECT_LT(s, 8.0) << r.what;  // the read limit at most, with room for a busy machine
    if (code == 0) {
      EXPECT_EQ(got.data, record) << r.what;
    }
  }
}

// The simulator runs without a control listener, so the connection is refused. That has to surface
// as 1005 quickly, not after the 10-second read limit.
TEST(ControlClient, RefusedConnectionIsATimeout) {
  const std::string address = TestAddress(3);
  auto config = SimConfig(address);
  config.serveControl = false;
  ztsim::Simulator sim(config);
  ASSERT_TRUE(sim.Start()) << sim.Error();
  NetworkControlClient client(ShortConnector(address, 10000));
  int code = 0;
  double s = SecondsOf([&] { code = ErrorCodeOf([&] { client.Request(kRealtime); }); });
  EXPECT_EQ(code, 1005);
  EXPECT_LT(s, 5.0);  // at once, not after the read limit
}

// The exchange limit of 400 ms bounds the whole request even though no single read is slow. The
// elapsed time must therefore reach about that limit but stay far below the 4 s a full drip would
// take.
TEST(ControlClient, ADrippingPrinterMeetsTheExchangeDeadline) {
  const std::string address = TestAddress(4);
  ztsim::Simulator sim(SimConfig(address));
  ASSERT_TRUE(sim.Start()) << sim.Error();
  // 428 bytes at 10 ms each: every read is quick, the whole would take 4 s.
  sim.ScriptControlFaults({ztsim::Fault{ztsim::Fault::Drip, 10}});
  NetworkControlClient client(ShortConnector(address, 3000, 400));
  int code = 0;
  double s = SecondsOf([&] { code = ErrorCodeOf([&] { client.Request(kRealtime); }); });
  EXPECT_EQ(code, 1005);
  EXPECT_GE(s, 0.35);
  EXPECT_LT(s, 3.0);
  // The same deadline holds a silent printer whose reads would wait longer.
  sim.ScriptControlFaults({ztsim::Fault{ztsim::Fault::Silence}});
  // A 10 s read limit with a 300 ms exchange limit: the exchange limit ends the wait first.
  NetworkControlClient patient(ShortConnector(address, 10000, 300));
  s = SecondsOf([&] { code = ErrorCodeOf([&] { patient.Request(kRealtime); }); });
  EXPECT_EQ(code, 1005);
  EXPECT_LT(s, 5.0);
}

// A 2048-byte reply reaches the callback as 1024 and 1024, then a zero-length piece with data,
// then the null end call. The same reply is refused with 1006 once maxPayload is 2047, one byte
// short.
TEST(ControlClient, LargePayloadsPassInPiecesAndRecordsAreCapped) {
  const std::string address = TestAddress(5);
  ztsim::Simulator sim(SimConfig(address));
  ASSERT_TRUE(sim.Start()) << sim.Error();
  Bytes big(2048);
  for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i);
  sim.SetControlReply(7, ztsim::ControlReply{0x107, big});
  NetworkControlClient client(ShortConnector(address, 3000));
  std::vector<size_t> pieces;
  Bytes data;
  client.Request(kRealtime, [&](uint32_t command, const uint8_t* p, size_t n) {
    EXPECT_EQ(command, 0x107u);
    // A null pointer is recorded as SIZE_MAX so the end call differs from the zero-length data
    // piece.
    pieces.push_back(p ? n : SIZE_MAX);
    if (p) data.insert(data.end(), p, p + n);
  });
  EXPECT_EQ(pieces, (std::vector<size_t>{1024, 1024, 0, SIZE_MAX}));
  EXPECT_EQ(data, big);

  ControlExchangeLimits small;
  small.record.maxPayload = 2047;
  NetworkControlClient capped(ShortConnector(address, 3000), small);
  EXPECT_EQ(ErrorCodeOf([&] { capped.Request(kRealtime); }), 1006);
}
