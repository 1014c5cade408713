// The control port's command table and connections.
#include "sim/ControlPort.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "sim/Simulator.h"
#include "sim/StatusRecords.h"

namespace ztsim {

namespace {

using Clock = std::chrono::steady_clock;
// Poll slice length; every wait loop rechecks stop_ at least this often.
constexpr int kPollMs = 50;
// Caps the request payload allocation at 1 MiB before the payload is read.
constexpr size_t kMaxRequestPayload = 1 << 20;
constexpr auto kRequestReadLimit = std::chrono::seconds(30);
constexpr auto kSilenceLimit = std::chrono::seconds(60);

// The reply is the status record of kind K, seeded by statusSeed, with the result code narrowed to
// one byte.
template <StatusKind K>
Bytes Status(PrinterState& s, const Bytes&) {
  return BuildStatusRecord(K, s.statusSeed, uint8_t(s.resultCode)).bytes;
}

// A configuration command's reply: the big-endian result word.
Bytes ResultWord(PrinterState& s, const Bytes&) {
  Bytes b;
  Put32(b, uint32_t(s.resultCode));
  return b;
}

// The job port's row for the same information.
template <uint16_t JobRequest>
Bytes AsJobPort(PrinterState& s, const Bytes& request) {
  // Reuses the job port's builder so both ports answer from the same state. For example, control
  // command 11 answers with job request 151's payload, which also records since and size from the
  // request.
  const CommandRow* row = FindCommand(JobRequest);
  return row->reply(s, request);
}

// Waits in 50 ms poll slices so stop and the deadline are checked between reads. Returns false on
// peer close, recv error, stop or a passed deadline, leaving out only partly filled.
bool ReadExactly(int fd, uint8_t* out, size_t n, Clock::time_point deadline, const std::atomic<bool>& stop) {
  size_t got = 0;
  while (got < n) {
    if (stop || Clock::now() > deadline) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, kPollMs) <= 0) continue;
    ssize_t r = recv(fd, out + got, n - got, 0);
    if (r <= 0) return false;
    got += size_t(r);
  }
  return true;
}

// Gives up silently on the first failed send. MSG_NOSIGNAL keeps a closed peer from raising
// SIGPIPE.
void SendAll(int fd, const Bytes& b) {
  size_t sent = 0;
  while (sent < b.size()) {
    ssize_t r = send(fd, b.data() + sent, b.size() - sent, MSG_NOSIGNAL);
    if (r <= 0) return;
    sent += size_t(r);
  }
}

// Waits until the host closes, the limit passes or the simulator stops.
void HoldUntilClosed(int fd, Clock::duration limit, const std::atomic<bool>& stop) {
  // Incoming bytes are read and thrown away; it returns early once recv reports close or error.
  auto until = Clock::now() + limit;
  uint8_t sink[256];
  while (!stop && Clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, kPollMs) > 0 && recv(fd, sink, sizeof sink, 0) <= 0) return;
  }
}

// Noise with single '@' bytes in it, never two in a row and never last.
Bytes Garbage(size_t n) {
  // For example, n = 5 gives "@bc@e"; n = 4 gives "@bcd", because the '@' at index 3 would be
  // last.
  Bytes b;
  for (size_t i = 0; i < n; ++i) b.push_back(i % 3 == 0 && i + 1 < n ? uint8_t('@') : uint8_t('a' + i % 26));
  return b;
}

}  // namespace

