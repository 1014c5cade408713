// Reading reply jobs back, from bytes or straight from the connection, and the
// "@@" blocks that carry jobs over the TCP job port.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <vector>

#include "Ztq2Job.h"

namespace ZtBidi {

using CommandCallback = std::function<void(const Command&)>;
// Payload pieces of at most 1024 bytes, then (nullptr, 0) at the command's end.
using PayloadPieceCallback = std::function<void(uint32_t id, const uint8_t* data, size_t size)>;

constexpr size_t kPayloadPieceSize = 1024;
constexpr size_t kNetworkBlockHeaderSize = 8;
// What a printer may make the host read. The longest sound reply (a whole
// printer log or parts log) is a few MiB; anything past these bounds is a
// fault (1006), never a reason to keep reading or growing.
// Bytes skipped while looking for a marker, zero padding included.
constexpr uint64_t kMaxSkippedBytes = 1 << 20;
// The length one reply command or one "@@" block may claim.
constexpr uint64_t kMaxReplyBytes = 64ull << 20;
// Every byte read in one exchange, other jobs' replies included.
constexpr uint64_t kMaxExchangeBytes = 256ull << 20;

// Every job from the start of the bytes; stops quietly at the first that
// cannot be parsed (the zero padding after the last job included).
std::vector<Ztq2Job> ParseZtq2Job(const std::vector<uint8_t>& bytes);
// One job from the stream; any fault is Error 1006.
Ztq2Job ParseZtq2Job(std::istream& in);

// Reads one job; its commands reach the callback only when its id is jobId.
// Returns the number of commands handed over.
size_t WalkZtq2Job(uint32_t jobId, std::istream& in, const CommandCallback& callback);
size_t WalkZtq2Job(uint32_t jobId, std::istream& in, const PayloadPieceCallback& callback);

std::vector<uint8_t> SerializeAsZtq2NetworkBidi(const std::vector<uint8_t>& job);
// The data of the first block found in the bytes.
std::vector<uint8_t> ParseZtq2NetworkBidi(const std::vector<uint8_t>& bytes);
// The jobs of the next block on the stream.
std::vector<Ztq2Job> ParseZtq2NetworkBidi(std::istream& in);

size_t WalkZtq2NetworkBidi(uint32_t jobId, std::istream& in, const CommandCallback& callback);
size_t WalkZtq2NetworkBidi(uint32_t jobId, std::istream& in, const PayloadPieceCallback& callback);

}  // namespace ZtBidi
