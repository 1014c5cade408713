// The parts of a print queue's device URI that pick its connector.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Connector.h"

namespace ZtBidi::communications {

struct DeviceUri {
  std::string scheme;    // empty when the URI has none
  std::string location;  // after "//" up to the next "/", as it stands
  std::string path;      // without its leading "/"
  std::string query;     // after "?"

  static DeviceUri Parse(std::string_view uri);
};

std::string PercentDecode(std::string_view text);

// The host of a network location: no user part, no port, no IPv6 brackets.
std::string HostOfLocation(std::string_view location);

// The value of key in a query of key=value pairs joined by "&" (decoded).
std::string QueryValue(std::string_view query, std::string_view key);

// "usb" URIs give a USB connector, every other scheme a network connector.
std::unique_ptr<Connector> ConnectorFromDeviceUri(std::string_view uri, const std::string& queueName);

}  // namespace ZtBidi::communications
