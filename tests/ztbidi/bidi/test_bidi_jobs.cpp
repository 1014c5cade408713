// The log and parts-log fetches through their callbacks, and the operations
// whose command classes build their own jobs.
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "bidi_fixture.h"

using namespace ZtBidi;
using nlohmann::json;

namespace {

// Every call the callback got: its bytes, or "null" for a null pointer.
struct Calls {
  std::vector<Bytes> pieces;
  int nulls = 0;
  bool answer = true;
  DataCallback Callback() {
    return [this](const uint8_t* data, size_t size) {
      if (data == nullptr) {
        ++nulls;
        EXPECT_EQ(size, 0u);
      } else {
        pieces.emplace_back(data, data + size);
      }
      return answer;
    };
  }
  Bytes Joined() const {
    Bytes all;
    for (const Bytes& p : pieces) all.insert(all.end(), p.begin(), p.end());
    return all;
  }
};

ztsim::LogPacket Packet(uint32_t sequence, bool last) { return {sequence, last, Bytes(3, uint8_t('a' + sequence))}; }

}  // namespace

TEST(BidiLogs, PacketsReachTheCallbackInSequence) {
  ztsim::PrinterState state;
  state.jobs.logPackets = {Packet(0, false), Packet(2, false), Packet(1, false), Packet(3, true)};
  SimBidi s(40, state);
  ASSERT_TRUE(s.started) << s.sim->Error();
  Calls calls;
  s.Ops().FetchLog(calls.Callback());
  ASSERT_EQ(calls.pieces.size(), 4u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(calls.pieces[i], Packet(i, i == 3).data);

  // The last packet never comes: what came in order is delivered, then 1006.
  state.jobs.logPackets = {Packet(0, false), Packet(2, true)};
  s.sim->SetState(state);
  Calls partial;
  EXPECT_EQ(ErrorCodeOf([&] { s.Ops().FetchLog(partial.Callback()); }), 1006);
  ASSERT_EQ(partial.pieces.size(), 1u);
  EXPECT_EQ(partial.pieces[0], Packet(0, false).data);

  // A callback that declines is not called again; the fetch still completes.
  state.jobs.logPackets = {Packet(0, false), Packet(1, false), Packet(2, true)};
  s.sim->SetState(state);
  Calls declining;
  declining.answer = false;
  s.Ops().FetchLog(declining.Callback());
  EXPECT_EQ(declining.pieces.size(), 1u);
}

TEST(BidiLogs, PartsLogPiecesAndItsHeader) {
  ztsim::PrinterState state;
  state.jobs.partsLog.resize(2500);
  for (size_t i = 0; i < 2500; ++i) state.jobs.partsLog[i] = uint8_t(i * 7);
  SimBidi s(41, state);
  ASSERT_TRUE(s.started) << s.sim->Error();
  const Bidi ops = s.Ops();

  Calls calls;
  const std::string text = ops.FetchPartsLog(printer_base_time(), 4096, calls.Callback());
  EXPECT_EQ(text, R"({"digits_18_code":"510000000000000042","log_size":2500,"serial_number":"ZT0001234"})");
  EXPECT_EQ(calls.Joined(), state.jobs.partsLog);
  EXPECT_EQ(calls.nulls, 1);
  ASSERT_GE(calls.pieces.size(), 2u);  // handed on while it arrives, not in one piece

  // A payload of exactly the header: no data, one end call, size 0.
  Calls empty;
  EXPECT_EQ(json::parse(ops.FetchPartsLog(printer_base_time(), 0, empty.Callback()))["log_size"], 0);
  EXPECT_TRUE(empty.pieces.empty());
  EXPECT_EQ(empty.nulls, 1);

  // The common kind answers under 112; asked for as kind 97 it is no log of that kind.
  state.jobs.partsLogReplyId = 112;
  s.sim->SetState(state);
  Calls common;
  EXPECT_EQ(json::parse(ops.FetchPartsLogCommon(printer_base_time(), 10, common.Callback()))["log_size"], 10);
  Calls other;
  EXPECT_EQ(ErrorCodeOf([&] { ops.FetchPartsLog(printer_base_time(), 10, other.Callback()); }), 1006);
  state.jobs.partsLogReplyId = 97;
  s.sim->SetState(state);
  EXPECT_EQ(ErrorCodeOf([&] { ops.FetchPartsLogCommon(printer_base_time(), 10, other.Callback()); }), 1006);

  // A reply of neither kind leaves the log at its start: no error, nothing delivered.
  s.sim->SetReply(151, {{99, Zeros(16)}});
  Calls none;
  EXPECT_EQ(ops.FetchPartsLog(printer_base_time(), 10, none.Callback()),
            R"({"digits_18_code":"","log_size":0,"serial_number":""})");
  EXPECT_TRUE(none.pieces.empty());
  EXPECT_EQ(none.nulls, 0);

  // The printer refuses: its code, and nothing reaches the callback.
  s.sim->SetReply(151, {{97, {0, 0, 0, 9}}});
  Calls refused;
  EXPECT_EQ(ErrorCodeOf([&] { ops.FetchPartsLog(printer_base_time(), 10, refused.Callback()); }), 9);
  EXPECT_TRUE(refused.pieces.empty());
  EXPECT_EQ(refused.nulls, 0);
  // A header cut short with code 0.
  s.sim->SetReply(151, {{97, Zeros(20)}});
  EXPECT_EQ(ErrorCodeOf([&] { ops.FetchPartsLog(printer_base_time(), 10, refused.Callback()); }), 1006);
}

TEST(BidiJobs, EepromBlocks) {
  SimBidi s(42);
  ASSERT_TRUE(s.started) << s.sim->Error();
  const Bidi ops = s.Ops();
  const std::vector<EepromBlockInfo> list = ops.ListEepromBlocks();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].word0, 2u);
  EXPECT_EQ(list[1].word1, 0x22u);

  const Bytes data = {9, 8, 7, 6, 5, 4, 3};
  ops.StoreEepromBlockData(EepromBlockData{3, 0x33, data.data(), data.size()});
  const ztsim::ReceivedJob stored = s.Last();
  ASSERT_EQ(stored.commands.size(), 2u);
  EXPECT_EQ(stored.commands[0].id, 22);
  EXPECT_EQ(stored.commands[1].id, 23);
  const auto block = ops.LoadEepromBlockData(3);
  EXPECT_EQ(block.header0, 3u);
  EXPECT_EQ(block.header1, 0x33u);
  EXPECT_EQ(block.data, data);
  EXPECT_EQ(ops.ListEepromBlocks().size(), 3u);
  EXPECT_NE(ErrorCodeOf([&] { ops.LoadEepromBlockData(77); }), 0);  // no such block: the printer's code
}

