// The commands with jobs of their own sent to the printer simulator on
// loopback, as the printer operations run them.
#include <fstream>

#include <nlohmann/json.hpp>

#include "../sim_printer.h"
#include "ZtqJobClient.h"
#include "commands/CommandJob.h"
#include "commands/EepromJob.h"
#include "commands/FirmwareJob.h"
#include "commands/LogJob.h"
#include "commands/PartsLogJob.h"
#include "commands/PolyesterJob.h"
#include "commands/StatusFetch.h"
#include "commands/StatusJob.h"
#include "commands/TrialCommandJob.h"
#include "communications/Lookup.h"

using namespace ZtBidi;
using namespace ZtBidi::commands;
using Bytes = std::vector<uint8_t>;

namespace {

// Static counter shared by every test in the process: the first call returns 501, and each later
// call returns one more, so no two requests here share a job id.
uint32_t NextJobId() {
  static uint32_t id = 500;
  return ++id;
}

// Wraps one simulator listening on TestAddress(n). The tests pass n = 1 to 7, one value each, so
// every simulator gets its own address.
struct Sim {
  // The scripted state is moved into the config before the simulator is built, so its replies are
  // in place when Start runs. The result of Start is kept in started, and each test asserts it
  // first, printing sim->Error() if it is false.
  explicit Sim(int n, ztsim::PrinterState state = {}) : address(TestAddress(n)) {
    ztsim::Config c = SimConfig(address);
    c.state = std::move(state);
    sim = std::make_unique<ztsim::Simulator>(c);
    started = sim->Start();
  }
  // A new connector and client are built from the stored address on every call. Nothing here keeps
  // a client between requests.
  ZtqJobClient Client() const { return ZtqJobClient(communications::CreateConnectorFromNetworkAddress(address)); }
  // Returns every reply job of the request. ParseResponse methods take them through Ref.
  std::vector<Ztq2Job> Request(const Ztq2RequestJob& job) const { return Client().Request(job); }

