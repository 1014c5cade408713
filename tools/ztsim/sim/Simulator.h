// A simulated printer on one loopback address: the job protocol on TCP port
// 48000, the network control protocol on TCP port 48001, the SNMP device-id
// query on UDP port 161, with scripted faults, and print data on the raw
// print port 9100 (what a socket:// queue sends).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/Commands.h"
#include "sim/ControlPort.h"
#include "sim/SnmpAgent.h"
#include "sim/Wire.h"

namespace ztsim {

// What the printer does with one connection of the job port (ScriptFaults)
// or of the control port (ScriptControlFaults).
struct Fault {
  enum Kind {
    None,
    CloseWithoutReply,    // read the request, close
    Silence,              // read the request, never answer
    Delay,                // wait `millis` before answering
    Drip,                 // send the answer one byte at a time, `millis` apart
    Truncate,             // send only the first `count` bytes of the answer, close
    WrongLength,          // the block's length field claims `count` bytes more than it holds
    ForeignJobFirst,      // a reply of another job id (in its own block) before the right one
    SeveralJobsPerBlock,  // one job per reply command, all in one block
    GarbageBeforeMarker,  // `count` bytes of noise before the block marker
    Reset,                // read the request, reset the connection
    Raw,                  // send `raw` instead of the answer, then close
    Endless,              // send `raw`, then the byte `count` without end (until the host closes)
    WrongReplyCommand,    // control port: the reply carries the request's command number
  };
  Fault(Kind k = None, uint32_t ms = 0, size_t n = 0, Bytes bytes = {})
      : kind(k), millis(ms), count(n), raw(std::move(bytes)) {}
  Kind kind = None;
  uint32_t millis = 0;
  size_t count = 0;
  Bytes raw;
};

// One print job as the raw print port received it: every byte of one
// connection, and what reading it as a print stream found.
struct RawJob {
  Bytes data;
  bool wellFormed = false;  // job start, records, job end and padding all as they should be
  size_t records = 0;
  std::string problems;
};

struct Config {
  std::string address = "127.0.0.1";
  uint16_t jobPort = 48000;
  uint16_t snmpPort = 161;
  uint16_t controlPort = 48001;
  uint16_t rawPort = 9100;
  bool serveJobs = true;
  bool serveRaw = true;
  bool serveControl = true;
  bool serveSnmp = true;
  // The model whose padding requests must carry, whatever the state reports
  // (-1: the state's model).
  int paddingModel = -1;
  PrinterState state;
  SnmpConfig snmp;
  // Told of every request as it is recorded, before it is answered (under
  // the simulator's lock, so calls never overlap).
  std::function<void(const ReceivedJob&)> onRequest;
  std::function<void(const ControlRequest&)> onControlRequest;
  // Told of every print job once its connection has ended.
  std::function<void(const RawJob&)> onRawJob;
};

class Simulator {
 public:
  explicit Simulator(Config config);
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // Binds and starts serving; false (with Error()) when a port cannot be bound.
  bool Start();
  void Stop();
  const std::string& Error() const { return error_; }

  // Faults for the next connections, in order; later connections behave.
  void ScriptFaults(std::vector<Fault> faults);
  // Replaces the reply commands to one request command id (none: no reply).
  void SetReply(uint16_t requestId, std::vector<ReplyCommand> replies);
  void SetState(const PrinterState& state);
  // The state as the commands served so far left it.
  PrinterState State() const;
  void SetSnmp(const SnmpConfig& snmp);

  std::vector<ReceivedJob> Requests() const;

  // The control port: faults for its next connections, a reply that replaces
  // the table's for one command (or answers one the table lacks), and the
  // requests it received.
  void ScriptControlFaults(std::vector<Fault> faults);
  void SetControlReply(uint16_t command, ControlReply reply);
  std::vector<ControlRequest> ControlRequests() const;
  size_t SnmpQueries() const;
  // Waits (bounded) until n requests have arrived.
  bool WaitForRequests(size_t n, std::chrono::milliseconds limit) const;

  // The print jobs of the raw print port, in order; waits (bounded) for n.
  std::vector<RawJob> RawJobs() const;
  bool WaitForRawJobs(size_t n, std::chrono::milliseconds limit) const;

 private:
  void ServeJobs();
  void ServeSnmp();
  void HandleConnection(int fd);
  Bytes Answer(const ReceivedJob& job, const Fault& fault);
  void ServeControl();
  void HandleControlConnection(int fd);
  void ServeRaw();

  Config config_;
  std::string error_;
  std::atomic<bool> stop_{false};
  int jobFd_ = -1;
  int snmpFd_ = -1;
  std::thread jobThread_, snmpThread_;
  mutable std::mutex mutex_;
  std::deque<Fault> faults_;
  std::map<uint16_t, std::vector<ReplyCommand>> replies_;
  std::vector<ReceivedJob> requests_;
  size_t snmpQueries_ = 0;
  int controlFd_ = -1;
  std::thread controlThread_;
  std::deque<Fault> controlFaults_;
  std::map<uint16_t, ControlReply> controlReplies_;
  std::vector<ControlRequest> controlRequests_;
  int rawFd_ = -1;
  std::thread rawThread_;
  std::vector<RawJob> rawJobs_;
};

}  // namespace ztsim
