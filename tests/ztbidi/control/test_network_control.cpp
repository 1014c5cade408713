// The network control operations against the simulated printer's control
// port: every status record decoded as the print channel decodes it, raw
// forms, ink versions and cartridges, the parts log and the test command.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "../sim_printer.h"
#include "../status/status_expect.h"
#include "NetworkControl.h"
#include "control/Requests.h"
#include "control_fixture.h"

using namespace ZtBidi;
using namespace control_test;
using nlohmann::json;
using K = ztsim::StatusKind;

namespace {

// Pairs a simulator record kind with its request command, the reply command it must carry, and the
// NetworkControl members that fetch it as JSON and as raw bytes.
struct StatusRow {
  K kind;
  uint16_t command, reply;
  std::string (NetworkControl::*json)() const;
  std::vector<uint8_t> (NetworkControl::*raw)() const;
};

// Pastes Name into both member pointers, FetchName and FetchNameRaw.
#define ROW(Kind, Cmd, Reply, Name) \
  StatusRow { K::Kind, Cmd, Reply, &NetworkControl::Fetch##Name, &NetworkControl::Fetch##Name##Raw }
// The reply command is not always the request plus 0x100. Ztq510Realtime asks 32 (0x20) and
// expects 0x137.
const StatusRow kStatusRows[] = {
    ROW(Realtime, 7, 0x107, RealtimeStatus),
    ROW(RealtimeEx, 10, 0x10A, RealtimeStatusEx),
    ROW(Ztq8Realtime, 13, 0x10D, RealtimeStatusZtq8),
    ROW(Ztq8HvRealtime, 19, 0x113, RealtimeStatusZtq8Hv),
    ROW(Ztq8HvEnhanceRealtime, 24, 0x118, RealtimeStatusZtq8HvEnhance),
    ROW(Ztq8HvEnhanceEx, 23, 0x117, RealtimeStatusZtq8HvEnhanceEx),
    ROW(Ztq510Realtime, 32, 0x137, RealtimeStatusZtq510),
    ROW(Ztq510RealtimeEx, 33, 0x13A, RealtimeStatusZtq510Ex),
    ROW(Live, 12, 0x10C, LiveStatus),
    ROW(Ztq8Live, 14, 0x10E, LiveStatusZtq8),
    ROW(Ztq8HvLive, 20, 0x114, LiveStatusZtq8Hv),
    ROW(Ztq8HvEnhanceLive, 22, 0x116, LiveStatusZtq8HvEnhance),
    ROW(Ztq510Live, 35, 0x13E, LiveStatusZtq510),
};
#undef ROW

// Start(n) starts a simulator at TestAddress(n) and a printer with a 3000 ms read limit. State
// reads the simulator's current state, so Start must come first.
class NetworkControlTest : public ::testing::Test {
 protected:
  void Start(int n) {
    address_ = TestAddress(n);
    sim_ = std::make_unique<ztsim::Simulator>(SimConfig(address_));
    ASSERT_TRUE(sim_->Start()) << sim_->Error();
    printer_ = PrinterAt(address_, 3000);
  }
  ztsim::PrinterState State() const { return sim_->State(); }

  std::string address_;
  std::unique_ptr<ztsim::Simulator> sim_;
  std::unique_ptr<SystemPrinter> printer_;
};

}  // namespace

// Each row gets a new seed so the records differ. Each is checked three ways: against the expected
// JSON of the record built with the same seed and code, as compact key-ordered text, and as raw
// bytes equal to the built record.
TEST_F(NetworkControlTest, EveryStatusRecordAsTheSimulatorBuiltIt) {
  Start(1);
  NetworkControl control(*printer_);
  uint32_t seed = 100;
  for (const auto& r : kStatusRows) {
    const auto& layout = ztsim::LayoutOf(r.kind);
    auto state = State();
    state.statusSeed = ++seed;
    state.resultCode = 3;  // a code in byte 0 is part of the record here, not an error
    sim_->SetState(state);
    const auto record = ztsim::BuildStatusRecord(r.kind, seed, 3);
    std::string text;
    ASSERT_EQ(ErrorCodeOf([&] { text = (control.*r.json)(); }), 0) << layout.name;
    EXPECT_EQ(json::parse(text), status_expect::Expected(record)) << layout.name;
    EXPECT_EQ(text, json::parse(text).dump()) << "compact, keys in order: " << layout.name;
    EXPECT_EQ((control.*r.raw)(), record.bytes) << layout.name;
    auto requests = sim_->ControlRequests();
    ASSERT_GE(requests.size(), 2u);
    // The last two requests are this row's JSON fetch and raw fetch, and both must be the row's
    // command with four zero bytes.
    for (size_t i = requests.size() - 2; i < requests.size(); ++i) {
      EXPECT_TRUE(requests[i].wellFormed) << requests[i].problem;
      EXPECT_EQ(requests[i].command, r.command) << layout.name;
      EXPECT_EQ(requests[i].payload, Bytes(4, 0)) << layout.name;
    }
  }
}

// A record one byte under its minimum fails decoding with 1006, yet the raw fetch still returns
// those bytes.
TEST_F(NetworkControlTest, StatusRepliesThatAreNotTheRecord) {
  Start(2);
  NetworkControl control(*printer_);
  for (const auto& r : kStatusRows) {
    const auto& layout = ztsim::LayoutOf(r.kind);
    Bytes shortRecord = ztsim::BuildStatusRecord(r.kind, 7).bytes;
    shortRecord.resize(layout.minimum - 1);
    sim_->SetControlReply(r.command, ztsim::ControlReply{r.reply, shortRecord});
    EXPECT_EQ(ErrorCodeOf([&] { (control.*r.json)(); }), 1006) << layout.name;
    EXPECT_EQ((control.*r.raw)(), shortRecord) << layout.name;
    // Each record accepts only its own reply command.
    sim_->ScriptControlFaults({ztsim::Fault{ztsim::Fault::WrongReplyCommand}, ztsim::Fault{ztsim::Fault::WrongReplyCommand}});
    EXPECT_EQ(ErrorCodeOf([&] { (control.*r.json)(); }), 1006) << layout.name;
    EXPECT_EQ(ErrorCodeOf([&] { (control.*r.raw)(); }), 1006) << layout.name;
  }
}

// The ink versions from the settings come back as a JSON array and as the same raw bytes. The
// cartridge status is compared with the reply built from seed 9.
TEST_F(NetworkControlTest, InkVersionsAndCartridges) {
  Start(3);
  auto state = State();
  state.settings.inkVersions = {0, 5, 1, 6, 4, 23};
  state.statusSeed = 9;
  sim_->SetState(state);
  NetworkControl control(*printer_);
  EXPECT_EQ(control.FetchInkVersions(), "[0,5,1,6,4,23]");
  EXPECT_EQ(control.FetchInkVersionsRaw(), (Bytes{0, 5, 1, 6, 4, 23}));
  EXPECT_EQ(json::parse(control.FetchInkCartridgeStatus()),
            status_expect::Expected(ztsim::BuildInkCartridgeReply(9, 0), SIZE_MAX, "/ink_cartridge_status"));

  // In these rows the ink versions skip the first four bytes without treating them as a code, so
  // {9,0,0,0,1,2} gives [1,2], while 5 bytes fail. The cartridge status needs 124 bytes, and 123
  // fail. Both need their own reply command.
  struct Row {
    const char* what;
    uint16_t command, reply;
    Bytes payload;
    std::function<std::string()> fetch;
    std::string json;  // empty: Error 1006
  } rows[] = {
      {"ink versions of 6 bytes", 25, 0x119, {9, 0, 0, 0, 1, 2}, [&] { return control.FetchInkVersions(); }, "[1,2]"},
      {"ink versions of 5 bytes", 25, 0x119, {0, 0, 0, 0, 1}, [&] { return control.FetchInkVersions(); }, ""},
      {"ink versions under another reply", 25, 0x109, {0, 0, 0, 0, 1, 2}, [&] { return control.FetchInkVersions(); },
       ""},
      {"cartridges of 123 bytes", 9, 0x109, Bytes(123), [&] { return control.FetchInkCartridgeStatus(); }, ""},
      {"cartridges of 124 bytes", 9, 0x109, ztsim::BuildInkCartridgeReply(9, 0).bytes,
       [&] { return control.FetchInkCartridgeStatus(); }, "ok"},
      {"cartridges under another reply", 9, 0x119, ztsim::BuildInkCartridgeReply(9, 0).bytes,
       [&] { return control.FetchInkCartridgeStatus(); }, ""},
  };
  for (const auto& r : rows) {
    sim_->SetControlReply(r.command, ztsim::ControlReply{r.reply, r.payload});
    std::string got;
    int code = ErrorCodeOf([&] { got = r.fetch(); });
    EXPECT_EQ(code, r.json.empty() ? 1006 : 0) << r.what;
    // "ok" rows check only success. The others compare the exact text.
    if (r.json != "ok" && !r.json.empty()) {
      EXPECT_EQ(got, r.json) << r.what;
    }
  }
}

// Asks for 2000 of a 2500-byte log since one day after the base time. The callback's pieces and
// the simulator's recorded since and size values must both reflect the request.
TEST_F(NetworkControlTest, PartsLog) {
  Start(4);
  auto state = State();
  state.jobs.partsLog.resize(2500);
  for (size_t i = 0; i < state.jobs.partsLog.size(); ++i) state.jobs.partsLog[i] = uint8_t(i * 13);
  sim_->SetState(state);
  NetworkControl control(*printer_);
  const SystemTimePoint since = printer_base_time() + std::chrono::seconds(86400);

  Bytes data;
  std::vector<size_t> calls;
  auto sink = [&](const uint8_t* p, size_t n) {
    calls.push_back(p ? n : SIZE_MAX);
    if (p) data.insert(data.end(), p, p + n);
    return false;  // not looked at: the log still comes whole
  };
  std::string text = control.FetchPartsLog(since, 2000, sink);
  EXPECT_EQ(text, R"({"digits_18_code":"510000000000000042","log_size":2000,"serial_number":"ZT0001234"})");
  EXPECT_EQ(data, Bytes(state.jobs.partsLog.begin(), state.jobs.partsLog.begin() + 2000));
  // The 36-byte head rides in the first piece of 1024; then 2036 % 1024; then the end.
  EXPECT_EQ(calls, (std::vector<size_t>{988, 1012, SIZE_MAX}));
  EXPECT_EQ(State().jobs.partsLogSince, 86400u);
  EXPECT_EQ(State().jobs.partsLogSize, 2000u);
  // Without a callback nothing is asked.
  EXPECT_EQ(ErrorCodeOf([&] { control.FetchPartsLog(since, 2000, DataCallback()); }), 1000);
  auto requests = sim_->ControlRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].command, 11);
  // Two big-endian 32-bit fields: 0x00015180 is 86400 seconds and 0x000007D0 is 2000 bytes.
  EXPECT_EQ(requests[0].payload, (Bytes{0, 1, 0x51, 0x80, 0, 0, 7, 0xD0}));
}

