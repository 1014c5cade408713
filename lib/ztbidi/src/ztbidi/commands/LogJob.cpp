/*
 * Requests the printer log and reassembles its numbered packets. FetchLog::CreateJob wraps the log
 * request in a control job. Each reply command goes to FetchLogResponseParser::OnCommand, which
 * parses the packet with ParsePayload and hands it to the sink if it is next in turn; otherwise it
 * keeps a copy in cache_ until the gap closes. expected_ is the next sequence number owed to the
 * sink, and IsComplete turns true once the packet flagged last has been delivered.
 */
#include "commands/LogJob.h"

#include "ByteUtils.h"
#include "Error.h"
#include "commands/ControlJob.h"

namespace ZtBidi::commands {

namespace {
constexpr size_t kPacketHeaderSize = 16;
}

Ztq2RequestJob FetchLog::CreateJob(uint32_t jobId) {
  Ztq2RequestJob job;
  job.start = JobStartForControlJob(jobId);
  job.commands.push_back(FetchLogRequest());
  job.end = JobEndForControlJob(jobId);
  return job;
}

FetchLogResponse ParsePayload(SequenceRef<uint8_t> payload) {
  // Header: code at 0, sequence at 4, data size at 8 and the last flag at byte 12. Bytes 13-15 are
  // not read.
  Error::VerifyResponse(payload.size() >= kPacketHeaderSize);
  FetchLogResponse r;
  const uint8_t* p = payload.data();
  r.code = GetU32(p);
  r.sequence = GetU32(p + 4);
  r.size = GetU32(p + 8);
  r.last = p[12] != 0;
  // Widened to 64 bits so that a size near 2^32 cannot wrap the sum.
  Error::VerifyResponse(uint64_t(payload.size()) >= uint64_t(kPacketHeaderSize) + r.size);
  // The view points into the command payload, so a packet that must wait is copied before being
  // kept.
  r.data = payload.substr(kPacketHeaderSize, r.size);
  return r;
}

void FetchLogResponseParser::Deliver(const uint8_t* data, size_t size) {
  // Once the sink declines, later packets are still counted but not passed on, so completion is
  // still detected.
  if (!declined_ && !sink_(data, size)) declined_ = true;
  ++expected_;
}

bool FetchLogResponseParser::ConsumeCache() {
  // A waiting packet whose number came again and was delivered directly is stale.
  while (!cache_.empty() && cache_.begin()->first < expected_) {
    cachedBytes_ -= cache_.begin()->second.data.size();
    cache_.erase(cache_.begin());
  }
  while (!cache_.empty() && cache_.begin()->first == expected_) {
    auto first = cache_.begin();
    Cached packet = std::move(first->second);
    cache_.erase(first);
    cachedBytes_ -= packet.data.size();
    Deliver(packet.data.data(), packet.data.size());
    // Stops at the last packet; anything cached behind it is never delivered.
    if (packet.last) return true;
  }
  return false;
}

void FetchLogResponseParser::OnCommand(const Command& command) {
  if (command.id != kLogPacketReplyId) return;
  FetchLogResponse packet = ParsePayload(SequenceRef<uint8_t>(command.payload));
  // Example: packets arriving as 1, 2, 0 leave 1 and 2 cached. Packet 0 is delivered directly, and
  // ConsumeCache then delivers 1 and 2.
  if (packet.sequence == expected_) {
    Deliver(packet.data.data(), packet.data.size());
    if (packet.last || ConsumeCache()) complete_ = true;
    return;
  }
  // A packet already delivered, or one already waiting, is a repeat: dropping
  // it keeps it from holding back the packets behind it.
  if (packet.sequence < expected_ || cache_.count(packet.sequence)) return;
  // Past 4096 waiting packets or 64 MiB of waiting data, the whole log fails with the response
  // error.
  Error::VerifyResponse(cache_.size() < kMaxCachedLogPackets &&
                        cachedBytes_ + packet.data.size() <= kMaxCachedLogBytes);
  cache_.emplace(packet.sequence, Cached{packet.last, packet.data.to_vector()});
  cachedBytes_ += packet.data.size();
}

}  // namespace ZtBidi::commands
