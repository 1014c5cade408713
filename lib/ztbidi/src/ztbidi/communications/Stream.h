// A byte channel to one printer, opened by a connector for one request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZtBidi::communications {

class Stream {
 public:
  virtual ~Stream() = default;
  // True when every byte was sent.
  virtual bool SendData(const uint8_t* data, size_t size) = 0;
  // Reads at most buffer.size() bytes without resizing the buffer; ok false
  // when the peer ended the stream or the read failed.
  virtual size_t RecieveData(std::vector<uint8_t>& buffer, bool& ok) = 0;
};

}  // namespace ZtBidi::communications
