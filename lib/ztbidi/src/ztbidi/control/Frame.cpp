#include "control/Frame.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "ByteUtils.h"
#include "Error.h"

namespace ZtBidi::control {

namespace {

constexpr int kEnd = -1;
constexpr uint8_t kMarkerByte = 0x40;
// A payload is collected this much at a time, as it arrives.
constexpr size_t kGrowStep = 64 * 1024;
// How far the byte-range form completes a cut payload with zeros.
constexpr uint64_t kMaxZeroFill = 1 << 20;

[[noreturn]] void Bad() { throw Error::IncorrectResponse(); }

// Bytes already received. Reading past the end gives nothing and stays there.
class RangeSource {
 public:
  explicit RangeSource(SequenceRef<uint8_t> bytes) : bytes_(bytes) {}
  int Get() { return at_ < bytes_.size() ? bytes_[at_++] : kEnd; }
  bool AtEnd() const { return at_ >= bytes_.size(); }
  size_t Left() const { return bytes_.size() - at_; }
  size_t Read(uint8_t* out, size_t n) {
    n = std::min(n, Left());
    std::copy_n(bytes_.data() + at_, n, out);
    at_ += n;
    return n;
  }

 private:
  SequenceRef<uint8_t> bytes_;
  size_t at_ = 0;
};

// A connection through its stream buffer; what the buffer throws (the
// transport's time-out) passes through.
class StreamSource {
 public:
  explicit StreamSource(std::istream& in) : buf_(in.rdbuf()) {
    if (!buf_) Bad();
  }
  int Get() {
    auto c = buf_->sbumpc();
    return c == Traits::eof() ? kEnd : static_cast<int>(static_cast<uint8_t>(Traits::to_char_type(c)));
  }
  bool AtEnd() { return buf_->sgetc() == Traits::eof(); }
  size_t Read(uint8_t* out, size_t n) {
    return static_cast<size_t>(buf_->sgetn(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n)));
  }

 private:
  using Traits = std::char_traits<char>;
  std::streambuf* buf_;
};

// Drops everything up to the first two consecutive 0x40 bytes. A 0x40
// followed by anything else is dropped with that byte. Running out of input
// is left to the header reads.
template <typename Source>
void FindMarker(Source& src, const ReplyLimits& limits) {
  uint64_t skipped = 0;
  for (;;) {
    int c = src.Get();
    if (c == kEnd) return;
    if (c == kMarkerByte) {
      int next = src.Get();
      if (next == kMarkerByte || next == kEnd) return;
      skipped += 2;
    } else {
      skipped += 1;
    }
    if (skipped > limits.maxSkipped) Bad();
  }
}

// Command and length; each must be followed by at least one more byte, so a
// frame is taken only when something follows its header.
template <typename Source>
void ReadHeader(Source& src, const ReplyLimits& limits, uint16_t& command, uint32_t& length) {
  FindMarker(src, limits);
  std::array<uint8_t, 4> b{};
  src.Read(b.data(), 2);
  if (src.AtEnd()) Bad();
  command = GetU16(b.data());
  b.fill(0);
  src.Read(b.data(), 4);
  if (src.AtEnd()) Bad();
  length = GetU32(b.data());
  if (length > limits.maxPayload) Bad();
}

}  // namespace

std::vector<uint8_t> Request::Serialize() const {
  Error::VerifyArgument(payload.size() <= std::numeric_limits<uint32_t>::max());
  std::vector<uint8_t> bytes(kFrameHeaderSize + payload.size());
  bytes[0] = bytes[1] = kMarkerByte;
  PutU16(&bytes[2], command);
  PutU32(&bytes[4], static_cast<uint32_t>(payload.size()));
  std::copy(payload.begin(), payload.end(), bytes.begin() + kFrameHeaderSize);
  return bytes;
}

Response Response::Parse(SequenceRef<uint8_t> bytes, const ReplyLimits& limits) {
  RangeSource src(bytes);
  Response r;
  uint32_t length = 0;
  ReadHeader(src, limits, r.command, length);
  if (uint64_t(length) > uint64_t(src.Left()) + kMaxZeroFill) Bad();
  r.data.assign(length, 0);
  src.Read(r.data.data(), length);
  return r;
}

Response Response::Parse(std::istream& in, const ReplyLimits& limits) {
  StreamSource src(in);
  Response r;
  uint32_t length = 0;
  ReadHeader(src, limits, r.command, length);
  for (uint64_t left = length; left > 0;) {
    const size_t step = static_cast<size_t>(std::min<uint64_t>(left, kGrowStep));
    const size_t at = r.data.size();
    r.data.resize(at + step);
    if (src.Read(r.data.data() + at, step) != step) Bad();
    left -= step;
  }
  return r;
}

void Response::Parse(std::istream& in, const ResponseCallback& callback, const ReplyLimits& limits) {
  StreamSource src(in);
  uint16_t command = 0;
  uint32_t length = 0;
  ReadHeader(src, limits, command, length);
  std::array<uint8_t, kPayloadPieceSize> piece;
  const uint32_t whole = length / kPayloadPieceSize;
  for (uint32_t i = 0; i < whole; ++i) {
    if (src.Read(piece.data(), piece.size()) != piece.size()) Bad();
    callback(command, piece.data(), piece.size());
  }
  const size_t rest = length % kPayloadPieceSize;
  if (src.Read(piece.data(), rest) != rest) Bad();
  callback(command, piece.data(), rest);
  callback(command, nullptr, 0);
}

}  // namespace ZtBidi::control