  std::string address;
  std::unique_ptr<ztsim::Simulator> sim;
  bool started = false;
};

// Hands the vector's data pointer and size to SequenceRef, the form that the ParseResponse and
// FindResponsePayload calls take.
SequenceRef<Ztq2Job> Ref(const std::vector<Ztq2Job>& jobs) { return SequenceRef<Ztq2Job>(jobs.data(), jobs.size()); }

// packets holds what the log parser delivered, in delivery order. complete is the parser's
// IsComplete after the request ends.
struct LogResult {
  std::vector<Bytes> packets;
  bool complete;
};

// The log fetch as the printer operations make it.
LogResult FetchLogFrom(const Sim& s) {
  LogResult r{{}, false};
  // The sink copies each delivered packet and returns true, so delivery is never cut short.
  FetchLogResponseParser parser([&](const uint8_t* data, size_t size) {
    r.packets.emplace_back(data, data + size);
    return true;
  });
  // Each command of the reply goes to the parser as the client reads it. The parser, not the
  // client, restores sequence order.
  s.Client().Request(FetchLog::CreateJob(NextJobId()), [&](const Command& c) { parser.OnCommand(c); });
  // Read only after Request returns, when every reply has been fed in.
  r.complete = parser.IsComplete();
  return r;
}

TEST(JobCommandsSim, LogPacketsInScriptedOrder) {
  ztsim::PrinterState state;
  // Sequences arrive as 1, 3 (last), 0, 2. The parser must emit 0, 1, 2, 3, whose data are a, b,
  // cc and the 3000 d bytes.
  state.jobs.logPackets = {{1, false, {'b'}}, {3, true, Bytes(3000, 'd')}, {0, false, {'a'}}, {2, false, {'c', 'c'}}};
  Sim s(1, state);
  ASSERT_TRUE(s.started) << s.sim->Error();
  LogResult r = FetchLogFrom(s);
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(r.packets, std::vector<Bytes>({{'a'}, {'b'}, {'c', 'c'}, Bytes(3000, 'd')}));

  // Packet 1 never comes: what is in order is delivered, the log is not complete.
  state.jobs.logPackets = {{0, false, {'a'}}, {2, true, {'c'}}};
  // SetState replaces the script on the same running simulator. Its request record therefore holds
  // both fetches, and requests.size() is 2 below.
  s.sim->SetState(state);
  r = FetchLogFrom(s);
  EXPECT_FALSE(r.complete);
  EXPECT_EQ(r.packets, std::vector<Bytes>({{'a'}}));

  auto requests = s.sim->Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(requests[0].wellFormed) << requests[0].problem;
  ASSERT_EQ(requests[0].commands.size(), 1u);
  // The log fetch sends one command, id 35, the same id the FetchLog.RequestJob test checks.
  EXPECT_EQ(requests[0].commands[0].id, 35);
}

TEST(JobCommandsSim, PartsLogStreamedInPieces) {
  ztsim::PrinterState state;
  // 2500 bytes of i*7 taken mod 256. A piece that is dropped or delivered twice changes the
  // comparison with partsLog.
  state.jobs.partsLog.resize(2500);
  for (size_t i = 0; i < state.jobs.partsLog.size(); ++i) state.jobs.partsLog[i] = uint8_t(i * 7);
  Sim s(2, state);
  ASSERT_TRUE(s.started) << s.sim->Error();

  struct Run {
    FetchPartsLogResponse response;
    Bytes data;
    size_t ends = 0;
  };
  // replyId is the reply id the parser accepts, and size is the log size asked for. Each call
  // makes a fresh Run and a fresh parser.
  auto fetch = [&](uint32_t replyId, uint32_t size) {
    Run run;
    // A null data pointer is the end call, counted in ends. Every other piece is appended to data.
    FetchPartsLogResponseParser parser(replyId, [&](const uint8_t* data, size_t n) {
      if (data == nullptr) ++run.ends;
      else run.data.insert(run.data.end(), data, data + n);
      return true;
    });
    // Each payload piece reaches the parser with its reply id, so a parser set for another id
    // takes nothing.
    const PayloadPieceCallback pieces = [&](uint32_t id, const uint8_t* data, size_t n) {
      parser.OnResponsePayload(id, data, n);
    };
    // The since time is 10 s after printer_base_time. The simulator records it as partsLogSince 10
    // and the size as partsLogSize, both checked below.
    s.Client().Request(FetchPartsLog::CreateJob(NextJobId(), printer_base_time() + std::chrono::seconds(10), size),
                       pieces);
    run.response = parser.GetResponse();
    return run;
  };

  // Asking for 4096 bytes of a 2500-byte log returns all of it, with one end call and log_size
  // 2500.
  Run run = fetch(kPartsLogReplyId, 4096);
  EXPECT_EQ(run.response.code, 0u);
  EXPECT_EQ(run.data, state.jobs.partsLog);
  EXPECT_EQ(run.ends, 1u);
  EXPECT_EQ(nlohmann::json(run.response.payload).dump(),
            R"({"digits_18_code":"510000000000000042","log_size":2500,"serial_number":"ZT0001234"})");
  EXPECT_EQ(s.sim->State().jobs.partsLogSince, 10u);
  EXPECT_EQ(s.sim->State().jobs.partsLogSize, 4096u);

  // Asking for only 100 bytes gives log_size 100.
  EXPECT_EQ(fetch(kPartsLogReplyId, 100).response.payload.log_size, 100u);
  // The common parts log answers with another reply id: nothing is taken.
  run = fetch(kCommonPartsLogReplyId, 4096);
  EXPECT_EQ(run.response.payload.log_size, 0u);
  EXPECT_EQ(run.response.payload.serial_number, "");
  EXPECT_TRUE(run.data.empty());

  // With a nonzero code in the reply, the code is reported and no log data reaches the sink.
  state.jobs.partsLogCode = 5;
  s.sim->SetState(state);
  run = fetch(kPartsLogReplyId, 4096);
  EXPECT_EQ(run.response.code, 5u);
  EXPECT_TRUE(run.data.empty());
}

TEST(JobCommandsSim, EepromListLoadAndStore) {
  Sim s(3);
  ASSERT_TRUE(s.started) << s.sim->Error();
  // The simulator's default EEPROM holds two blocks. The second block has word0 2 and word2 64.
  auto list = ListEepromBlocks::ParseResponse(Ref(s.Request(ListEepromBlocks::CreateJob(NextJobId()))));
  EXPECT_EQ(list.code, 0u);
  ASSERT_EQ(list.blocks.size(), 2u);
  EXPECT_EQ(list.blocks[1].word0, 2u);
  EXPECT_EQ(list.blocks[1].word2, 64u);

  // Block 1 of the default state carries headers 1 and 0x11 and data 1 to 5.
  auto block = LoadEepromBlockData::ParseResponse(Ref(s.Request(LoadEepromBlockData::CreateJob(NextJobId(), 1))));
  EXPECT_EQ(block.header0, 1u);
  EXPECT_EQ(block.header1, 0x11u);
  EXPECT_EQ(block.data, Bytes({1, 2, 3, 4, 5}));

  const Bytes bytes = {9, 8, 7, 6, 5, 4, 3};
  // Stores block 3 with header 0x33 and seven bytes, then loads block 3 back to compare them.
  auto stored = StoreEepromBlockData::ParseResponse(
      Ref(s.Request(StoreEepromBlockData::CreateJob(NextJobId(), EepromBlockData{3, 0x33, bytes.data(), bytes.size()}))));
  EXPECT_EQ(stored.code, 0u);  // the simulator accepts only a block whose checksum holds
  auto back = LoadEepromBlockData::ParseResponse(Ref(s.Request(LoadEepromBlockData::CreateJob(NextJobId(), 3))));
  EXPECT_EQ(back.header1, 0x33u);
  EXPECT_EQ(back.data, bytes);

  // Block 9 does not exist, so ParseResponse throws and ErrorCodeOf yields 2.
  EXPECT_EQ(ErrorCodeOf([&] {
              LoadEepromBlockData::ParseResponse(Ref(s.Request(LoadEepromBlockData::CreateJob(NextJobId(), 9))));
            }),
            2);
}

TEST(JobCommandsSim, PolyesterTimesRoundTrip) {
  Sim s(4);
  ASSERT_TRUE(s.started) << s.sim->Error();
  // The expiration is 767880000 s after printer_base_time, and the printer time 80000 s earlier.
  // The fetch must return both exactly.
  const auto expiration = printer_base_time() + std::chrono::seconds(767880000);  // 2024-05-01T12:00:00Z
  const auto now = printer_base_time() + std::chrono::seconds(767800000);
  EXPECT_EQ(UpdatePolyesterPrintingExpirationTime::ParseResponse(
                Ref(s.Request(UpdatePolyesterPrintingExpirationTime::CreateJob(NextJobId(), expiration, now)))),
            0u);
  auto fetched = FetchPolyesterPrintingExpirationTime::ParseResponse(
      Ref(s.Request(FetchPolyesterPrintingExpirationTime::CreateJob(NextJobId()))));
  EXPECT_EQ(fetched.payload.expiration_time, expiration);
  EXPECT_EQ(fetched.payload.printer_time, now);
  EXPECT_EQ(nlohmann::json(fetched.payload)["expiration_time"], "2024-05-01T12:00:00Z");
  // Sending the update leaves the simulator in maintenance mode.
  EXPECT_TRUE(s.sim->State().maintenanceMode);
}

TEST(JobCommandsSim, FirmwarePartsArriveWithTheirChecksums) {
  Sim s(5);
  ASSERT_TRUE(s.started) << s.sim->Error();
  // 5001 bytes, an odd size, filled with i*13+1 mod 256.
  Bytes big(5001);
  for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 13 + 1);
  const uint8_t small[] = {0, 0, 0, 1, 0, 2};
  // The first field is the kind (1 and 9) and the third the version (0x01000002 and 7), as the
  // checks on received show. Then come size and data.
  const ztbidi_firmware_tag parts[] = {{1, 0, 0x01000002, uint32_t(big.size()), big.data()},
                                       {9, 0, 7, sizeof small, small}};
  UpdateFirmwareZtq510Command command(parts, 2);
  EXPECT_EQ(command.ParseResponse(Ref(s.Request(command.CreateRequest(NextJobId())))), 0u);