// The head holds 18 digits at offset 4 and the serial at offset 24, zero-padded. A head under any
// other reply command gives empty fields and no callback calls. A non-zero code in the first four
// bytes is raised as that code, and a 20-byte head with code 0 or under 4 bytes gives 1006.
TEST_F(NetworkControlTest, PartsLogReplies) {
  Start(5);
  NetworkControl control(*printer_);
  Bytes head(36, 0);
  std::copy_n("123456789012345678", 18, head.begin() + 4);
  std::copy_n("SER12", 5, head.begin() + 24);
  Bytes withCode{0, 0, 0, 0x21};
  struct Row {
    const char* what;
    uint16_t reply;
    Bytes payload;
    int code;
    std::string json;
    size_t calls;  // callback calls, the final one without data included
  } rows[] = {
      {"head alone", 0x10B, head, 0, R"({"digits_18_code":"123456789012345678","log_size":0,"serial_number":"SER12"})",
       1},
      {"another reply command", 0x10C, head, 0, R"({"digits_18_code":"","log_size":0,"serial_number":""})", 0},
      {"a code in the head", 0x10B, withCode, 0x21, "", 0},
      {"head cut short with code 0", 0x10B, Bytes(20, 0), 1006, "", 0},
      {"fewer than 4 bytes", 0x10B, Bytes(3, 0), 1006, "", 0},
  };
  for (const auto& r : rows) {
    sim_->SetControlReply(11, ztsim::ControlReply{r.reply, r.payload});
    size_t calls = 0;
    bool lastWithoutData = false;
    std::string got;
    int code = ErrorCodeOf([&] {
      got = control.FetchPartsLog(printer_base_time(), 100, [&](const uint8_t* p, size_t n) {
        ++calls;
        // Tracks whether the latest call was the end call, which has a null pointer and length 0.
        lastWithoutData = p == nullptr && n == 0;
        return true;
      });
    });
    EXPECT_EQ(code, r.code) << r.what;
    EXPECT_EQ(got, r.json) << r.what;
    EXPECT_EQ(calls, r.calls) << r.what;
    if (calls) {
      EXPECT_TRUE(lastWithoutData) << r.what;
    }
  }
}

