// A printer reached over the network: TCP streams, device id by SNMP.
#pragma once

#include <string>

#include "Connector.h"
#include "NetworkPort.h"

namespace ZtBidi::communications::mac {

// Read community of the printers' SNMP agent; a setting, never logged.
constexpr const char kDefaultSnmpCommunity[] = "kestin";
// The printer port monitor MIB's IEEE 1284 device id.
constexpr const char kDeviceIdOid[] = "1.3.6.1.4.1.2699.1.2.1.2.1.1.3.1";

struct NetworkSettings {
  std::string snmpCommunity = kDefaultSnmpCommunity;
  uint32_t snmpTimeoutMs = 500;
  NetworkPortTimeouts port;
};

class NetworkStream : public Stream {
 public:
  NetworkStream(const std::string& host, uint16_t port, NetworkPortTimeouts timeouts = {});
  bool SendData(const uint8_t* data, size_t size) override;
  size_t RecieveData(std::vector<uint8_t>& buffer, bool& ok) override;

 private:
  NetworkPort port_;
};

class NetworkConnector : public Connector {
 public:
  NetworkConnector(std::string host, std::string deviceName, NetworkSettings settings = {});

  std::string GetIEEE1284DeviceID() override;
  std::unique_ptr<Stream> OpenUsb() override;
  std::unique_ptr<Stream> OpenNetwork(uint16_t port) override;
  bool IsConnected() override { return true; }
  int Interface() const override { return kNetworkInterface; }
  size_t MaxPacketSize() override { return 0; }
  // The MDL field of the device id; asks the printer every time.
  std::string GetModelCodeFromDevice() override;

  const std::string& Host() const { return host_; }

 private:
  std::string host_;
  NetworkSettings settings_;
};

}  // namespace ZtBidi::communications::mac
