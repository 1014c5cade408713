// Byte layout of the printer's job protocol as the simulated printer sees it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ztsim {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, uint16_t v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}
inline void Put32(Bytes& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}
inline uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
inline uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

constexpr size_t kLeadIn = 2432;
constexpr size_t kStartHeader = 32;
constexpr size_t kEndHeader = 16;

// How a printer model pads the end of a request job.
struct Padding {
  size_t block = 10240;
  size_t zeroRun = 2048;
  bool zeroRunFirst = true;
};
Padding PaddingForModel(int modelCode);
// The total a job of this many bytes (lead-in to job end) must be padded to.
size_t PaddedLength(size_t jobLength, const Padding& p);

struct ReceivedCommand {
  uint16_t id = 0;
  Bytes payload;
};

// One request as it arrived, with what was wrong with it, if anything.
struct ReceivedJob {
  bool wellFormed = false;
  std::string problem;
  uint16_t blockField = 0;
  uint8_t kind = 0;
  uint8_t jobClass = 0;
  uint32_t jobId = 0;
  uint32_t endJobId = 0;
  std::vector<ReceivedCommand> commands;
  size_t dataLength = 0;  // the block's data: lead-in, job and padding
  size_t jobLength = 0;   // lead-in to job end, without the padding
};

// Checks one request block's data (without the 8-byte "@@" header).
ReceivedJob ParseRequestData(const Bytes& data, const Padding& padding);

struct ReplyCommand {
  uint16_t id = 0;
  Bytes payload;
};

Bytes ReplyJob(uint32_t jobId, const std::vector<ReplyCommand>& commands);
Bytes Block(const Bytes& data, uint32_t lengthField);
inline Bytes Block(const Bytes& data) { return Block(data, uint32_t(data.size())); }

}  // namespace ztsim