// A temporary file holding the hex text "01 ff\n0a\n" becomes the payload {0x01,0xFF,0x0A}. With
// no file, 8 zero bytes are sent. The dump is the reply command in four hex digits, then each byte
// as two hex digits and a space, then a newline.
TEST_F(NetworkControlTest, TryNewCommandDumpsTheReply) {
  Start(6);
  NetworkControl control(*printer_);
  char path[] = "/tmp/ztctl-payloadXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  std::ofstream(path) << "01 ff\n0a\n";
  struct Row {
    const char* what;
    ztsim::ControlReply reply;
    const char* file;
    Bytes sent;
    std::string dump;
  } rows[] = {
      {"two bytes", {0x107, {0x01, 0x0A}}, path, {0x01, 0xFF, 0x0A}, "Response Command ID: 0x0107\n01 0a \n"},
      {"empty payload", {0x4321, {}}, nullptr, Bytes(8, 0), "Response Command ID: 0x4321\n\n"},
  };
  for (const auto& r : rows) {
    // Any reply command is taken; an empty frame needs a byte behind it, as
    // a real printer's padding gives.
    sim_->SetControlReply(0x55, r.reply);
    std::string got;
    int code = ErrorCodeOf([&] { got = control.TryNewCommand(0x55, r.file); });
    // For the empty row, the dump text is checked through ParseResponse after the loop.
    if (r.reply.payload.empty()) {
      EXPECT_EQ(code, 1006) << r.what << ": a bare empty frame at the end of the connection";
    } else {
      EXPECT_EQ(code, 0) << r.what;
      EXPECT_EQ(got, r.dump) << r.what;
    }
    auto requests = sim_->ControlRequests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().command, 0x55);
    EXPECT_EQ(requests.back().payload, r.sent) << r.what;
  }
  // An empty payload dumps as the header line followed by an empty line.
  EXPECT_EQ(control::TryNewCommand(1, nullptr).ParseResponse(control::Response{0x107, {}}),
            "Response Command ID: 0x0107\n\n");
  unlink(path);
}

// A USB printer makes every control operation fail with 1002. The shared counter, set on each
// connector the factory makes, shows that no stream was opened.
TEST(NetworkControl, UsbPrinterGets1002WithoutAConnection) {
  auto opened = std::make_shared<int>(0);
  SystemPrinter printer([opened] {
    auto c = std::make_unique<ReplayConnector>(communications::kUsbInterface, Bytes{});
    c->opened = opened;
    return c;
  });
  NetworkControl control(printer);
  EXPECT_EQ(ErrorCodeOf([&] { control.FetchLiveStatusZtq510(); }), 1002);
  EXPECT_EQ(ErrorCodeOf([&] { control.FetchInkVersionsRaw(); }), 1002);
  EXPECT_EQ(ErrorCodeOf([&] { control.FetchPartsLog(printer_base_time(), 1, [](const uint8_t*, size_t) { return true; }); }),
            1002);
  EXPECT_EQ(*opened, 0);
}
