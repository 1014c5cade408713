// The raw print port: one print job per connection, read to its end as the
// printer reads it, then checked as a print stream.
#include <netinet/in.h>
#include <algorithm>
#include <atomic>
#include <thread>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ZtStream.h"
#include "sim/Simulator.h"

namespace ztsim {

namespace {

constexpr int kPollMs = 50;
// More than any page's stream; what goes beyond is read and dropped.
constexpr size_t kMaxJobBytes = size_t(1) << 30;
// A sender that goes quiet this long mid-job has given up.
constexpr auto kQuietLimit = std::chrono::seconds(120);

RawJob ReadJob(int fd, const std::atomic<bool>& stop) {
  RawJob job;
  bool cut = false;
  std::vector<uint8_t> buf(1 << 16);
  auto quietSince = std::chrono::steady_clock::now();
  while (!stop) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, kPollMs) <= 0) {
      if (std::chrono::steady_clock::now() - quietSince > kQuietLimit) {
        job.problems = "the sender went quiet mid-job; ";
        break;
      }
      continue;
    }
    const ssize_t n = recv(fd, buf.data(), buf.size(), 0);
    if (n <= 0) break;
    quietSince = std::chrono::steady_clock::now();
    const size_t keep = std::min(size_t(n), kMaxJobBytes - job.data.size());
    job.data.insert(job.data.end(), buf.begin(), buf.begin() + long(keep));
    cut = cut || keep < size_t(n);
  }
  const ztstream::Stream s = ztstream::Read(job.data);
  job.records = s.records.size();
  job.problems += s.Problems();
  if (cut) job.problems += "; longer than the printer keeps";
  job.wellFormed = s.ok() && s.hasStart && s.hasEnd && !cut && job.problems.empty();
  return job;
}

}  // namespace

void Simulator::ServeRaw() {
  while (!stop_) {
    pollfd p{rawFd_, POLLIN, 0};
    if (poll(&p, 1, kPollMs) <= 0) continue;
    const int fd = accept4(rawFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    RawJob job = ReadJob(fd, stop_);
    close(fd);
    if (job.data.empty()) continue;  // a connection that sent nothing (a probe) is no job
    std::lock_guard<std::mutex> lock(mutex_);
    if (config_.onRawJob) config_.onRawJob(job);
    rawJobs_.push_back(std::move(job));
  }
}

std::vector<RawJob> Simulator::RawJobs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return rawJobs_;
}

bool Simulator::WaitForRawJobs(size_t n, std::chrono::milliseconds limit) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (RawJobs().size() >= n) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return RawJobs().size() >= n;
}

}  // namespace ztsim
