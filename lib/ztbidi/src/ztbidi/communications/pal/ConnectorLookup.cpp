// Which connector a print queue or a network address gets.
#include "Error.h"
#include "communications/DeviceUri.h"
#include "communications/Lookup.h"
#include "communications/NetworkConnector.h"
#include "print_queues.h"

namespace ZtBidi::communications {

namespace pal {

// A queue name that is not found throws PrinterNotFound. Otherwise the queue's device URI decides
// which connector is built.
std::unique_ptr<Connector> CreateConnector(std::string_view queueName) {
  auto queue = zt::platform::FindPrintQueue(queueName);
  if (!queue) throw Error::PrinterNotFound();
  return ConnectorFromDeviceUri(queue->deviceUri, std::string(queueName));
}

std::unique_ptr<Connector> CreateConnectorFromNetworkAddress(std::string_view address) {
  std::string host(address);
  // Brackets around an address are removed: "[fe80::1]" becomes "fe80::1". A bare "[]" is kept as
  // it is, because its size is only 2.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  // The connector gets an empty second argument, since a bare address has no queue behind it.
  return std::make_unique<mac::NetworkConnector>(host, std::string());
}

}  // namespace pal

std::unique_ptr<Connector> CreateConnector(std::string_view queueName) { return pal::CreateConnector(queueName); }

std::unique_ptr<Connector> CreateConnectorFromNetworkAddress(std::string_view address) {
  return pal::CreateConnectorFromNetworkAddress(address);
}

}  // namespace ZtBidi::communications
