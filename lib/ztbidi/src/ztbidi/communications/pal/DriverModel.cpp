// The model text of a print queue's driver, from its make and model.
#include "ModelCode.h"
#include "communications/Lookup.h"
#include "Error.h"
#include "print_queues.h"

namespace ZtBidi::communications {

namespace pal {
std::string GetDriverModelCode(std::string_view queueName) {
  auto queue = zt::platform::FindPrintQueue(queueName);
  if (!queue) throw Error::PrinterNotFound();
  return DeviceInfo::ModelNameFromDriverName(queue->makeAndModel);
}
}  // namespace pal

std::string GetDriverModelCode(std::string_view queueName) { return pal::GetDriverModelCode(queueName); }

std::string GetMDL(std::string_view deviceId) { return GetMDLFromIEEE1284DeviceID(deviceId); }

}  // namespace ZtBidi::communications
