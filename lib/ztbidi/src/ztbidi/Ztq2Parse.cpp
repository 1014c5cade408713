#include "Ztq2Parse.h"

#include <algorithm>
#include <cstring>

#include "ByteUtils.h"
#include "Error.h"

namespace ZtBidi {

namespace {

constexpr uint8_t kStartMarker[5] = {0x1B, 0x7C, 0x31, 0x30, 0x40};
constexpr uint8_t kEndMarker[5] = {0x1B, 0x7C, 0x31, 0x30, 0x24};
constexpr int kEof = std::char_traits<char>::eof();
// Bytes collected from the peer at a time: a length field never sizes a buffer up front.
constexpr size_t kGrowStep = 64 * 1024;
// A payload cut off by the end of the bytes is completed with zeros, but only
// this far: a wild length must not become a wild allocation.
constexpr uint64_t kMaxZeroFill = 1 << 20;

[[noreturn]] void Bad() { throw Error::IncorrectResponse(); }

// Byte access to a stream's buffer; exceptions of the buffer (the transport's
// timeouts) pass through.
class StreamReader {
 public:
  explicit StreamReader(std::istream& in) : buf_(in.rdbuf()) {
    if (!buf_) Bad();
  }
  int Peek() { return buf_->sgetc(); }
  int Get() { return buf_->sbumpc(); }
  size_t Read(uint8_t* out, size_t n) {
    return static_cast<size_t>(buf_->sgetn(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n)));
  }
  void ReadExactly(uint8_t* out, size_t n) {
    if (Read(out, n) != n) Bad();
  }
  // Scans past the first occurrence of marker; the stream ending first, or
  // too many bytes before it, is a fault.
  void SkipPast(const uint8_t* marker, size_t size) {
    size_t matched = 0;
    uint64_t scanned = 0;
    while (matched < size) {
      int c = Get();
      if (c == kEof || ++scanned > kMaxSkippedBytes + size) Bad();
      if (static_cast<uint8_t>(c) == marker[matched]) {
        ++matched;
      } else {
        matched = static_cast<uint8_t>(c) == marker[0] ? 1 : 0;
      }
    }
  }
  void SkipZeros() {
    uint64_t skipped = 0;
    while (Peek() == 0) {
      if (++skipped > kMaxSkippedBytes) Bad();
      Get();
    }
  }
  uint32_t ReadU32() {
    uint8_t b[4];
    ReadExactly(b, 4);
    return GetU32(b);
  }