const std::vector<ControlRow>& ControlTable() {
  using K = StatusKind;
  // Each row holds the request command, reply command, name, required payload size and builder.
  // The vector is built once as a static.
  static const std::vector<ControlRow> rows = {
      {7, 0x107, "realtime status", 4, Status<K::Realtime>},
      {10, 0x10A, "extended realtime status", 4, Status<K::RealtimeEx>},
      {13, 0x10D, "ZTQ8 realtime status", 4, Status<K::Ztq8Realtime>},
      {19, 0x113, "ZTQ8HV realtime status", 4, Status<K::Ztq8HvRealtime>},
      {24, 0x118, "enhanced ZTQ8HV realtime status", 4, Status<K::Ztq8HvEnhanceRealtime>},
      {23, 0x117, "enhanced ZTQ8HV extended status", 4, Status<K::Ztq8HvEnhanceEx>},
      {32, 0x137, "ZTQ510 realtime status", 4, Status<K::Ztq510Realtime>},
      {33, 0x13A, "ZTQ510 extended realtime status", 4, Status<K::Ztq510RealtimeEx>},
      {12, 0x10C, "live status", 4, Status<K::Live>},
      {14, 0x10E, "ZTQ8 live status", 4, Status<K::Ztq8Live>},
      {20, 0x114, "ZTQ8HV live status", 4, Status<K::Ztq8HvLive>},
      {22, 0x116, "enhanced ZTQ8HV live status", 4, Status<K::Ztq8HvEnhanceLive>},
      {35, 0x13E, "ZTQ510 live status", 4, Status<K::Ztq510Live>},
      {25, 0x119, "ink versions", 4, AsJobPort<168>},
      {9, 0x109, "ink cartridge status", 4, AsJobPort<142>},
      {11, 0x10B, "parts log", 8, AsJobPort<151>},
      {1, 0x101, "configuration 1", 4, ResultWord},
      {2, 0x102, "configuration 2", 4, ResultWord},
      {3, 0x103, "configuration 3", 4, ResultWord},
      {4, 0x104, "configuration 4", 4, ResultWord},
      {5, 0x105, "configuration 5", 4, ResultWord},
      {6, 0x106, "configuration 6", 4, ResultWord},
      {8, 0x108, "configuration 8", 4, ResultWord},
  };
  return rows;
}

const ControlRow* FindControlCommand(uint16_t command) {
  // Linear scan; the first row with the command wins, and nullptr means the command is unknown.
  for (const auto& row : ControlTable())
    if (row.command == command) return &row;
  return nullptr;
}

Bytes StatusRecord792(const PrinterState& s) {
  Bytes b = BuildStatusRecord(StatusKind::Ztq8HvEnhanceRealtime, s.statusSeed).bytes;
  // Resizing first pads with zeros or cuts to 792, so the four-byte word copied below always has
  // room. The word overwrites the record's first four bytes.
  b.resize(792, 0);
  // The status word, big-endian, ahead of the fields.
  Bytes word;
  Put32(word, uint32_t(s.resultCode));
  std::copy(word.begin(), word.end(), b.begin());
  return b;
}

// Builds an 8-byte header followed by the payload. lengthField may differ from the payload size,
// which is how the WrongLength fault is sent.
Bytes ControlFrame(uint16_t command, const Bytes& payload, uint32_t lengthField) {
  Bytes b{'@', '@'};
  Put16(b, command);
  Put32(b, lengthField);
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

void Simulator::ScriptControlFaults(std::vector<Fault> faults) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Replaces any faults still queued; each answered or unanswered connection whose header arrived
  // takes one from the front.
  controlFaults_.assign(faults.begin(), faults.end());
}

void Simulator::SetControlReply(uint16_t command, ControlReply reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Overrides the table row for this command, but only for well-formed requests.
  controlReplies_[command] = std::move(reply);
}

std::vector<ControlRequest> Simulator::ControlRequests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Returns a copy taken under the lock, so callers can read it while connections are served.
  return controlRequests_;
}

