// A standard input stream over a connector's Stream, so the job parsers can
// read replies as they arrive.
#pragma once

#include <cstdint>
#include <istream>
#include <streambuf>
#include <vector>

#include "Error.h"
#include "Ztq2Parse.h"
#include "communications/Stream.h"

namespace ZtBidi {

// Reading more than `limit` bytes in all is error 1006: a printer that never
// stops sending must not hold the caller.
template <typename CharT>
class BasicStreamBuf : public std::basic_streambuf<CharT> {
 public:
  BasicStreamBuf(communications::Stream& stream, size_t bufferSize, uint64_t limit = kMaxExchangeBytes)
      : stream_(stream), buffer_(bufferSize ? bufferSize : 1), left_(limit) {}

 protected:
  // One receive per refill; no bytes, or a failed read, is the end of the stream.
  typename std::basic_streambuf<CharT>::int_type underflow() override {
    using traits = std::char_traits<CharT>;
    if (this->gptr() < this->egptr()) return traits::to_int_type(*this->gptr());
    bool ok = false;
    size_t n = stream_.RecieveData(buffer_, ok);
    if (!ok || n == 0) return traits::eof();
    if (n > buffer_.size()) n = buffer_.size();
    if (n > left_) throw Error::IncorrectResponse();
    left_ -= n;
    CharT* base = reinterpret_cast<CharT*>(buffer_.data());
    this->setg(base, base, base + n);
    return traits::to_int_type(*base);
  }

 private:
  communications::Stream& stream_;
  std::vector<uint8_t> buffer_;
  uint64_t left_;
};

template <typename CharT>
class BasicInputStream : public std::basic_istream<CharT> {
 public:
  BasicInputStream(communications::Stream& stream, size_t bufferSize, uint64_t limit = kMaxExchangeBytes)
      : std::basic_istream<CharT>(nullptr), buf_(stream, bufferSize, limit) {
    this->rdbuf(&buf_);
  }

 private:
  BasicStreamBuf<CharT> buf_;
};

}  // namespace ZtBidi
