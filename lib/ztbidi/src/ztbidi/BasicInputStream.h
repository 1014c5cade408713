// A standard input stream over a connector's Stream, so the job parsers can
// read replies as they arrive.
#pragma once

#include <istream>
#include <streambuf>
#include <vector>

#include "communications/Stream.h"

namespace ZtBidi {

template <typename CharT>
class BasicStreamBuf : public std::basic_streambuf<CharT> {
 public:
  BasicStreamBuf(communications::Stream& stream, size_t bufferSize)
      : stream_(stream), buffer_(bufferSize ? bufferSize : 1) {}

 protected:
  // One receive per refill; no bytes, or a failed read, is the end of the stream.
  typename std::basic_streambuf<CharT>::int_type underflow() override {
    using traits = std::char_traits<CharT>;
    if (this->gptr() < this->egptr()) return traits::to_int_type(*this->gptr());
    bool ok = false;
    size_t n = stream_.RecieveData(buffer_, ok);
    if (!ok || n == 0) return traits::eof();
    if (n > buffer_.size()) n = buffer_.size();
    CharT* base = reinterpret_cast<CharT*>(buffer_.data());
    this->setg(base, base, base + n);
    return traits::to_int_type(*base);
  }

 private:
  communications::Stream& stream_;
  std::vector<uint8_t> buffer_;
};

template <typename CharT>
class BasicInputStream : public std::basic_istream<CharT> {
 public:
  BasicInputStream(communications::Stream& stream, size_t bufferSize)
      : std::basic_istream<CharT>(nullptr), buf_(stream, bufferSize) {
    this->rdbuf(&buf_);
  }

 private:
  BasicStreamBuf<CharT> buf_;
};

}  // namespace ZtBidi
