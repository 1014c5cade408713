/*
 * Checks the control-job builders: start and end headers that carry a job id, the fixed request
 * commands with their ids, payloads and response counts, and CommandDefinition's constructors and
 * chained setters.
 */
#include <gtest/gtest.h>

#include "commands/CommandDefinition.h"
#include "commands/ControlJob.h"

using namespace ZtBidi;
using namespace ZtBidi::commands;
using Bytes = std::vector<uint8_t>;

TEST(BidiControlJob, Headers) {
  Bytes start = JobStartForControlJob(0x0102).Serialize();
  // The start header is 12 bytes with the id 0x0102 big-endian in bytes 8 to 11, zero-padded to
  // 32; the end header is 16 bytes with the id at the same offset.
  Bytes want{0x1B, 0x7C, 0x31, 0x30, 0x40, 0x0C, 0x43, 0, 0, 0, 1, 2};
  want.resize(32, 0);
  EXPECT_EQ(start, want);
  EXPECT_EQ(JobEndForControlJob(0x0102).Serialize(),
            (Bytes{0x1B, 0x7C, 0x31, 0x30, 0x24, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0}));
}

TEST(BidiControlJob, CommonRequests) {
  struct Row { RequestCommand (*make)(); uint16_t id; } rows[] = {
      {MaintenanceModeRequest, 22}, {IdentifierRequest, 108},     {FetchLogRequest, 35},
      {RealtimeStatusRequest, 135}, {ListEepromBlocksRequest, 85}, {InkCartridgeStatusRequest, 142}};
  for (const auto& r : rows) {
    RequestCommand c = r.make();
    EXPECT_EQ(c.command.id, r.id);
    // Each of these requests carries 8 zero bytes and expects exactly one response.
    EXPECT_EQ(c.command.payload, Bytes(8, 0));
    EXPECT_EQ(c.responseCount, 1);
  }
  RequestCommand load = LoadEepromBlockDataRequest(3);
  EXPECT_EQ(load.command.id, 28);
  // Block number 3 goes big-endian into the first four payload bytes.
  EXPECT_EQ(load.command.payload, (Bytes{0, 0, 0, 3, 0, 0, 0, 0}));
  EXPECT_EQ(StoreEepromBlockDataRequest(EepromBlockData{}).command.payload.size(), 16u);
  Bytes block(100, 1);
  RequestCommand store = StoreEepromBlockDataRequest(EepromBlockData{1, 2, block.data(), block.size()});
  EXPECT_EQ(store.command.id, 23);
  // The store payload is the serialised block: 16 bytes when empty, and 12 header + 100 data + 4
  // checksum = 116 here.
  EXPECT_EQ(store.command.payload.size(), 116u);
}

TEST(BidiCommandDefinition, ConstructorsAndChainedSetters) {
  CommandDefinition byId(uint16_t(27));
  EXPECT_FALSE(byId.IsMaintenanceModeRequired());
  EXPECT_EQ(byId.RequestID(), 27);
  EXPECT_EQ(byId.ResponseID(), 0);
  CommandDefinition d;
  // Each setter returns the definition, which lets the calls chain.
  d.SetIsMaintenanceModeRequired(true).SetRequestID(129).SetResponseID(81);
  EXPECT_TRUE(d.IsMaintenanceModeRequired());
  EXPECT_EQ(d.RequestID(), 129);
  EXPECT_EQ(d.ResponseID(), 81);
  EXPECT_TRUE(CommandDefinition(true).IsMaintenanceModeRequired());
  CommandDefinition full(true, 22, 48);
  EXPECT_EQ(full.ResponseID(), 48);
}
