// The printer log: one request, answered by numbered packets that may arrive
// out of order and are handed to the caller's sink in sequence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "SequenceRef.h"
#include "Ztq2Job.h"

namespace ZtBidi::commands {

constexpr uint16_t kLogPacketReplyId = 6;

// Packets ahead of their turn that one exchange keeps at most; a printer that
// sends more has lost the thread and the log is refused.
constexpr size_t kMaxCachedLogPackets = 4096;
constexpr uint64_t kMaxCachedLogBytes = 64ull << 20;

struct FetchLogResponse {
  uint32_t code = 0;  // not examined
  uint32_t sequence = 0;
  uint32_t size = 0;
  bool last = false;
  SequenceRef<uint8_t> data;  // into the parsed payload
};

class FetchLog {
 public:
  // Control-job start, request 35 (8 zero bytes, one reply), control-job end.
  static Ztq2RequestJob CreateJob(uint32_t jobId);
};

// One packet: at least 16 bytes and 16 + data size; error 1006 otherwise.
FetchLogResponse ParsePayload(SequenceRef<uint8_t> payload);

// True to go on, false to decline further data.
using LogSink = std::function<bool(const uint8_t* data, size_t size)>;

class FetchLogResponseParser {
 public:
  explicit FetchLogResponseParser(LogSink sink) : sink_(std::move(sink)) {}

  // Every reply command in the order received; only packets (id 6) count.
  void OnCommand(const Command& command);
  bool IsComplete() const { return complete_; }

 private:
  struct Cached {
    bool last;
    std::vector<uint8_t> data;
  };

  void Deliver(const uint8_t* data, size_t size);
  // Delivers cached packets while they are next in turn; true when the last went.
  bool ConsumeCache();

  LogSink sink_;
  uint64_t expected_ = 0;
  std::map<uint32_t, Cached> cache_;  // ordered by sequence number
  uint64_t cachedBytes_ = 0;
  bool complete_ = false;
  bool declined_ = false;
};

}  // namespace ZtBidi::commands
