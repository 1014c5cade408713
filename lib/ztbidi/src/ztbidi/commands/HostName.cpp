/*
 * Writes the host name into a fixed 32-byte field and reads the field back as all 32 bytes,
 * keeping the zero fill.
 */
#include "commands/HostName.h"

#include <cstring>

#include "ByteUtils.h"
#include "Error.h"

namespace ZtBidi::commands {

std::vector<uint8_t> UpdateHostName::CreateRequestPayload() const {
  std::vector<uint8_t> p = ZeroPayload(kHostNameField);
  // A 40-character name sends only its first 32 bytes. The copy is skipped for an empty view,
  // whose data pointer may be null.
  const size_t n = name_.size() < kHostNameField ? name_.size() : kHostNameField;
  if (n > 0) std::memcpy(p.data(), name_.data(), n);
  return p;
}

FetchHostName::ResponseType FetchHostName::ParseResponse(SequenceRef<uint8_t> reply) const {
  Error::VerifyResponse(reply.size() >= 4 + kHostNameField);
  ResponseType r;
  r.code = GetU32(reply.data());
  r.payload.assign(reinterpret_cast<const char*>(reply.data() + 4), kHostNameField);
  return r;
}

}  // namespace ZtBidi::commands