 private:
  std::streambuf* buf_;
};

JobStart ReadStart(StreamReader& r) {
  r.SkipPast(kStartMarker, sizeof kStartMarker);
  uint8_t h[27];
  r.ReadExactly(h, sizeof h);
  // Offsets within the 32-byte header, less the 5 marker bytes.
  return JobStart{h[0], h[1], GetU32(h + 3)};
}

JobEnd ReadEnd(StreamReader& r) {
  uint8_t h[16];
  r.ReadExactly(h, sizeof h);
  if (std::memcmp(h, kEndMarker, sizeof kEndMarker) != 0) Bad();
  return JobEnd{h[5], GetU32(h + 8)};
}

// At a "#": checks the second "#" and reads the id and the payload length.
void ReadCommandHeader(StreamReader& r, uint16_t& id, uint32_t& length) {
  r.Get();
  if (r.Get() != '#') Bad();
  uint8_t b[4];
  if (r.Read(b, 2) != 2 || r.Peek() == kEof) Bad();
  id = GetU16(b);
  if (r.Read(b, 4) != 4 || r.Peek() == kEof) Bad();
  length = GetU32(b);
}

void CheckLength(uint64_t length) {
  if (length > kMaxReplyBytes) Bad();
}

void ReadPayload(StreamReader& r, uint32_t length, std::vector<uint8_t>& payload) {
  CheckLength(length);
  payload.clear();
  uint64_t left = length;
  while (left > 0) {
    size_t step = static_cast<size_t>(std::min<uint64_t>(left, kGrowStep));
    size_t at = payload.size();
    payload.resize(at + step);
    size_t got = r.Read(payload.data() + at, step);
    if (got != step) Bad();
    left -= step;
  }
}

// Walks the commands of one job; deliver(id, length) reads each payload.
template <typename Deliver>
size_t WalkJob(uint32_t jobId, StreamReader& r, JobStart* startOut, JobEnd* endOut, Deliver deliver) {
  JobStart start = ReadStart(r);
  bool wanted = start.jobId == jobId;
  size_t count = 0;
  r.SkipZeros();
  while (r.Peek() == '#') {
    uint16_t id;
    uint32_t length;
    ReadCommandHeader(r, id, length);
    deliver(wanted, id, length);
    if (wanted) ++count;
    r.SkipZeros();
  }
  JobEnd end = ReadEnd(r);
  if (startOut) *startOut = start;
  if (endOut) *endOut = end;
  return count;
}

size_t WalkPieces(uint32_t jobId, StreamReader& r, const PayloadPieceCallback& callback) {
  uint8_t piece[kPayloadPieceSize];
  return WalkJob(jobId, r, nullptr, nullptr, [&](bool wanted, uint16_t id, uint32_t length) {
    CheckLength(length);
    uint64_t left = length;
    do {
      size_t step = static_cast<size_t>(std::min<uint64_t>(left, kPayloadPieceSize));
      r.ReadExactly(piece, step);
      if (wanted) callback(id, piece, step);
      left -= step;
      // The last piece is short, or empty when the length is a multiple of 1024.
      if (step < kPayloadPieceSize) break;
    } while (true);
    if (wanted) callback(id, nullptr, 0);
  });
}

size_t WalkCommands(uint32_t jobId, StreamReader& r, const CommandCallback& callback) {
  Command command;
  return WalkJob(jobId, r, nullptr, nullptr, [&](bool wanted, uint16_t id, uint32_t length) {
    command.id = id;
    ReadPayload(r, length, command.payload);
    if (wanted) callback(command);
  });
}

void SkipBlockHeader(StreamReader& r) {
  r.SkipPast(reinterpret_cast<const uint8_t*>("@@"), 2);
  uint8_t b[6];
  r.ReadExactly(b, sizeof b);  // the 16-bit field and the length, both unused
}

// Reading one job from bytes, lenient where the end of the data cuts a field short.
class ByteCursor {
 public:
  explicit ByteCursor(const std::vector<uint8_t>& b) : b_(b) {}
  size_t pos = 0;
  size_t Left() const { return b_.size() - pos; }
  bool AtEnd() const { return pos >= b_.size(); }
  uint8_t At(size_t i) const { return i < b_.size() ? b_[i] : 0; }
  // Big-endian value of n bytes; missing bytes are 0.
  uint32_t Take(size_t n) {
    uint32_t v = 0;
    for (size_t i = 0; i < n; ++i) v = (v << 8) | At(pos + i);
    pos += n;
    return v;
  }
  void SkipZeros() {
    while (!AtEnd() && b_[pos] == 0) ++pos;
  }
  const std::vector<uint8_t>& b_;
};

bool ParseOneJob(ByteCursor& c, Ztq2Job& job) {
  const auto& b = c.b_;
  auto it = std::search(b.begin() + static_cast<std::ptrdiff_t>(c.pos), b.end(), kStartMarker, kStartMarker + 5);
  if (it == b.end()) return false;
  size_t header = static_cast<size_t>(it - b.begin());
  if (header + 5 >= b.size()) return false;  // at least one byte must follow the marker
  job.start = JobStart{c.At(header + 5), c.At(header + 6), 0};
  c.pos = header + 8;
  job.start.jobId = c.Take(4);
  c.pos = header + kJobStartSize;
  job.commands.clear();
  c.SkipZeros();
  while (!c.AtEnd() && b[c.pos] == '#') {
    if (c.At(c.pos + 1) != '#') return false;
    c.pos += 2;
    if (c.Left() == 0) return false;
    Command cmd;
    cmd.id = static_cast<uint16_t>(c.Take(2));
    if (c.AtEnd()) return false;
    uint32_t n = c.Take(4);
    if (c.AtEnd()) return false;
    uint64_t have = std::min<uint64_t>(n, c.Left());
    if (n - have > kMaxZeroFill) return false;
    cmd.payload.assign(b.begin() + static_cast<std::ptrdiff_t>(c.pos),
                       b.begin() + static_cast<std::ptrdiff_t>(c.pos + have));
    cmd.payload.resize(n, 0);
    c.pos += static_cast<size_t>(have);
    job.commands.push_back(std::move(cmd));
    c.SkipZeros();
  }
  if (c.AtEnd()) return false;
  for (size_t i = 0; i < 5; ++i)
    if (c.At(c.pos + i) != kEndMarker[i]) return false;
  job.end = JobEnd{c.At(c.pos + 5), 0};
  size_t endAt = c.pos;
  c.pos = endAt + 8;
  job.end.jobId = c.Take(4);
  c.pos = std::min(endAt + kJobEndSize, b.size());
  return true;
}

}  // namespace

