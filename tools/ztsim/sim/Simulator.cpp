/*
 * Runs the simulated printer's listeners. Start binds each enabled port and gives each its own
 * thread; Stop raises the shared stop flag, joins the threads and then closes the sockets. A
 * job-port connection carries one request: HandleConnection reads an eight-byte header and its
 * data, records the parsed request, takes the next scripted fault, and Answer builds the reply
 * block from custom replies or the command table. SNMP datagrams are passed to AnswerSnmp. The
 * scripted faults, custom replies, recorded requests, printer state and SNMP counter are touched
 * only under mutex_. Every loop polls in short steps so that it sees the stop flag quickly.
 */
#include "sim/Simulator.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ztsim {

namespace {

using Clock = std::chrono::steady_clock;
// Each wait is cut into polls of this length, so every loop checks stop_ at least this often and
// Stop is not held up by an idle socket.
constexpr int kPollMs = 50;
// This is 64 MiB (67,108,864 bytes). A header whose length field is above it is recorded as "block
// too long" and its data is never read, so a bad length field cannot make the simulator allocate
// that much.
constexpr size_t kMaxRequestData = 64u << 20;
// A host may hold the connection open for seconds before it sends: it asks the
// printer's SNMP agent for its model first (3 s when the agent is silent) and
// may look up its print queue. The wait still ends when the simulator stops.
constexpr auto kRequestReadLimit = std::chrono::seconds(30);
// Bounds how long the Silence and Endless faults hold a connection. Job connections are served one
// at a time, so a host that never closes would otherwise block every later request.
constexpr auto kSilenceLimit = std::chrono::seconds(60);

// Returns a bound socket of the given type, or -1 with a message in error. A stream socket is also
// put into listening with a backlog of 8. SO_REUSEADDR lets a new simulator bind a port that an
// earlier run still holds in TIME_WAIT.
int Bind(const std::string& address, uint16_t port, int type, std::string& error) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  // inet_pton returns 1 only for dotted IPv4 text, so a host name such as "localhost" is rejected
  // here.
  if (inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1) {
    error = "bad address " + address;
    return -1;
  }
  int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // A stream socket must also listen successfully; a datagram socket needs only the bind.
  if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || (type == SOCK_STREAM && listen(fd, 8) != 0)) {
    error = "cannot bind " + address + ":" + std::to_string(port) + ": " + strerror(errno);
    close(fd);
    return -1;
  }
  return fd;
}

// Reads exactly n bytes before the deadline; false when the peer ends first.
bool ReadExactly(int fd, uint8_t* out, size_t n, Clock::time_point deadline, const std::atomic<bool>& stop) {
  size_t got = 0;
  // The stop flag and the deadline are checked before every poll. A peer that sends nothing
  // therefore ends the read within one poll period after the deadline.
  while (got < n) {
    if (stop || Clock::now() > deadline) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, kPollMs) <= 0) continue;
    ssize_t r = recv(fd, out + got, n - got, 0);
    // recv returns 0 when the peer has closed and a negative value on error; both count as a
    // failed read, and any bytes already received are dropped.
    if (r <= 0) return false;
    got += size_t(r);
  }
  return true;
}

// Loops because send may accept only part of the buffer. MSG_NOSIGNAL makes a write to a closed
// peer return an error instead of raising SIGPIPE. Any failure stops sending without a report.
void SendAll(int fd, const Bytes& b) {
  size_t sent = 0;
  while (sent < b.size()) {
    ssize_t r = send(fd, b.data() + sent, b.size() - sent, MSG_NOSIGNAL);
    if (r <= 0) return;
    sent += size_t(r);
  }
}

}  // namespace

Simulator::Simulator(Config config) : config_(std::move(config)) {}

// Stop joins the threads before the members are destroyed. Destroying a std::thread that is still
// joinable would call std::terminate.
Simulator::~Simulator() { Stop(); }

