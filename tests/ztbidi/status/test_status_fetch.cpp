// The status fetch commands: their definitions and reply rule, and each
// fetch against the simulated printer on loopback, decoded into JSON.
#include <gtest/gtest.h>

#include "../sim_printer.h"
#include "ZtqJobClient.h"
#include "commands/CommandJob.h"
#include "commands/InkCartridgeStatus.h"
#include "commands/StatusFetch.h"
#include "communications/Lookup.h"
#include "status_expect.h"

using namespace ZtBidi;
using namespace ZtBidi::commands;
using nlohmann::json;
using Bytes = std::vector<uint8_t>;
using K = ztsim::StatusKind;

namespace {

// Checks a fetch's request and response ids, that it needs no maintenance mode, and that its
// request payload is eight zero bytes.
template <typename Fetch>
void CheckDefinition(uint16_t request, uint16_t response) {
  Fetch f;
  EXPECT_FALSE(f.GetCommandDefinition().IsMaintenanceModeRequired());
  EXPECT_EQ(f.GetCommandDefinition().RequestID(), request);
  EXPECT_EQ(f.GetCommandDefinition().ResponseID(), response);
  EXPECT_EQ(f.CreateRequestPayload(), Bytes(8, 0));
}

// One exchange with the simulated printer, decoded as the fetch's record.
template <typename Fetch>
json FetchOver(const std::string& address, uint32_t jobId) {
  // Each exchange opens its own client and connector to the address.
  ZtqJobClient client(communications::CreateConnectorFromNetworkAddress(address));
  Fetch fetch;
  // The fetch is wrapped under jobId. The replies go through ParseCommandResponse, then StatusJson
  // decodes the record, which throws Error on a printer code or a short record.
  auto replies = client.Request(CreateCommandJob(fetch, jobId));
  return StatusJson<Fetch>(ParseCommandResponse(fetch, replies));
}

template <typename Fetch>
void CheckFetch(ztsim::Simulator& sim, const std::string& address, K kind, uint32_t seed) {
  const auto& layout = ztsim::LayoutOf(kind);
  // The layout's request id must match the fetch definition, or the simulator would not answer
  // with this kind.
  EXPECT_EQ(layout.requestId, Fetch().GetCommandDefinition().RequestID()) << layout.name;
  ztsim::PrinterState state;
  state.statusSeed = seed;
  sim.SetState(state);
  // The seed doubles as the job id.
  json got = FetchOver<Fetch>(address, seed);
  EXPECT_EQ(got, status_expect::Expected(ztsim::BuildStatusRecord(kind, seed))) << layout.name;
  auto requests = sim.Requests();
  // One simulator serves every call in a test, so back() is this fetch's request.
  ASSERT_FALSE(requests.empty());
  EXPECT_TRUE(requests.back().wellFormed) << requests.back().problem;
  ASSERT_EQ(requests.back().commands.size(), 1u) << "no maintenance mode ahead of a status fetch";
  EXPECT_EQ(requests.back().commands[0].payload, Bytes(8, 0));
}

}  // namespace

// The ZTQ8HV and enhanced fetches answer with the same id as the request.
TEST(StatusFetch, Definitions) {
  CheckDefinition<FetchRealtimeStatus>(135, 87);
  CheckDefinition<FetchRealtimeStatusEx>(143, 94);
  CheckDefinition<FetchLiveStatus>(152, 98);
  CheckDefinition<FetchRealtimeStatusZtq8>(164, 110);
  CheckDefinition<FetchLiveStatusZtq8>(165, 111);
  CheckDefinition<FetchRealtimeStatusZtq510>(171, 114);
  CheckDefinition<FetchRealtimeStatusZtq510Ex>(172, 115);
  CheckDefinition<FetchLiveStatusZtq510>(173, 117);
  CheckDefinition<FetchRealtimeStatusZtq8Hv>(184, 184);
  CheckDefinition<FetchLiveStatusZtq8Hv>(185, 185);
  CheckDefinition<FetchRealtimeStatusZtq8HvEnhance>(187, 187);
  CheckDefinition<FetchLiveStatusZtq8HvEnhance>(188, 188);
}

TEST(StatusFetch, ReplyKeepsThePayloadAndTakesTheCodeFromByteZero) {
  FetchLiveStatus fetch;
  // A reply under four bytes is rejected with 1006.
  EXPECT_EQ(ErrorCodeOf([&] { fetch.ParseResponse(Bytes{0, 0, 0}); }), 1006);
  // The result code comes from byte 0 alone, and the payload is kept whole, including that byte.
  StatusReply r = fetch.ParseResponse(Bytes{0, 0, 0, 5});
  EXPECT_EQ(r.resultCode, 0u);
  EXPECT_EQ(r.payload, (Bytes{0, 0, 0, 5}));
  // StatusJson rethrows a nonzero result code as the error code itself, e.g. 0x81 gives 129; a
  // four-byte record gives 1006.
  EXPECT_EQ(ErrorCodeOf([&] { StatusJson<FetchLiveStatus>(r); }), 1006);  // far too short a record
  EXPECT_EQ(fetch.ParseResponse(Bytes{0x81, 0, 0, 0}).resultCode, 129u);
  EXPECT_EQ(ErrorCodeOf([&] { StatusJson<FetchLiveStatus>(fetch.ParseResponse(Bytes{0x81, 0, 0, 0})); }), 129);
}

