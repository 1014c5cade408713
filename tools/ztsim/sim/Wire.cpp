/*
 * Checks and builds the byte frames of the job protocol. ParseRequestData walks one request
 * block's data in order: zero lead-in, 32-byte job start, "##" commands, 16-byte job end, then
 * zero padding whose total must match the model's Padding. It stops at the first fault and records
 * it in ReceivedJob::problem. ReplyJob writes the same start, command and end layout for a reply,
 * and Block puts the 8-byte "@@" header in front of any data.
 */
#include "sim/Wire.h"

#include <cstring>

namespace ztsim {

namespace {
// The start and end markers differ only in their last byte.
const uint8_t kStart[5] = {0x1B, '|', '1', '0', '@'};
const uint8_t kEnd[5] = {0x1B, '|', '1', '0', '$'};

// Checks the half-open range [from, to); an empty range counts as all zero.
bool AllZero(const Bytes& d, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i)
    if (d[i] != 0) return false;
  return true;
}
}  // namespace

// Model codes 1 to 7 pad to 2048-byte blocks with the zero run after the rounding; every other
// code keeps the Padding defaults.
Padding PaddingForModel(int modelCode) {
  if (modelCode >= 1 && modelCode <= 7) return Padding{2048, 2048, false};
  return Padding{};
}

// A length that is already a whole number of blocks still gains a full block. Defaults, n = 3000:
// 3000 + 2048 = 5048, rounded up to 10240. Models 1 to 7, n = 3000: rounded to 4096, then plus
// 2048 gives 6144.
size_t PaddedLength(size_t n, const Padding& p) {
  if (p.zeroRunFirst) {
    n += p.zeroRun;
    return n + p.block - n % p.block;
  }
  return n + p.block - n % p.block + p.zeroRun;
}

ReceivedJob ParseRequestData(const Bytes& d, const Padding& padding) {
  ReceivedJob job;
  job.dataLength = d.size();
  // Each check returns at once through this, so a problem stops the parse and wellFormed stays
  // false.
  auto fail = [&](const char* why) {
    job.problem = why;
    return job;
  };
  if (d.size() < kLeadIn + kStartHeader + kEndHeader) return fail("too short for a job");
  if (!AllZero(d, 0, kLeadIn)) return fail("lead-in is not all zero");
  size_t at = kLeadIn;
  if (std::memcmp(&d[at], kStart, 5) != 0) return fail("no job start after the lead-in");
  job.kind = d[at + 5];
  job.jobClass = d[at + 6];
  job.jobId = Get32(&d[at + 8]);
  // Job start: five marker bytes, kind, class, one zero byte, a 32-bit id, then zero up to byte
  // 32.
  if (d[at + 7] != 0 || !AllZero(d, at + 12, at + kStartHeader)) return fail("job start reserved bytes not zero");
  at += kStartHeader;
  // Each command is "##", a 16-bit id and a 32-bit payload length, followed by the payload; the
  // first byte pair other than "##" ends the list.
  while (at + 2 <= d.size() && d[at] == '#' && d[at + 1] == '#') {
    if (at + 8 > d.size()) return fail("command header cut off");
    ReceivedCommand c;
    c.id = Get16(&d[at + 2]);
    uint64_t n = Get32(&d[at + 4]);
    if (at + 8 + n > d.size()) return fail("command payload runs past the data");
    c.payload.assign(d.begin() + long(at + 8), d.begin() + long(at + 8 + n));
    job.commands.push_back(std::move(c));
    at += 8 + size_t(n);
  }
  if (at + kEndHeader > d.size() || std::memcmp(&d[at], kEnd, 5) != 0) return fail("no job end after the commands");
  // Job end mirrors the start: marker, three zero bytes, the 32-bit id at +8, zero to byte 16.
  if (d[at + 5] != 0 || d[at + 6] != 0 || d[at + 7] != 0 || !AllZero(d, at + 12, at + kEndHeader))
    return fail("job end reserved bytes not zero");
  job.endJobId = Get32(&d[at + 8]);
  if (job.endJobId != job.jobId) return fail("job end id differs from job start id");
  at += kEndHeader;
  job.jobLength = at;
  if (!AllZero(d, at, d.size())) return fail("padding is not all zero");
  if (d.size() != PaddedLength(at, padding)) return fail("padding does not fit the model");
  job.wellFormed = true;
  return job;
}

Bytes ReplyJob(uint32_t jobId, const std::vector<ReplyCommand>& commands) {
  Bytes b(kStart, kStart + 5);
  b.push_back(0x0C);
  b.push_back(0x43);
  b.push_back(0);
  Put32(b, jobId);
  // Fills the job start to its 32 bytes, the same layout ParseRequestData checks.
  b.resize(kStartHeader, 0);
  for (const auto& c : commands) {
    b.push_back('#');
    b.push_back('#');
    Put16(b, c.id);
    Put32(b, uint32_t(c.payload.size()));
    b.insert(b.end(), c.payload.begin(), c.payload.end());
  }
  b.insert(b.end(), kEnd, kEnd + 5);
  b.resize(b.size() + 3, 0);
  Put32(b, jobId);
  b.resize(b.size() + 4, 0);
  return b;
}

Bytes Block(const Bytes& data, uint32_t lengthField) {
  // "@@", two zero bytes and the 32-bit length make the 8-byte header; lengthField may differ from
  // the size of the data.
  Bytes b{'@', '@', 0, 0};
  Put32(b, lengthField);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

}  // namespace ztsim
