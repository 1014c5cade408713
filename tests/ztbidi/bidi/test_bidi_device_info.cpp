// The device information of a printer: the queue driver's model and the
// model the printer reports, through a private cupsd and the simulator's
// SNMP agent.
#include "CupsHarness.h"
#include "bidi_fixture.h"

using namespace ZtBidi;

TEST(BidiDeviceInfo, QueueDriverAndPrinterModel) {
  zttest::CupsHarness cups;
  ASSERT_TRUE(cups.Start()) << cups.Error();
  const std::string address = TestAddress(50);
  ASSERT_TRUE(cups.AddQueue("ZT_NET", "Vantrel ZTQ510", "socket://" + address, "ZT Net"));
  ztsim::Config config = SimConfig(address);
  config.state.deviceId = "MFG:Vantrel;CMD:ZT;MDL:ZTQ880PLD;CLS:PRINTER;";
  ztsim::Simulator sim(config);
  ASSERT_TRUE(sim.Start()) << sim.Error();
  const auto printer = SystemPrinter::FromName("ZT Net");
  const Bidi ops(*printer, FakeSteadyNow);

  DeviceInfo info = ops.GetDeviceInfo();
  EXPECT_EQ(info.driver, ModelCode::ZTQ510);
  EXPECT_EQ(info.device, ModelCode::ZTQ880PLD);

  // A printer that answers without a device id has no model of ours.
  sim.SetSnmp({"kestin", ztsim::SnmpMode::NoSuchObject});
  info = ops.GetDeviceInfo();
  EXPECT_EQ(info.driver, ModelCode::ZTQ510);
  EXPECT_EQ(info.device, ModelCode::Unknown);
  sim.SetSnmp({"kestin", ztsim::SnmpMode::WrongType});
  EXPECT_EQ(ops.GetDeviceInfo().device, ModelCode::Unknown);

  // A printer that cannot be asked is a failure.
  sim.SetSnmp({"kestin", ztsim::SnmpMode::ErrorStatus});
  EXPECT_EQ(ErrorCodeOf([&] { ops.GetDeviceInfo(); }), 1011);
  sim.SetSnmp({"kestin", ztsim::SnmpMode::Silent});
  EXPECT_EQ(ErrorCodeOf([&] { ops.GetDeviceInfo(); }), 1005);
  EXPECT_TRUE(sim.Requests().empty());  // the job port was never used

  const auto gone = SystemPrinter::FromName("No such queue");
  EXPECT_EQ(ErrorCodeOf([&] { Bidi(*gone, FakeSteadyNow).GetDeviceInfo(); }), 1001);
  EXPECT_EQ(ErrorCodeOf([&] { Bidi(*gone, FakeSteadyNow).FetchSerialNumber(); }), 1001);
}
