// A host that connects, then takes its time (SNMP retries, print-queue
// lookups) before it sends its request, still gets its answer.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "sim/Simulator.h"
#include "sim/Wire.h"

using namespace ztsim;

namespace {
// Made from the process id like the communication library's tests, so
// parallel runs never share a port.
std::string Address(int n) {
  unsigned pid = static_cast<unsigned>(getpid());
  return "127." + std::to_string(20 + pid % 200) + "." + std::to_string(1 + pid / 200 % 250) + "." +
         std::to_string(n);
}

Bytes RequestBlock(uint32_t jobId) {
  Bytes data(kLeadIn, 0);
  Bytes job = ReplyJob(jobId, {ReplyCommand{135, Bytes(8, 0)}});
  data.insert(data.end(), job.begin(), job.end());
  data.resize(PaddedLength(data.size(), PaddingForModel(8)), 0);
  return Block(data);
}
}  // namespace

TEST(ZtSimSlowHost, AnswersARequestSentSecondsAfterConnecting) {
  Config config;
  config.address = Address(62);
  config.serveSnmp = false;
  Simulator sim(config);
  ASSERT_TRUE(sim.Start()) << sim.Error();

  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(config.jobPort);
  inet_pton(AF_INET, config.address.c_str(), &sa.sin_addr);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  // Longer than a silent SNMP agent keeps the host busy, with room to spare.
  std::this_thread::sleep_for(std::chrono::milliseconds(5500));
  Bytes block = RequestBlock(7);
  ASSERT_EQ(send(fd, block.data(), block.size(), MSG_NOSIGNAL), ssize_t(block.size()));

  Bytes reply;
  uint8_t buf[4096];
  // Until the simulator ends its side; a busy machine may take a while.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    reply.insert(reply.end(), buf, buf + n);
  }
  close(fd);
  ASSERT_GE(reply.size(), 8u);
  EXPECT_EQ(reply[0], '@');
  EXPECT_EQ(reply[1], '@');
  auto requests = sim.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].wellFormed) << requests[0].problem;
}
