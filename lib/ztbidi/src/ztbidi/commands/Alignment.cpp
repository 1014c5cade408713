/*
 * Builds the 8-byte alignment payloads. Resolution, and for same-head alignment the head group,
 * are range-checked before any byte is written. Signed offsets go out as their two's-complement
 * byte, so -3 is sent as 0xFD. Both white-alignment rows share one template, instantiated here.
 */
#include "commands/Alignment.h"

#include "Error.h"

namespace ZtBidi::commands {

std::vector<uint8_t> UpdateSameHeadsAlignment::CreateRequestPayload() const {
  Error::VerifyArgument(static_cast<uint8_t>(resolution_) < 2);
  Error::VerifyArgument(static_cast<uint8_t>(head_) < 3);
  std::vector<uint8_t> p = ZeroPayload(8);
  p[0] = static_cast<uint8_t>(resolution_);
  p[1] = static_cast<uint8_t>(head_);
  p[2] = mode_;
  p[3] = static_cast<uint8_t>(value_);
  return p;
}

template <const CommandTableRow& Row>
std::vector<uint8_t> WhiteAlignment<Row>::CreateRequestPayload() const {
  Error::VerifyArgument(static_cast<uint8_t>(resolution_) < 2);
  std::vector<uint8_t> p = ZeroPayload(8);
  p[0] = static_cast<uint8_t>(resolution_);
  p[1] = mode_;
  p[2] = static_cast<uint8_t>(a_);
  p[3] = static_cast<uint8_t>(b_);
  return p;
}

template class WhiteAlignment<table::UpdateWhiteColorAlignment>;
template class WhiteAlignment<table::UpdateWhiteSpecialAlignment>;

}  // namespace ZtBidi::commands