std::vector<Ztq2Job> ParseZtq2Job(const std::vector<uint8_t>& bytes) {
  std::vector<Ztq2Job> jobs;
  ByteCursor c(bytes);
  Ztq2Job job;
  while (!c.AtEnd() && ParseOneJob(c, job)) jobs.push_back(job);
  return jobs;
}

Ztq2Job ParseZtq2Job(std::istream& in) {
  StreamReader r(in);
  Ztq2Job job;
  WalkJob(0, r, &job.start, &job.end, [&](bool, uint16_t id, uint32_t length) {
    Command c;
    c.id = id;
    ReadPayload(r, length, c.payload);
    job.commands.push_back(std::move(c));
  });
  return job;
}

size_t WalkZtq2Job(uint32_t jobId, std::istream& in, const CommandCallback& callback) {
  StreamReader r(in);
  return WalkCommands(jobId, r, callback);
}

size_t WalkZtq2Job(uint32_t jobId, std::istream& in, const PayloadPieceCallback& callback) {
  StreamReader r(in);
  return WalkPieces(jobId, r, callback);
}

std::vector<uint8_t> SerializeAsZtq2NetworkBidi(const std::vector<uint8_t>& job) {
  Error::VerifyArgument(job.size() <= UINT32_MAX);
  std::vector<uint8_t> out(kNetworkBlockHeaderSize, 0);
  out[0] = '@';
  out[1] = '@';
  PutU32(&out[4], static_cast<uint32_t>(job.size()));
  out.insert(out.end(), job.begin(), job.end());
  return out;
}

std::vector<uint8_t> ParseZtq2NetworkBidi(const std::vector<uint8_t>& bytes) {
  const uint8_t pair[2] = {'@', '@'};
  auto it = std::search(bytes.begin(), bytes.end(), pair, pair + 2);
  if (it == bytes.end() || it + 2 == bytes.end()) Bad();
  ByteCursor c(bytes);
  c.pos = static_cast<size_t>(it - bytes.begin()) + 4;
  uint64_t n = c.Take(4);
  if (c.pos >= bytes.size()) {
    if (n == 0) return {};  // fields cut off by the end read as zero
    Bad();
  }
  if (n > c.Left()) Bad();
  return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(c.pos),
                              bytes.begin() + static_cast<std::ptrdiff_t>(c.pos + n));
}

std::vector<Ztq2Job> ParseZtq2NetworkBidi(std::istream& in) {
  StreamReader r(in);
  r.SkipPast(reinterpret_cast<const uint8_t*>("@@"), 2);
  uint8_t b[2];
  r.ReadExactly(b, 2);
  uint32_t n = r.ReadU32();
  std::vector<uint8_t> data;
  ReadPayload(r, n, data);
  return ParseZtq2Job(data);
}

size_t WalkZtq2NetworkBidi(uint32_t jobId, std::istream& in, const CommandCallback& callback) {
  StreamReader r(in);
  SkipBlockHeader(r);
  return WalkCommands(jobId, r, callback);
}

size_t WalkZtq2NetworkBidi(uint32_t jobId, std::istream& in, const PayloadPieceCallback& callback) {
  StreamReader r(in);
  SkipBlockHeader(r);
  return WalkPieces(jobId, r, callback);
}

}  // namespace ZtBidi
