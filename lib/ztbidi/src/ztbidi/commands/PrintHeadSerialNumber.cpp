/*
 * Builds the payloads that write a print head's serial number, with or without a head index,
 * around an 8-byte serial field.
 */
#include "commands/PrintHeadSerialNumber.h"

#include <cstring>

#include "ByteUtils.h"
#include "Error.h"

namespace ZtBidi::commands {

void PutSerialNumberField(std::string_view serial, uint8_t* field) {
  Error::VerifyArgument(serial.size() <= kSerialNumberField);
  // memcpy is skipped for an empty view, whose data pointer may be null. An 8-character serial
  // fills the field with no terminating zero; a shorter one relies on the zeroed payload for
  // padding.
  if (!serial.empty()) std::memcpy(field, serial.data(), serial.size());
}

std::vector<uint8_t> UpdatePrintHeadSeialNumber::CreateRequestPayload() const {
  Error::VerifyArgument(static_cast<uint32_t>(head_) < 2);
  // 12 bytes: the head word, then the 8-byte serial field.
  std::vector<uint8_t> p = ZeroPayload(12);
  PutU32(&p[0], static_cast<uint32_t>(head_));
  PutSerialNumberField(serial_, &p[4]);
  return p;
}

std::vector<uint8_t> UpdatePrintHeadSeialNumberWithIndex::CreateRequestPayload() const {
  Error::VerifyArgument(static_cast<uint8_t>(head_) < 3);
  Error::VerifyArgument(static_cast<uint8_t>(index_) < 2);
  // 16 bytes: the head word, the index word, then the 8-byte serial field.
  std::vector<uint8_t> p = ZeroPayload(16);
  PutU32(&p[0], static_cast<uint8_t>(head_));
  PutU32(&p[4], static_cast<uint8_t>(index_));
  PutSerialNumberField(serial_, &p[8]);
  return p;
}

}  // namespace ZtBidi::commands
