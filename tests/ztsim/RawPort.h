// A print job sent to a simulated printer's raw print port (9100): one
// connection, the bytes, then its end; the printer's close is awaited.
#ifndef ZT_TESTS_ZTSIM_RAW_PORT_H
#define ZT_TESTS_ZTSIM_RAW_PORT_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <string>

// False when the connection or a send failed.
inline bool SendRawJob(const std::string& address, const void* data, size_t size) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(9100);
  inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
  for (size_t sent = 0; ok && sent < size;) {
    const ssize_t n = send(fd, static_cast<const char*>(data) + sent, size - sent, MSG_NOSIGNAL);
    ok = n > 0;
    sent += ok ? size_t(n) : 0;
  }
  shutdown(fd, SHUT_WR);
  char c;
  while (ok && recv(fd, &c, 1, 0) > 0) {
  }
  close(fd);
  return ok;
}

#endif