// Every enabled port is bound before any thread starts. When a later bind fails, Stop closes the
// sockets already bound, and error_ names the address and port that failed.
bool Simulator::Start() {
  if (config_.serveJobs) {
    jobFd_ = Bind(config_.address, config_.jobPort, SOCK_STREAM, error_);
    if (jobFd_ < 0) return false;
  }
  if (config_.serveControl) {
    controlFd_ = Bind(config_.address, config_.controlPort, SOCK_STREAM, error_);
    if (controlFd_ < 0) {
      Stop();
      return false;
    }
  }
  if (config_.serveSnmp) {
    snmpFd_ = Bind(config_.address, config_.snmpPort, SOCK_DGRAM, error_);
    if (snmpFd_ < 0) {
      Stop();
      return false;
    }
  }
  if (config_.serveRaw) {
    rawFd_ = Bind(config_.address, config_.rawPort, SOCK_STREAM, error_);
    if (rawFd_ < 0) {
      Stop();
      return false;
    }
  }
  // The threads start only after every bind has succeeded, so a failed Start leaves no thread
  // running.
  if (jobFd_ >= 0) jobThread_ = std::thread([this] { ServeJobs(); });
  if (snmpFd_ >= 0) snmpThread_ = std::thread([this] { ServeSnmp(); });
  if (controlFd_ >= 0) controlThread_ = std::thread([this] { ServeControl(); });
  if (rawFd_ >= 0) rawThread_ = std::thread([this] { ServeRaw(); });
  return true;
}

// The flag is set before the joins so that each loop sees it and returns. The descriptors are
// closed only after the joins, so no thread can poll a descriptor that is already closed. A second
// call finds no joinable thread and every descriptor at -1.
void Simulator::Stop() {
  stop_ = true;
  if (jobThread_.joinable()) jobThread_.join();
  if (snmpThread_.joinable()) snmpThread_.join();
  if (controlThread_.joinable()) controlThread_.join();
  if (rawThread_.joinable()) rawThread_.join();
  if (rawFd_ >= 0) close(rawFd_);
  rawFd_ = -1;
  if (controlFd_ >= 0) close(controlFd_);
  controlFd_ = -1;
  if (jobFd_ >= 0) close(jobFd_);
  if (snmpFd_ >= 0) close(snmpFd_);
  jobFd_ = snmpFd_ = -1;
}

// Replaces any faults still queued. A job connection takes the front fault once its header has
// been read, even when its request then turns out malformed.
void Simulator::ScriptFaults(std::vector<Fault> faults) {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.assign(faults.begin(), faults.end());
}

// Answer consults these replies before the command table. An empty vector makes the command
// produce no reply command at all.
void Simulator::SetReply(uint16_t requestId, std::vector<ReplyCommand> replies) {
  std::lock_guard<std::mutex> lock(mutex_);
  replies_[requestId] = std::move(replies);
}

void Simulator::SetState(const PrinterState& state) {
  std::lock_guard<std::mutex> lock(mutex_);
  config_.state = state;
}

void Simulator::SetSnmp(const SnmpConfig& snmp) {
  std::lock_guard<std::mutex> lock(mutex_);
  config_.snmp = snmp;
}

// Returns a copy taken under the lock. The command table's functions are run against
// config_.state, so the copy includes their changes.
PrinterState Simulator::State() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return config_.state;
}

std::vector<ReceivedJob> Simulator::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

size_t Simulator::SnmpQueries() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return snmpQueries_;
}

// Checks every 5 ms, and once more after the deadline so that a request arriving during the last
// sleep still counts. A zero limit checks only once.
bool Simulator::WaitForRequests(size_t n, std::chrono::milliseconds limit) const {
  auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    if (Requests().size() >= n) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return Requests().size() >= n;
}

