// The job port's own read limit of about 10 seconds, with the settings the
// product uses.
#include <gtest/gtest.h>

#include "ZtqJobClient.h"
#include "commands/ControlJob.h"
#include "communications/Lookup.h"
#include "communications/NetworkPort.h"
#include "sim_printer.h"

using namespace ZtBidi;
using namespace ZtBidi::communications;

namespace {
Ztq2RequestJob Request(uint32_t id) {
  return Ztq2RequestJob{commands::JobStartForControlJob(id), {commands::RealtimeStatusRequest()},
                        commands::JobEndForControlJob(id)};
}
}  // namespace

TEST(BidiNetworkSlow, ReadLimitIsAboutTenSeconds) {
  ztsim::Simulator sim(SimConfig(TestAddress(50)));
  ASSERT_TRUE(sim.Start()) << sim.Error();
  sim.ScriptFaults({ztsim::Fault(ztsim::Fault::Delay, 3000), ztsim::Fault(ztsim::Fault::Silence)});

  ZtqJobClient late(CreateConnectorFromNetworkAddress(TestAddress(50)));
  std::vector<Ztq2Job> replies;
  double s = SecondsOf([&] { replies = late.Request(Request(1)); });
  ASSERT_EQ(replies.size(), 1u);  // an answer after 3 seconds is read normally
  EXPECT_GE(s, 2.9);

  ZtqJobClient silent(CreateConnectorFromNetworkAddress(TestAddress(50)));
  int code = 0;
  s = SecondsOf([&] { code = ErrorCodeOf([&] { silent.Request(Request(2)); }); });
  EXPECT_EQ(code, 1005);
  EXPECT_GE(s, 9.5);
  EXPECT_LT(s, 16.0);  // with room for a busy machine
}
