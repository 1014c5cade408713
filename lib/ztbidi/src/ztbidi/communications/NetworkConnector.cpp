/*
 * Reaches a network printer. Its streams are TCP connections through NetworkPort, using the
 * connector's port timeouts. Its device id is read over SNMP with the configured community and
 * timeout. The model text is the MDL field of that id and is fetched again on each call.
 */
#include "NetworkConnector.h"

#include <stdexcept>

#include "Error.h"
#include "Lookup.h"
#include "Snmp.h"

namespace ZtBidi::communications::mac {

NetworkStream::NetworkStream(const std::string& host, uint16_t port, NetworkPortTimeouts timeouts)
    : port_(host, port, timeouts) {}

bool NetworkStream::SendData(const uint8_t* data, size_t size) { return port_.Write(data, size); }

size_t NetworkStream::RecieveData(std::vector<uint8_t>& buffer, bool& ok) {
  return port_.Read(buffer.data(), buffer.size(), ok);
}

NetworkConnector::NetworkConnector(std::string host, std::string deviceName, NetworkSettings settings)
    : Connector(std::move(deviceName)), host_(std::move(host)), settings_(std::move(settings)) {}

std::string NetworkConnector::GetIEEE1284DeviceID() {
  auto result = snmp::Snmp().Get(host_, settings_.snmpCommunity, kDeviceIdOid, settings_.snmpTimeoutMs);
  // An SNMP failure throws its error code; a value that is not an octet string gives an empty id.
  if (auto* code = std::get_if<ErrorCode>(&result)) throw Error(*code);
  const std::string* text = std::get<snmp::GetResponse>(result).value.GetOctetString();
  return text ? *text : std::string();
}

std::unique_ptr<Stream> NetworkConnector::OpenUsb() {
  // A network connector has no USB side, so this throws a logic_error rather than a library Error.
  throw std::logic_error("attempted to open USB for network printer");
}

std::unique_ptr<Stream> NetworkConnector::OpenNetwork(uint16_t port) {
  return std::make_unique<NetworkStream>(host_, port, settings_.port);
}

std::string NetworkConnector::GetModelCodeFromDevice() { return GetMDL(GetIEEE1284DeviceID()); }

}  // namespace ZtBidi::communications::mac
