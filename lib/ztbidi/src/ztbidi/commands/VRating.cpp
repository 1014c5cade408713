/*
 * Builds the fixed-size payloads of the V-rating updates. Head, index and rating are range-checked
 * before any byte is written, and a failed check throws through Error::VerifyArgument.
 */
#include "commands/VRating.h"

#include "ByteUtils.h"
#include "Error.h"

namespace ZtBidi::commands {

std::vector<uint8_t> UpdateVRating::CreateRequestPayload() const {
  Error::VerifyArgument(static_cast<uint32_t>(head_) < 2);
  Error::VerifyArgument(rating_ < 18);
  std::vector<uint8_t> p = ZeroPayload(8);
  PutU32(&p[0], static_cast<uint32_t>(head_));
  PutU32(&p[4], rating_);
  return p;
}

template <const CommandTableRow& Row, uint32_t RatingLimit>
std::vector<uint8_t> VRatingWithIndex<Row, RatingLimit>::CreateRequestPayload() const {
  // Head and index are narrowed to 8 bits both for the check and when written, so both places see
  // the same value.
  Error::VerifyArgument(static_cast<uint8_t>(head_) < 3);
  Error::VerifyArgument(static_cast<uint8_t>(index_) < 2);
  Error::VerifyArgument(rating_ < RatingLimit);
  std::vector<uint8_t> p = ZeroPayload(16);
  PutU32(&p[0], static_cast<uint8_t>(head_));
  PutU32(&p[4], static_cast<uint8_t>(index_));
  PutU32(&p[8], rating_);
  return p;
}

// These pair with the extern declarations in the header; a new RatingLimit needs its own line
// here.
template class VRatingWithIndex<table::UpdateVRatingWithIndex, 18>;
template class VRatingWithIndex<table::UpdateVRatingWithIndexZtq510, 51>;

std::vector<uint8_t> UpdateVRatingAdjustment::CreateRequestPayload() const {
  std::vector<uint8_t> p = ZeroPayload(8);
  // Single bytes at offsets 0 to 3; bytes 4 to 7 stay zero.
  p[0] = static_cast<uint8_t>(head_);
  p[1] = mode_;
  p[2] = a_;
  p[3] = b_;
  return p;
}

}  // namespace ZtBidi::commands
