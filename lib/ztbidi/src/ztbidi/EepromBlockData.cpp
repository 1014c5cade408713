#include "EepromBlockData.h"

#include "ByteUtils.h"
#include "Error.h"

namespace ZtBidi {

std::vector<uint8_t> EepromBlockData::Serialize() const {
  Error::VerifyArgument(data != nullptr || size == 0);
  Error::VerifyArgument(size <= UINT32_MAX);  // the size field is 32 bits wide
  std::vector<uint8_t> out(size + 16, 0);
  PutU32(&out[0], header0);
  PutU32(&out[4], header1);
  PutU32(&out[8], static_cast<uint32_t>(size));
  uint32_t sum = 0;
  for (size_t i = 0; i < size; ++i) {
    out[12 + i] = data[i];
    // A short last word is completed with zeros on its low-order side.
    sum += uint32_t(data[i]) << (8 * (3 - (i & 3)));
  }
  PutU32(&out[12 + size], sum);
  return out;
}

}  // namespace ZtBidi
