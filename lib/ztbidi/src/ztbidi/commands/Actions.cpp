/*
 * Builds the request payloads of the direct-action commands and parses the start-print reply. Each
 * builder zero-fills a fixed-size payload and writes its arguments into the leading bytes.
 * StartPrint copies the caller's bytes whole instead.
 */
#include "commands/Actions.h"

#include "ByteUtils.h"
#include "Error.h"

namespace ZtBidi::commands {

std::vector<uint8_t> ExecuteCarriageSpeedAdjustment::CreateRequestPayload() const {
  std::vector<uint8_t> p = ZeroPayload(16);
  p[0] = reset_ ? 1 : 0;
  return p;
}

std::vector<uint8_t> PushButton::CreateRequestPayload() const {
  std::vector<uint8_t> p = ZeroPayload(8);
  p[0] = static_cast<uint8_t>(button_);
  return p;
}

std::vector<uint8_t> AdjustPlatenHeight::CreateRequestPayload() const {
  std::vector<uint8_t> p = ZeroPayload(16);
  p[0] = static_cast<uint8_t>(height_);
  p[1] = static_cast<uint8_t>(timing_);
  return p;
}

std::vector<uint8_t> DrivePlatenUnit::CreateRequestPayload() const {
  std::vector<uint8_t> p = ZeroPayload(16);
  p[0] = static_cast<uint8_t>(operation_);
  return p;
}

std::vector<uint8_t> StartPrint::CreateRequestPayload() const {
  Error::VerifyArgument(data_ != nullptr || size_ == 0);
  // An empty payload is returned as is; CreateCommandJob later pads it to 8 zero bytes.
  if (size_ == 0) return {};
  return std::vector<uint8_t>(data_, data_ + size_);
}

StartPrint::ResponseType StartPrint::ParseResponse(SequenceRef<uint8_t> reply) const {
  StartPrintResponse r;
  r.code = ParseUpdateResponse(reply, 16);
  // Safe to read bytes 4-7 because ParseUpdateResponse already required at least 16 bytes.
  r.value = GetU32(reply.data() + 4);
  return r;
}

}  // namespace ZtBidi::commands