// Connections are handled one after another on this thread; a second host waits in the listen
// backlog until the current connection ends. TCP_NODELAY sends small replies, and the single bytes
// of Drip, without Nagle delay.
void Simulator::ServeJobs() {
  while (!stop_) {
    pollfd p{jobFd_, POLLIN, 0};
    if (poll(&p, 1, kPollMs) <= 0) continue;
    int fd = accept4(jobFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    HandleConnection(fd);
    close(fd);
  }
}

// Every datagram that arrives increases the query count, including malformed ones and those
// dropped in Silent mode. The reply goes back to the sender's address after the lock is released.
void Simulator::ServeSnmp() {
  uint8_t buf[2048];
  while (!stop_) {
    pollfd p{snmpFd_, POLLIN, 0};
    if (poll(&p, 1, kPollMs) <= 0) continue;
    sockaddr_storage from{};
    socklen_t fromLen = sizeof from;
    ssize_t n = recvfrom(snmpFd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
    if (n <= 0) continue;
    std::optional<Bytes> answer;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++snmpQueries_;
      answer = AnswerSnmp(Bytes(buf, buf + n), config_.snmp, config_.state);
    }
    if (answer) sendto(snmpFd_, answer->data(), answer->size(), 0, reinterpret_cast<sockaddr*>(&from), fromLen);
  }
}

// Builds reply commands for each request command, in order. A SetReply entry comes first.
// Otherwise a table row's replies function may give several replies, or the row yields one reply,
// with ReplyIdFor choosing its id. A command unknown to both yields nothing. The table functions
// run under the lock with config_.state.
Bytes Simulator::Answer(const ReceivedJob& job, const Fault& fault) {
  std::vector<ReplyCommand> replies;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& c : job.commands) {
      auto custom = replies_.find(c.id);
      if (custom != replies_.end()) {
        replies.insert(replies.end(), custom->second.begin(), custom->second.end());
      } else if (const CommandRow* row = FindCommand(c.id); row && row->replies) {
        auto more = row->replies(config_.state, c.payload);
        replies.insert(replies.end(), more.begin(), more.end());
      } else if (row) {
        const uint16_t replyId = row->ReplyIdFor(config_.state, c.payload);
        replies.push_back(ReplyCommand{replyId, row->reply(config_.state, c.payload)});
      }
    }
  }
  Bytes data;
  // Each reply gets a reply job of its own, and all of them are concatenated into one block's
  // data. For example, three replies produce three reply jobs in a single block.
  if (fault.kind == Fault::SeveralJobsPerBlock) {
    for (const auto& r : replies) {
      Bytes one = ReplyJob(job.jobId, {r});
      data.insert(data.end(), one.begin(), one.end());
    }
  } else {
    data = ReplyJob(job.jobId, replies);
  }
  // The 64 zero bytes lie inside the block's data and are counted in its length field.
  data.resize(data.size() + 64, 0);  // printers pad their replies too
  Bytes out;
  // The foreign block carries the same replies under jobId + 1 and is sent, unpadded, ahead of the
  // right block.
  if (fault.kind == Fault::ForeignJobFirst) {
    Bytes foreign = ReplyJob(job.jobId + 1, replies);
    out = Block(foreign);
  }
  // The noise cycles through 'a' to 'z'; a count of 28 gives "abcdefghijklmnopqrstuvwxyzab". The
  // fault kinds exclude each other, so the noise is the first thing sent.
  if (fault.kind == Fault::GarbageBeforeMarker) {
    for (size_t i = 0; i < fault.count; ++i) out.push_back(uint8_t('a' + i % 26));
  }
  // With 100 bytes of data and count 10, the field claims 110 bytes while only 100 follow.
  uint32_t lengthField = uint32_t(data.size() + (fault.kind == Fault::WrongLength ? fault.count : 0));
  Bytes block = Block(data, lengthField);
  out.insert(out.end(), block.begin(), block.end());
  return out;
}

