// The libusb backend and the USB layer on it, on a machine where no printer
// of ours is attached (usually no USB bus at all): clean answers, no crash.
#include <gtest/gtest.h>

#include "Error.h"
#include "USBCommunicator.h"
#include "ZtqJobClient.h"
#include "commands/ControlJob.h"
#include "communications/DeviceUri.h"
#include "communications/UsbConnector.h"
#include "communications/UsbPort.h"
#include "usb_backend.h"

using namespace ZtBidi;

namespace {
// A model text no printer reports, so a real bus is walked but never taken.
constexpr const char kNoSuchModel[] = "ZTQ-TEST-NOT-ATTACHED";
}  // namespace

TEST(UsbLibusb, EnumerationFindsDevicesOrReportsWhy) {
  std::vector<std::shared_ptr<zt::platform::UsbDevice>> devices;
  int status = zt::platform::LibusbBackend()->Enumerate(devices);
  if (status != zt::platform::kUsbOk) {
    EXPECT_TRUE(devices.empty());
    EXPECT_NE(std::string(zt::platform::UsbStatusName(status)), "");
  }
  for (auto& d : devices) {
    zt::platform::UsbDeviceInfo info;
    EXPECT_EQ(d->Info(info), zt::platform::kUsbOk);
  }
}

TEST(UsbLibusb, PortWithoutPrinter) {
  communications::mac::UsbPort port("Vantrel", kNoSuchModel, "NONE");
  EXPECT_EQ(port.MaxPacketSize(), 0u);
  const uint8_t bytes[4] = {0, 1, 2, 3};
  EXPECT_FALSE(port.Write(bytes, sizeof bytes));
  try {
    port.GetIEEE1284DeviceID();
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.Code(), 1002);
  }
  usb::USBCommunicator comm(usb::UsbHost::System(), "Vantrel", kNoSuchModel, "NONE");
  EXPECT_EQ(comm.openUSBDevice(), -1);
}

TEST(UsbLibusb, JobToAUsbQueueWithoutItsPrinterFails) {
  auto connector = communications::ConnectorFromDeviceUri("usb://Vantrel/" + std::string(kNoSuchModel) + "?serial=X", "Q");
  ASSERT_EQ(connector->Interface(), 0);
  ZtqJobClient client(std::move(connector));
  Ztq2RequestJob job{commands::JobStartForControlJob(3), {commands::IdentifierRequest()}, commands::JobEndForControlJob(3)};
  try {
    client.Request(job);
    ADD_FAILURE() << "a job reported as sent";
  } catch (const Error& e) {
    EXPECT_EQ(e.Code(), 1011);
  }
}