  const auto& received = s.sim->State().jobs.firmware;
  ASSERT_EQ(received.size(), 2u);
  EXPECT_TRUE(received[0].wellFormed);
  EXPECT_TRUE(received[0].checksumOk);
  EXPECT_EQ(received[0].data, big);
  EXPECT_EQ(received[0].version, 0x01000002u);
  EXPECT_EQ(received[1].kind, 9);
  EXPECT_TRUE(received[1].checksumOk);
  auto requests = s.sim->Requests();
  // The last request carries three commands for the two parts. The second command holds the
  // 5001-byte part behind 16 more bytes.
  ASSERT_EQ(requests.back().commands.size(), 3u);
  EXPECT_EQ(requests.back().commands[1].payload.size(), big.size() + 16);
}

TEST(JobCommandsSim, TrialCommandDumpsEveryReply) {
  Sim s(6);
  ASSERT_TRUE(s.started) << s.sim->Error();
  // The process id makes the temporary path unique to this run.
  const std::string path = testing::TempDir() + "ztbidi_trial_sim_" + std::to_string(getpid());
  // The file holds the payload as hex text. The request must carry the bytes 0, 0, 0, 1, checked
  // below.
  std::ofstream(path) << "00 00 00 01\n";
  TryNewCommand command(28, true, true, path.c_str());  // load EEPROM block 1
  std::string text = command.ParseResponse(Ref(s.Request(command.CreateRequest(NextJobId()))));
  // rfind with position 0 tests that the text begins with the Job Start line and the first reply
  // dump.
  EXPECT_EQ(text.rfind("Job Start\nResponse Command ID: 0x0030\n23 23 00 30 00 00 00 10 ", 0), 0u) << text;
  // Every reply is dumped as its id line followed by its bytes in hex, so a later reply appears in
  // the middle of the text.
  EXPECT_NE(text.find("Response Command ID: 0x0007\n23 23 00 07 00 00 00 1d 00 00 00 00 "), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - 9), "\nJob End\n");
  EXPECT_EQ(s.sim->Requests().back().commands.back().payload, Bytes({0, 0, 0, 1}));

  // Nothing asked back: nothing read, the empty text.
  TryNewCommand quiet(28, false, false, path.c_str());
  EXPECT_EQ(quiet.ParseResponse(Ref(s.Request(quiet.CreateRequest(NextJobId())))), "");
  std::remove(path.c_str());
}

// One status job brings several replies. The combined JSON must embed the realtime record exactly
// as decoding reply 87 alone gives it.
TEST(JobCommandsSim, CombinedStatus) {
  Sim s(7);
  ASSERT_TRUE(s.started) << s.sim->Error();
  std::vector<Ztq2Job> replies = s.Request(FetchStatus::CreateJob(NextJobId()));
  nlohmann::json j = FetchStatus::ParseResponse(Ref(replies));
  EXPECT_EQ(j["serial_number"], "ZT0001234");
  // The same record as the realtime status fetch alone decodes.
  auto status = FetchRealtimeStatus().ParseResponse(FindResponsePayload(Ref(replies), 87));
  EXPECT_EQ(j["realtime_status"], StatusJson<FetchRealtimeStatus>(status));
  auto requests = s.sim->Requests();
  // The status job sends three commands, and the middle one has id 108.
  ASSERT_EQ(requests.back().commands.size(), 3u);
  EXPECT_EQ(requests.back().commands[1].id, 108);
}

}  // namespace
