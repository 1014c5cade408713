/*
 * Builds the 8-byte request payloads of the two feed corrections. Each signed value is cast to its
 * byte, so -3 is sent as 0xFD.
 */
#include "commands/FeedCorrection.h"

namespace ZtBidi::commands {

std::vector<uint8_t> UpdateCarriageRoundTripMisalignmentCorrection::CreateRequestPayload() const {
  std::vector<uint8_t> p = ZeroPayload(8);
  p[0] = mode_;
  p[1] = static_cast<uint8_t>(a_);
  p[2] = static_cast<uint8_t>(b_);
  return p;
}

std::vector<uint8_t> UpdateBeltPitchPrintHeadLengthCorrection::CreateRequestPayload() const {
  std::vector<uint8_t> p = ZeroPayload(8);
  for (size_t i = 0; i < values_.size(); ++i) p[i] = static_cast<uint8_t>(values_[i]);
  return p;
}

}  // namespace ZtBidi::commands