TEST(StatusFetch, TextsThatAreNotUtf8StillGiveJsonText) {
  auto record = ztsim::BuildStatusRecord(K::Realtime, 2);
  // 0xE9 alone is not valid UTF-8. Copying sizeof name also writes the terminating zero, which
  // ends the hostname there.
  const char name[] = "Caf\xE9";
  std::copy(name, name + sizeof name, record.bytes.begin() + 264);
  json j = StatusJson<FetchRealtimeStatus>(ParseRealtimeStatusResponse(record.bytes));
  std::string text = StatusJsonText(j);
  // The invalid byte comes out as U+FFFD, encoded as EF BF BD.
  EXPECT_NE(text.find("\"hostname\":\"Caf\xEF\xBF\xBD\""), std::string::npos);
}

TEST(StatusFetch, EveryFetchAgainstTheSimulator) {
  // Each test uses its own n, so tests never share a simulator. Here one simulator serves twelve
  // fetches with distinct seeds.
  const std::string address = TestAddress(1);
  ztsim::Simulator sim(SimConfig(address));
  ASSERT_TRUE(sim.Start()) << sim.Error();
  CheckFetch<FetchRealtimeStatus>(sim, address, K::Realtime, 1);
  CheckFetch<FetchRealtimeStatusEx>(sim, address, K::RealtimeEx, 2);
  CheckFetch<FetchLiveStatus>(sim, address, K::Live, 3);
  CheckFetch<FetchRealtimeStatusZtq8>(sim, address, K::Ztq8Realtime, 4);
  CheckFetch<FetchLiveStatusZtq8>(sim, address, K::Ztq8Live, 5);
  CheckFetch<FetchRealtimeStatusZtq510>(sim, address, K::Ztq510Realtime, 6);
  CheckFetch<FetchRealtimeStatusZtq510Ex>(sim, address, K::Ztq510RealtimeEx, 7);
  CheckFetch<FetchLiveStatusZtq510>(sim, address, K::Ztq510Live, 8);
  CheckFetch<FetchRealtimeStatusZtq8Hv>(sim, address, K::Ztq8HvRealtime, 9);
  CheckFetch<FetchLiveStatusZtq8Hv>(sim, address, K::Ztq8HvLive, 10);
  CheckFetch<FetchRealtimeStatusZtq8HvEnhance>(sim, address, K::Ztq8HvEnhanceRealtime, 11);
  CheckFetch<FetchLiveStatusZtq8HvEnhance>(sim, address, K::Ztq8HvEnhanceLive, 12);
}

TEST(StatusFetch, PrinterErrorsAndShortRecordsFromTheSimulator) {
  const std::string address = TestAddress(2);
  auto config = SimConfig(address);
  // The simulator answers with result code 0x42, which surfaces as the Error code.
  config.state.resultCode = 0x42;
  config.state.statusSeed = 21;
  ztsim::Simulator sim(config);
  ASSERT_TRUE(sim.Start()) << sim.Error();
  EXPECT_EQ(ErrorCodeOf([&] { FetchOver<FetchLiveStatusZtq510>(address, 1); }), 0x42);

  // A record one byte short of complete is an incorrect response.
  config.state.resultCode = 0;
  // SetState clears the result code. SetReply then overrides the answer to request 165 with a
  // record one byte under the layout's minimum.
  sim.SetState(config.state);
  auto record = ztsim::BuildStatusRecord(K::Ztq8Live, 21);
  record.bytes.resize(ztsim::LayoutOf(K::Ztq8Live).minimum - 1);
  sim.SetReply(165, {ztsim::ReplyCommand{111, record.bytes}});
  EXPECT_EQ(ErrorCodeOf([&] { FetchOver<FetchLiveStatusZtq8>(address, 2); }), 1006);
  // A reply without the response id is one too.
  sim.SetReply(152, {ztsim::ReplyCommand{97, Bytes(864)}});
  EXPECT_EQ(ErrorCodeOf([&] { FetchOver<FetchLiveStatus>(address, 3); }), 1006);
}

TEST(StatusFetch, InkCartridgesFromTheSimulator) {
  const std::string address = TestAddress(3);
  auto config = SimConfig(address);
  config.state.statusSeed = 5;
  ztsim::Simulator sim(config);
  ASSERT_TRUE(sim.Start()) << sim.Error();
  ZtqJobClient client(communications::CreateConnectorFromNetworkAddress(address));
  // The cartridge fetch uses its own job builder. Seed 5 matches the configured state, so
  // BuildInkCartridgeReply(5, 0) gives the expected reply.
  auto replies = client.Request(FetchInkCartridgeStatus::CreateJob(9));
  auto r = FetchInkCartridgeStatus::ParseResponse(replies);
  EXPECT_EQ(r.resultCode, 0u);
  EXPECT_EQ(json(r.cartridges),
            status_expect::Expected(ztsim::BuildInkCartridgeReply(5, 0), SIZE_MAX, "/ink_cartridge_status"));
  auto requests = sim.Requests();
  // Exactly one request is logged, holding only command 142.
  ASSERT_EQ(requests.size(), 1u);
  ASSERT_EQ(requests[0].commands.size(), 1u);
  EXPECT_EQ(requests[0].commands[0].id, 142);
}
