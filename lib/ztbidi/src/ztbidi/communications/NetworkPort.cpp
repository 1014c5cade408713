#include "NetworkPort.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "Error.h"

namespace ZtBidi::communications::mac {

namespace {
using Clock = std::chrono::steady_clock;

// A send that makes no progress for this long is a failed write.
constexpr int kSendStallMs = 10000;

int RemainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

struct Address {
  sockaddr_storage sa{};
  socklen_t size = 0;
  int family = 0;
  int protocol = 0;
};

std::vector<Address> Resolve(const std::string& host, uint16_t port, int flags) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = flags;
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  std::vector<Address> out;
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) return out;
  for (addrinfo* a = found; a; a = a->ai_next) {
    if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
    Address addr;
    std::memcpy(&addr.sa, a->ai_addr, a->ai_addrlen);
    addr.size = a->ai_addrlen;
    addr.family = a->ai_family;
    addr.protocol = a->ai_protocol;
    out.push_back(addr);
  }
  freeaddrinfo(found);
  return out;
}
}  // namespace

class NetworkPort::Impl {
 public:
  Impl(std::vector<Address> list, NetworkPortTimeouts t)
      : addresses(std::move(list)), timeouts(t), deadline(Clock::now() + std::chrono::milliseconds(t.exchangeMs)) {
    StartNext();
  }
  ~Impl() { CloseSocket(); }

  void CloseSocket() {
    if (fd >= 0) close(fd);
    fd = -1;
  }

  // Starts a connection to the next address that takes one; false when none is left.
  bool StartNext() {
    CloseSocket();
    while (next < addresses.size()) {
      const Address& a = addresses[next++];
      int s = socket(a.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, a.protocol);
      if (s < 0) continue;
      if (connect(s, reinterpret_cast<const sockaddr*>(&a.sa), a.size) == 0 || errno == EINPROGRESS) {
        fd = s;
        return true;
      }
      close(s);
    }
    return false;
  }

  // Waits up to ms (and never past the exchange's deadline) for events on the socket.
  int Wait(short events, int ms, short& revents) {
    auto until = std::min(deadline, Clock::now() + std::chrono::milliseconds(ms));
    for (;;) {
      pollfd p{fd, events, 0};
      int r = poll(&p, 1, RemainingMs(until));
      if (r < 0 && errno == EINTR) continue;
      revents = p.revents;
      return r;
    }
  }

  // Writable and connected. Until the first connection is up, an address that
  // fails or does not answer within writeReadyMs gives way to the next one.
  bool WriteStreamCanAcceptBytes() {
    while (fd >= 0) {
      short revents = 0;
      int r = Wait(POLLOUT, static_cast<int>(timeouts.writeReadyMs), revents);
      int err = 0;
      socklen_t len = sizeof err;
      bool good = r > 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0 && (revents & POLLOUT);
      if (good) {
        connected = true;
        return true;
      }
      // The last address keeps its socket: a read then reports how it ended.
      if (connected || RemainingMs(deadline) == 0 || next >= addresses.size()) return false;
      StartNext();
    }
    return false;
  }

  bool ReadStreamHasBytesAvailable() {
    if (fd < 0) return false;
    short revents = 0;
    // A closed or failed connection is "readable": the read reports it.
    return Wait(POLLIN, static_cast<int>(timeouts.readReadyMs), revents) > 0;
  }

  std::vector<Address> addresses;
  size_t next = 0;
  int fd = -1;
  bool connected = false;
  NetworkPortTimeouts timeouts;
  Clock::time_point deadline;
};

NetworkPort::NetworkPort(const std::string& host, uint16_t port, NetworkPortTimeouts timeouts)
    : impl_(std::make_unique<Impl>(Resolve(host, port, 0), timeouts)) {}

NetworkPort::NetworkPort(const std::vector<std::string>& addresses, uint16_t port, NetworkPortTimeouts timeouts) {
  std::vector<Address> list;
  for (const auto& a : addresses) {
    auto one = Resolve(a, port, AI_NUMERICHOST);
    list.insert(list.end(), one.begin(), one.end());
  }
  impl_ = std::make_unique<Impl>(std::move(list), timeouts);
}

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
      short revents = 0;
      if (impl_->Wait(POLLOUT, kSendStallMs, revents) > 0) continue;
      if (RemainingMs(impl_->deadline) == 0) throw TimeoutException("Timeout: not ready to write.");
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
      // Woken without data (rare): wait again within the same limits.
      if (!impl_->ReadStreamHasBytesAvailable()) throw TimeoutException("Timeout: no data to read.");
      continue;
    }
    ok = n > 0;
    return n > 0 ? static_cast<size_t>(n) : 0;
  }
}

}  // namespace ZtBidi::communications::mac
