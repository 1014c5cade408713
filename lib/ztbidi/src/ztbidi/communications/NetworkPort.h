// One TCP connection to a printer port: the byte channel under a network stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ZtBidi::communications::mac {

// How long the port waits for the connection to take bytes and for replies.
// exchangeMs bounds the port's whole life (connecting, sending, every read),
// so a printer that drips its answer cannot hold the caller past it.
struct NetworkPortTimeouts {
  uint32_t writeReadyMs = 100;
  uint32_t readReadyMs = 10000;
  uint32_t exchangeMs = 120000;
};

class NetworkPort {
 public:
  // Starts connecting; a host that cannot be reached shows up at the first
  // Write. Every address the name resolves to is tried in order, each for up
  // to writeReadyMs, all within exchangeMs.
  NetworkPort(const std::string& host, uint16_t port, NetworkPortTimeouts timeouts = {});
  // The same over numeric addresses given in the order to try them.
  NetworkPort(const std::vector<std::string>& addresses, uint16_t port, NetworkPortTimeouts timeouts = {});
  ~NetworkPort();
  NetworkPort(const NetworkPort&) = delete;
  NetworkPort& operator=(const NetworkPort&) = delete;

  // Throws TimeoutException "Timeout: not ready to write." when the connection
  // never becomes writable or the exchange's time is up; false when not every
  // byte went out.
  bool Write(const uint8_t* data, size_t size);
  // Throws TimeoutException "Timeout: no data to read." when nothing comes or
  // the exchange's time is up; ok false when the peer closed the connection or
  // the read failed.
  size_t Read(uint8_t* buffer, size_t size, bool& ok);

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace ZtBidi::communications::mac
