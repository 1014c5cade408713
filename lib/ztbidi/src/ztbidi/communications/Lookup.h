// Finding a printer's connector and driver model from a print-queue name or address.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Connector.h"

namespace ZtBidi::communications {

namespace pal {
std::unique_ptr<Connector> CreateConnector(std::string_view queueName);
std::unique_ptr<Connector> CreateConnectorFromNetworkAddress(std::string_view address);
// The model text of the queue's driver (empty when the driver is not one of ours).
std::string GetDriverModelCode(std::string_view queueName);
}  // namespace pal

std::unique_ptr<Connector> CreateConnector(std::string_view queueName);
std::unique_ptr<Connector> CreateConnectorFromNetworkAddress(std::string_view address);
std::string GetDriverModelCode(std::string_view queueName);

// The MDL field of an IEEE 1284 device id.
std::string GetMDL(std::string_view deviceId);

}  // namespace ZtBidi::communications