// The header holds the marker '@@' in bytes 0-1, the block field in bytes 2-3 and the data length
// in bytes 4-7. The whole request must arrive within kRequestReadLimit of this call. If the header
// cannot be read, nothing is recorded and no fault is taken.
void Simulator::HandleConnection(int fd) {
  auto deadline = Clock::now() + kRequestReadLimit;
  uint8_t header[8];
  ReceivedJob job;
  if (!ReadExactly(fd, header, 8, deadline, stop_)) return;
  uint32_t n = Get32(header + 4);
  // The state is copied under the lock so that parsing has a model code without holding the lock
  // during the data read.
  PrinterState state;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    state = config_.state;
  }
  if (header[0] != '@' || header[1] != '@') {
    job.problem = "no block marker";
  } else if (n > kMaxRequestData) {
    job.problem = "block too long";
  } else {
    Bytes data(n);
    if (!ReadExactly(fd, data.data(), n, deadline, stop_)) {
      job.problem = "block ended early";
    } else {
      job = ParseRequestData(data, PaddingForModel(config_.paddingModel >= 0 ? config_.paddingModel : state.modelCode));
      job.blockField = Get16(header + 2);
      // A nonzero block field turns an otherwise readable request into a malformed one, so it
      // receives no answer.
      if (job.wellFormed && job.blockField != 0) {
        job.wellFormed = false;
        job.problem = "block field not zero";
      }
    }
  }
  Fault fault;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Every request whose header arrived is recorded and reported, well formed or not. The fault
    // is taken inside the same lock, so a malformed request also uses one up.
    requests_.push_back(job);
    if (config_.onRequest) config_.onRequest(job);
    if (!faults_.empty()) {
      fault = faults_.front();
      faults_.pop_front();
    }
  }
  if (!job.wellFormed) return;  // a printer ignores what it cannot read

  switch (fault.kind) {
    case Fault::CloseWithoutReply:
      return;
    // SO_LINGER with a zero timeout makes the close in ServeJobs send a reset instead of an
    // orderly end.
    case Fault::Reset: {
      linger l{1, 0};
      setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
      return;
    }
    // Anything the host sends is read and discarded. The hold ends when recv sees the host close,
    // when the simulator stops, or after kSilenceLimit.
    case Fault::Silence: {
      // Hold the connection until the host gives up or the simulator stops.
      auto until = Clock::now() + kSilenceLimit;
      uint8_t sink[256];
      while (!stop_ && Clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, kPollMs) > 0 && recv(fd, sink, sizeof sink, 0) <= 0) return;
      }
      return;
    }
    case Fault::Raw:
      SendAll(fd, fault.raw);
      return;
    // After raw, the byte count (cut to 8 bits) is sent in 64 KiB chunks without blocking. EAGAIN
    // means the host's window is full, so the loop polls for room again; any other error, such as
    // the host closing, ends the fault.
    case Fault::Endless: {
      SendAll(fd, fault.raw);
      Bytes chunk(64 * 1024, uint8_t(fault.count));
      for (auto until = Clock::now() + kSilenceLimit; !stop_ && Clock::now() < until;) {
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, kPollMs) <= 0) continue;
        if (send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN) return;
      }
      return;
    }
    // Sleeps in 5 ms steps so that a stop cuts the delay short, then answers normally.
    case Fault::Delay:
      for (auto until = Clock::now() + std::chrono::milliseconds(fault.millis); !stop_ && Clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      break;
    default:
      break;
  }
  Bytes answer = Answer(job, fault);
  // Applies only when count is below the answer's size; a larger count sends the whole answer.
  if (fault.kind == Fault::Truncate && fault.count < answer.size()) answer.resize(fault.count);
  // After each byte the loop waits millis, sleeping at most 5 ms at a time so a stop interrupts
  // it. With millis 0 the bytes go out back to back.
  if (fault.kind == Fault::Drip) {
    for (uint8_t b : answer) {
      if (stop_ || send(fd, &b, 1, MSG_NOSIGNAL) != 1) return;  // the host gave up
      for (auto until = Clock::now() + std::chrono::milliseconds(fault.millis); !stop_ && Clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint32_t>(fault.millis, 5)));
    }
  } else {
    SendAll(fd, answer);
  }
  // End our side at once (the host sees the end of the stream), then give the
  // host a moment to close its own.
  shutdown(fd, SHUT_WR);
  // Reads until the host closes (recv returns 0) or 200 ms pass, whichever comes first. Closing
  // with unread input would make the kernel reset the connection and could discard the reply.
  auto until = Clock::now() + std::chrono::milliseconds(200);
  uint8_t sink[256];
  while (!stop_ && Clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, kPollMs) > 0 && recv(fd, sink, sizeof sink, 0) <= 0) return;
  }
}

}  // namespace ztsim
