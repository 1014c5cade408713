// One TCP connection to a printer port: the byte channel under a network stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace ZtBidi::communications::mac {

// How long the port waits for the connection to take bytes and for replies.
struct NetworkPortTimeouts {
  uint32_t writeReadyMs = 100;
  uint32_t readReadyMs = 10000;
};

class NetworkPort {
 public:
  // Starts connecting; a host that cannot be reached shows up at the first Write.
  NetworkPort(const std::string& host, uint16_t port, NetworkPortTimeouts timeouts = {});
  ~NetworkPort();
  NetworkPort(const NetworkPort&) = delete;
  NetworkPort& operator=(const NetworkPort&) = delete;

  // Throws TimeoutException "Timeout: not ready to write." when the connection
  // never becomes writable; false when not every byte went out.
  bool Write(const uint8_t* data, size_t size);
  // Throws TimeoutException "Timeout: no data to read." when nothing comes;
  // ok false when the peer closed the connection or the read failed.
  size_t Read(uint8_t* buffer, size_t size, bool& ok);

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace ZtBidi::communications::mac