TEST(BidiJobs, FirmwareParts) {
  SimBidi s(43);
  ASSERT_TRUE(s.started) << s.sim->Error();
  const Bidi ops = s.Ops();
  static const uint8_t a[] = {1, 2, 3, 4, 5}, b[] = {6, 7, 8, 9};
  // No parts, given as an empty array or as none: maintenance mode alone.
  const ztbidi_firmware_tag none[1] = {};
  for (const ztbidi_firmware_tag* empty : std::initializer_list<const ztbidi_firmware_tag*>{none, nullptr}) {
    ops.UpdateFirmware(empty, 0);
    ASSERT_EQ(s.Last().commands.size(), 1u);
    EXPECT_EQ(s.Last().commands[0].id, 22);
    ops.UpdateFirmwareZtq510(empty, 0);
    ASSERT_EQ(s.Last().commands.size(), 1u);
    EXPECT_EQ(s.Last().commands[0].id, 22);
  }

  const ztbidi_firmware_tag parts[] = {{1, 0, 0x01020304, sizeof a, a}, {9, 0, 7, sizeof b, b}};
  ops.UpdateFirmwareZtq510(parts, 2);
  const auto received = s.sim->State().jobs.firmware;
  ASSERT_EQ(received.size(), 2u);
  EXPECT_TRUE(received[0].checksumOk && received[1].checksumOk);
  EXPECT_EQ(received[0].version, 0x01020304u);
  EXPECT_EQ(received[1].kind, 9);
  EXPECT_EQ(received[1].data, Bytes(b, b + sizeof b));
}

TEST(BidiJobs, TrialCommand) {
  SimBidi s(44);
  ASSERT_TRUE(s.started) << s.sim->Error();
  const Bidi ops = s.Ops();
  const std::string path = std::string(ZT_TEST_BINARY_DIR) + "/trial-" + std::to_string(getpid()) + ".txt";
  std::ofstream(path) << "1B 40\n";

  // No reply asked for and no maintenance mode: nothing comes back.
  EXPECT_EQ(ops.TryNewCommand(162, false, false, path.c_str()), "");
  EXPECT_EQ(s.Last().commands.size(), 1u);
  EXPECT_EQ(s.Last().commands[0].payload, Bytes({0x1B, 0x40}));

  // Without a path: 8 zero bytes. The replies come back as a dump.
  const std::string dump = ops.TryNewCommand(162, true, true, nullptr);
  EXPECT_EQ(s.Last().commands[1].payload, Zeros(8));
  EXPECT_EQ(dump.rfind("Job Start\nResponse Command ID: 0x0030\n23 23 00 30 00 00 00 10 ", 0), 0u) << dump;
  EXPECT_NE(dump.find("Response Command ID: 0x006c\n23 23 00 6c 00 00 00 10 "), std::string::npos) << dump;
  EXPECT_EQ(dump.substr(dump.size() - 9), "\nJob End\n");
  std::remove(path.c_str());
}