// Connections are served one at a time on this thread, so a slow fault delays the next accept. The
// poll lets stop_ end the loop within 50 ms.
void Simulator::ServeControl() {
  while (!stop_) {
    pollfd p{controlFd_, POLLIN, 0};
    if (poll(&p, 1, kPollMs) <= 0) continue;
    int fd = accept4(controlFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    int one = 1;
    // TCP_NODELAY sends small writes at once, which the byte-by-byte Drip fault needs.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    HandleControlConnection(fd);
    close(fd);
  }
}

void Simulator::HandleControlConnection(int fd) {
  // One 30 s deadline covers both the header read and the payload read.
  const auto deadline = Clock::now() + kRequestReadLimit;
  uint8_t header[8];
  ControlRequest request;
  if (!ReadExactly(fd, header, sizeof header, deadline, stop_)) return;
  // The command and length are read before the marker is checked, so even a request without the
  // marker is recorded with its command.
  request.command = Get16(header + 2);
  const uint32_t n = Get32(header + 4);
  const ControlRow* row = FindControlCommand(request.command);
  if (header[0] != '@' || header[1] != '@') {
    request.problem = "no frame marker";
  } else if (n > kMaxRequestPayload) {
    request.problem = "frame too long";
  } else {
    // The length is only trusted after the 1 MiB cap above.
    request.payload.resize(n);
    if (!ReadExactly(fd, request.payload.data(), n, deadline, stop_)) {
      request.problem = "frame ended early";
    } else if (row && n != row->payloadSize) {
      request.problem = "payload of " + std::to_string(n) + " bytes";
    } else {
      request.wellFormed = true;
    }
  }

  Fault fault;
  ControlReply reply;
  bool answer = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Every request is recorded, even a malformed one. The callback runs with mutex_ held, so it
    // must not call the locking methods above.
    controlRequests_.push_back(request);
    if (config_.onControlRequest) config_.onControlRequest(request);
    // The fault is taken here even if the request ends up unanswered, so a malformed request uses
    // up its scripted fault.
    if (!controlFaults_.empty()) {
      fault = controlFaults_.front();
      controlFaults_.pop_front();
    }
    if (request.wellFormed) {
      auto custom = controlReplies_.find(request.command);
      if (custom != controlReplies_.end()) {
        reply = custom->second;
        answer = true;
      } else if (row) {
        // The builder runs under the lock on config_.state. The reply command is the row's reply
        // id.
        reply = ControlReply{row->reply, row->build(config_.state, request.payload)};
        answer = true;
      }
    }
  }
  // A printer ignores what it cannot read, and commands it does not know.
  if (!answer) return;

  switch (fault.kind) {
    case Fault::CloseWithoutReply:
      return;
    case Fault::Reset: {
      // A zero linger makes the coming close() reset the connection instead of ending it normally.
      linger l{1, 0};
      setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
      return;
    }
    case Fault::Silence:
      // Keeps the connection open without replying for up to 60 s, until the host closes or the
      // simulator stops.
      HoldUntilClosed(fd, kSilenceLimit, stop_);
      return;
    case Fault::Raw:
      // Sends fault.raw in place of the reply frame.
      SendAll(fd, fault.raw);
      shutdown(fd, SHUT_WR);
      HoldUntilClosed(fd, std::chrono::milliseconds(200), stop_);
      return;
    case Fault::Delay:
      // Sleeps in 5 ms slices so a stop cuts the delay short, then answers normally.
      for (auto until = Clock::now() + std::chrono::milliseconds(fault.millis); !stop_ && Clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      break;
    case Fault::WrongReplyCommand:
      reply.command = request.command;  // the request's number echoed
      break;
    default:
      break;
  }
  Bytes out;
  // The garbage is sent ahead of the "@@" frame.
  if (fault.kind == Fault::GarbageBeforeMarker) out = Garbage(fault.count);
  const uint32_t lengthField =
      uint32_t(reply.payload.size() + (fault.kind == Fault::WrongLength ? fault.count : 0));
  const Bytes frame = ControlFrame(reply.command, reply.payload, lengthField);
  out.insert(out.end(), frame.begin(), frame.end());
  // Truncate cuts the whole output, garbage included; a count at or above its size sends
  // everything.
  if (fault.kind == Fault::Truncate && fault.count < out.size()) out.resize(fault.count);
  if (fault.kind == Fault::Drip) {
    // Sends one byte per send, pausing millis between bytes; a stop ends the reply midway.
    for (uint8_t b : out) {
      if (stop_) return;
      SendAll(fd, Bytes{b});
      if (fault.millis) std::this_thread::sleep_for(std::chrono::milliseconds(fault.millis));
    }
  } else {
    SendAll(fd, out);
  }
  // Closing the write side marks the end of the reply. The host then gets up to 200 ms to close
  // before the caller closes the socket.
  shutdown(fd, SHUT_WR);
  HoldUntilClosed(fd, std::chrono::milliseconds(200), stop_);
}

}  // namespace ztsim
