/*
 * Writes the firing-adjustment fields into an 8-byte payload in constructor order. A reset (mode
 * 1) still sends four value bytes, all zero because the constructor value-initialises the array.
 */
#include "commands/FiringAdjustment.h"

namespace ZtBidi::commands {

std::vector<uint8_t> UpdateFiringAdjustment::CreateRequestPayload() const {
  std::vector<uint8_t> p = ZeroPayload(8);
  p[0] = static_cast<uint8_t>(resolution_);
  p[1] = static_cast<uint8_t>(head_);
  p[2] = mode_;
  for (size_t i = 0; i < values_.size(); ++i) p[3 + i] = values_[i];
  return p;
}

// With the index in byte 2, the four values fill bytes 4 to 7, which is the whole payload.
std::vector<uint8_t> UpdateFiringAdjustmentWithIndex::CreateRequestPayload() const {
  std::vector<uint8_t> p = ZeroPayload(8);
  p[0] = static_cast<uint8_t>(resolution_);
  p[1] = static_cast<uint8_t>(head_);
  p[2] = static_cast<uint8_t>(index_);
  p[3] = mode_;
  for (size_t i = 0; i < values_.size(); ++i) p[4 + i] = values_[i];
  return p;
}

}  // namespace ZtBidi::commands
