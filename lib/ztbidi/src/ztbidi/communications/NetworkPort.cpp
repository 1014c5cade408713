#include "NetworkPort.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "Error.h"

namespace ZtBidi::communications::mac {

namespace {
// A send that makes no progress for this long is a failed write.
constexpr int kSendStallMs = 10000;

int RemainingMs(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}
}  // namespace

class NetworkPort::Impl {
 public:
  Impl(const std::string& host, uint16_t port, NetworkPortTimeouts t) : timeouts(t) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) return;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
      int s = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
      if (s < 0) continue;
      if (connect(s, a->ai_addr, a->ai_addrlen) == 0 || errno == EINPROGRESS) {
        fd = s;
      } else {
        close(s);
      }
    }
    freeaddrinfo(found);
  }
  ~Impl() {
    if (fd >= 0) close(fd);
  }

  // Writable and connected; a refused or failed connection never becomes ready.
  bool WriteStreamCanAcceptBytes() {
    if (fd < 0) return false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeouts.writeReadyMs);
    for (;;) {
      pollfd p{fd, POLLOUT, 0};
      int r = poll(&p, 1, RemainingMs(deadline));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return false;
      int err = 0;
      socklen_t len = sizeof err;
      if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) return false;
      return (p.revents & POLLOUT) != 0;
    }
  }

  bool ReadStreamHasBytesAvailable() {
    if (fd < 0) return false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeouts.readReadyMs);
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      int r = poll(&p, 1, RemainingMs(deadline));
      if (r < 0 && errno == EINTR) continue;
      // A closed or failed connection is "readable": the read reports it.
      return r > 0;
    }
  }

  int fd = -1;
  NetworkPortTimeouts timeouts;
};

NetworkPort::NetworkPort(const std::string& host, uint16_t port, NetworkPortTimeouts timeouts)
    : impl_(std::make_unique<Impl>(host, port, timeouts)) {}

NetworkPort::~NetworkPort() = default;

bool NetworkPort::Write(const uint8_t* data, size_t size) {
  if (!impl_->WriteStreamCanAcceptBytes()) throw TimeoutException("Timeout: not ready to write.");
  size_t sent = 0;
  while (sent < size) {
    // MSG_NOSIGNAL: a peer that went away must not raise SIGPIPE in the host.
    ssize_t n = send(impl_->fd, data + sent, size - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{impl_->fd, POLLOUT, 0};
      if (poll(&p, 1, kSendStallMs) > 0) continue;
    }
    break;
  }
  return sent == size;
}

size_t NetworkPort::Read(uint8_t* buffer, size_t size, bool& ok) {
  if (!impl_->ReadStreamHasBytesAvailable()) throw TimeoutException("Timeout: no data to read.");
  for (;;) {
    ssize_t n = recv(impl_->fd, buffer, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Woken without data (rare): wait again within the same limit.
      if (!impl_->ReadStreamHasBytesAvailable()) throw TimeoutException("Timeout: no data to read.");
      continue;
    }
    ok = n > 0;
    return n > 0 ? static_cast<size_t>(n) : 0;
  }
}

}  // namespace ZtBidi::communications::mac
